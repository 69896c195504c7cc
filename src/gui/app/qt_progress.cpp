#include "app/qt_progress.h"

#include <QColor>
#include <algorithm>

#include "app/gui_thread.h"

namespace vestrel::gui {

void QtProgress::SetColor(int red, int green, int blue) {
  QProgressBar* bar = bar_.data();
  if (!bar) return;
  RunLater(bar, [bar, red, green, blue] {
    // A style sheet, since several styles draw the bar in their own colours whatever the
    // palette says.
    const QColor color(red, green, blue);
    bar->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid gray; background: white; }"
                                      "QProgressBar::chunk { background-color: %1; }")
                           .arg(color.name()));
  });
}

void QtProgress::SetRange(int minimum, int maximum) {
  QProgressBar* bar = bar_.data();
  if (!bar) return;
  RunLater(bar, [bar, minimum, maximum] { bar->setRange(minimum, maximum); });
}

void QtProgress::SetPosition(int position) {
  QProgressBar* bar = bar_.data();
  if (!bar) return;
  // A position outside the range shows as the nearest end: position 0 of a transfer whose range
  // starts at 1 empties the bar (the bar itself would ignore it and stay full).
  RunLater(bar, [bar, position] { bar->setValue(std::clamp(position, bar->minimum(), bar->maximum())); });
}

void QtProgress::Step() {
  QProgressBar* bar = bar_.data();
  if (!bar) return;
  RunLater(bar, [bar] {
    bar->setValue(std::min(std::max(bar->value(), bar->minimum()) + 1, bar->maximum()));
  });
}

}  // namespace vestrel::gui
