#include "mainwindow/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vestrel::gui {
namespace {

// A sheet with list lines: the element list the command works on.
void DrawSheet(QPainter& p, bool enabled) {
  p.setPen(QPen(enabled ? QColor(90, 90, 90) : QColor(160, 160, 160), 1.0));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(3.5, 2.5, 14, 19));
  p.setPen(QPen(enabled ? QColor(110, 140, 190) : QColor(190, 190, 190), 1.5));
  for (int y = 7; y <= 17; y += 4) p.drawLine(QPointF(6, y), QPointF(15, y));
}

void DrawMark(QPainter& p, ToolPicture picture, bool enabled) {
  const QColor green = enabled ? QColor(30, 150, 40) : QColor(170, 170, 170);
  const QColor red = enabled ? QColor(200, 30, 30) : QColor(170, 170, 170);
  const QColor blue = enabled ? QColor(40, 80, 170) : QColor(170, 170, 170);
  switch (picture) {
    case ToolPicture::AddElement:
      p.setPen(QPen(green, 3.0, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(QPointF(18, 12), QPointF(18, 22));
      p.drawLine(QPointF(13, 17), QPointF(23, 17));
      break;
    case ToolPicture::DeleteElement:
      p.setPen(QPen(red, 3.0, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(14, 13), QPointF(22, 21));
      p.drawLine(QPointF(22, 13), QPointF(14, 21));
      break;
    case ToolPicture::EditElement: {
      // A pencil across the sheet.
      QPainterPath pencil;
      pencil.moveTo(12, 21);
      pencil.lineTo(13, 17);
      pencil.lineTo(21, 9);
      pencil.lineTo(24, 12);
      pencil.lineTo(16, 20);
      pencil.closeSubpath();
      p.setPen(QPen(blue.darker(130), 1.0));
      p.setBrush(enabled ? QColor(250, 200, 60) : QColor(210, 210, 210));
      p.drawPath(pencil);
      p.setPen(QPen(blue, 1.5));
      p.drawLine(QPointF(19, 11), QPointF(22, 14));
      break;
    }
  }
}

QPixmap Draw(ToolPicture picture, bool enabled, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 24.0, size / 24.0);
  DrawSheet(p, enabled);
  DrawMark(p, picture, enabled);
  return pixmap;
}

}  // namespace

QIcon ToolIcon(ToolPicture picture) {
  QIcon icon;
  for (int size : {16, 24, 32, 48}) {
    icon.addPixmap(Draw(picture, true, size), QIcon::Normal);
    icon.addPixmap(Draw(picture, false, size), QIcon::Disabled);
  }
  return icon;
}

}  // namespace vestrel::gui
