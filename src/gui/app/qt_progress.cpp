#include "app/qt_progress.h"

#include <QColor>
#include <QPainter>
#include <algorithm>

#include "app/gui_thread.h"
#include "app/i18n.h"

namespace vestrel::gui {
namespace {

// The bar's frame and chunk colour.
QString BarStyle(const QColor& chunk) {
  return QStringLiteral("QProgressBar { border: 1px solid gray; background: white; }"
                        "QProgressBar::chunk { background-color: %1; }")
      .arg(chunk.name());
}

}  // namespace

TransferBar::TransferBar(QWidget* parent) : QProgressBar(parent) {
  // The bar draws no text of its own: paintEvent draws it in two colours.
  setTextVisible(false);
}

void TransferBar::paintEvent(QPaintEvent* event) {
  QProgressBar::paintEvent(event);
  const QString caption = text();
  if (caption.isEmpty()) return;
  QPainter p(this);
  const QRect r = rect().adjusted(1, 1, -1, -1);
  const int span = maximum() - minimum();
  const double done = span > 0 ? double(value() - minimum()) / span : 0.0;
  const int split = r.left() + static_cast<int>(r.width() * done);
  p.setClipRect(QRect(r.left(), r.top(), split - r.left(), r.height()));
  p.setPen(Qt::white);
  p.drawText(r, Qt::AlignCenter, caption);
  p.setClipRect(QRect(split, r.top(), r.right() - split + 1, r.height()));
  p.setPen(Qt::black);
  p.drawText(r, Qt::AlignCenter, caption);
}

QtProgress::QtProgress(QProgressBar* bar) : bar_(bar) {
  if (bar) bar->setFormat(QString());
}

QString QtProgress::Text(int minimum, int maximum, int value, int startValue, qint64 elapsedMs) {
  if (maximum <= minimum || value <= minimum) return {};
  const int percent = static_cast<int>(100LL * (value - minimum) / (maximum - minimum));
  QString text = QStringLiteral("%1 %").arg(percent);
  const int done = value - startValue;
  if (elapsedMs < 1000 || done <= 0 || value >= maximum) return text;
  const qint64 leftSeconds = (elapsedMs * (maximum - value) / done + 999) / 1000;
  const QString left = QStringLiteral("%1:%2").arg(leftSeconds / 60).arg(leftSeconds % 60, 2, 10, QLatin1Char('0'));
  return text + QStringLiteral(" — ") + QString::fromUtf8(_("осталось %1")).arg(left);
}

void QtProgress::Show(QProgressBar* bar, const Clock& clock) {
  const qint64 elapsed = clock.started.isValid() ? clock.started.elapsed() : 0;
  bar->setFormat(Text(bar->minimum(), bar->maximum(), bar->value(), clock.startValue, elapsed));
}

void QtProgress::SetColor(int red, int green, int blue) {
  QProgressBar* bar = bar_.data();
  if (!bar) return;
  RunLater(bar, [bar, red, green, blue] {
    // A style sheet, since several styles draw the bar in their own colours whatever the
    // palette says.
    bar->setStyleSheet(BarStyle(QColor(red, green, blue)));
  });
}

void QtProgress::SetRange(int minimum, int maximum) {
  QProgressBar* bar = bar_.data();
  if (!bar) return;
  RunLater(bar, [bar, minimum, maximum, clock = clock_] {
    bar->setRange(minimum, maximum);
    // A new range is a new transfer: its clock starts now.
    clock->started.start();
    clock->startValue = bar->value();
    Show(bar, *clock);
  });
}

void QtProgress::SetPosition(int position) {
  QProgressBar* bar = bar_.data();
  if (!bar) return;
  // A position outside the range shows as the nearest end: position 0 of a transfer whose range
  // starts at 1 empties the bar (the bar itself would ignore it and stay full).
  RunLater(bar, [bar, position, clock = clock_] {
    bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
    if (bar->value() == bar->minimum()) {
      clock->started.start();
      clock->startValue = bar->value();
    }
    Show(bar, *clock);
  });
}

void QtProgress::Step() {
  QProgressBar* bar = bar_.data();
  if (!bar) return;
  RunLater(bar, [bar, clock = clock_] {
    bar->setValue(std::min(std::max(bar->value(), bar->minimum()) + 1, bar->maximum()));
    Show(bar, *clock);
  });
}

}  // namespace vestrel::gui
