// The person seam of the windows: modal message boxes on the GUI thread. A worker thread that
// asks waits until the GUI thread has the answer.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "app/prompt.h"

namespace vestrel::gui {

struct PromptRequest {
  bool question = false;  // Yes/No question, else a message with OK
  std::string caption;
  std::string text;
  PromptIcon icon = PromptIcon::None;
};

class QtPrompt : public QObject, public Prompt {
  Q_OBJECT
 public:
  // Answers a request instead of a message box (true = Yes); runs on the GUI thread.
  using AnswerProvider = std::function<bool(const PromptRequest&)>;

  // Create on the GUI thread; the boxes are modal to `dialogParent`, which also owns it.
  explicit QtPrompt(QWidget* dialogParent = nullptr);

  void Message(const std::string& caption, const std::string& text, PromptIcon icon) override;
  bool Question(const std::string& caption, const std::string& text, PromptIcon icon) override;

  // Tests script the answers through this instead of clicking real boxes; an empty provider
  // brings the message boxes back.
  void SetAnswerProvider(AnswerProvider provider) { provider_ = std::move(provider); }

 private:
  bool Ask(const PromptRequest& request);  // GUI thread only
  // The window a box is modal to: the active window of ours, else the one given at creation.
  QWidget* BoxOwner() const;

  QPointer<QWidget> parent_;
  AnswerProvider provider_;
};

}  // namespace vestrel::gui
