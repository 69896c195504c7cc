// The transfer progress shown on a progress bar. Safe to drive from a worker thread: every
// change is carried out on the bar's own (GUI) thread, in the order it was made.
#pragma once

#include <QPointer>
#include <QProgressBar>

#include "app/prompt.h"

namespace vestrel::gui {

class QtProgress : public Progress {
 public:
  explicit QtProgress(QProgressBar* bar) : bar_(bar) {}

  void SetColor(int red, int green, int blue) override;
  void SetRange(int minimum, int maximum) override;
  void SetPosition(int position) override;
  void Step() override;

 private:
  QPointer<QProgressBar> bar_;
};

}  // namespace vestrel::gui
