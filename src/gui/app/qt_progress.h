// The transfer progress shown on a progress bar. Safe to drive from a worker thread: every
// change is carried out on the bar's own (GUI) thread, in the order it was made. The bar shows
// the percentage done and, once a transfer has run long enough to judge, the time it has left.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>
#include <memory>

#include "app/prompt.h"

namespace vestrel::gui {

// The progress bar of the main window. Its text (the format QtProgress sets) is drawn white
// over the navy or red part and black over the rest, so that it reads wherever it stands.
class TransferBar : public QProgressBar {
  Q_OBJECT
 public:
  explicit TransferBar(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class QtProgress : public Progress {
 public:
  explicit QtProgress(QProgressBar* bar);

  void SetColor(int red, int green, int blue) override;
  void SetRange(int minimum, int maximum) override;
  void SetPosition(int position) override;
  void Step() override;

  // The bar's text for a transfer at `value` of [minimum, maximum] that began at `startValue`
  // `elapsedMs` ago: the percentage, then the time left once a second has gone and the
  // transfer has moved; empty at the start of the range (no transfer running).
  static QString Text(int minimum, int maximum, int value, int startValue, qint64 elapsedMs);

 private:
  // When and where the running transfer began (GUI thread only).
  struct Clock {
    QElapsedTimer started;
    int startValue = 0;
  };
  static void Show(QProgressBar* bar, const Clock& clock);

  QPointer<QProgressBar> bar_;
  std::shared_ptr<Clock> clock_ = std::make_shared<Clock>();
};

}  // namespace vestrel::gui
