#include "app/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace vestrel::gui {

QRect GlobalRect(const QWidget* widget) {
  if (!widget) return {};
  return widget->isWindow() ? widget->frameGeometry() : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

void PlaceBeside(QWidget* window, const QRect& avoid, const QRect& keep) {
  QScreen* screen = QGuiApplication::screenAt(avoid.center());
  if (!screen) screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // The frame around the client area, as far as the window system told it yet.
  const QSize frame = window->frameGeometry().size() - window->geometry().size();
  const QSize size = window->size().expandedTo(window->sizeHint()) + frame;
  constexpr int kGap = 4;
  QPoint at;
  if (avoid.right() + kGap + size.width() <= area.right())
    at = QPoint(avoid.right() + kGap, avoid.top());
  else if (avoid.left() - kGap - size.width() >= area.left())
    at = QPoint(avoid.left() - kGap - size.width(), avoid.top());
  else if (keep.isValid() && keep.bottom() + kGap + size.height() <= area.bottom())
    at = QPoint(keep.left(), keep.bottom() + kGap);
  else if (keep.isValid() && keep.top() - kGap - size.height() >= area.top())
    at = QPoint(keep.left(), keep.top() - kGap - size.height());
  else  // over the far end of it: its rows are clicked on their captions at the left
    at = QPoint(area.right() - size.width(), avoid.top());
  at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
  at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
  window->move(at);
}

}  // namespace vestrel::gui
