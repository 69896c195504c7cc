#include "app/image_list.h"

#include <QCoreApplication>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>
#include <functional>

namespace vestrel::gui {
namespace {

// Every picture is drawn in a 32 x 32 unit square; the painter scales it to the wanted size.
const QColor kOutline(38, 42, 50);
const QColor kFire(214, 40, 40);
const QColor kGreen(34, 197, 94);
const QColor kYellow(255, 206, 0);
const QColor kRed(239, 35, 35);
const QColor kBlue(37, 99, 235);

QPen Pen(qreal width, QColor color = kOutline) {
  QPen p(color, width);
  p.setJoinStyle(Qt::RoundJoin);
  p.setCapStyle(Qt::RoundCap);
  return p;
}

QLinearGradient Vertical(const QRectF& r, QColor top, QColor bottom) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  return g;
}

// The housing of a device: a rounded box with a light top and a darker foot.
void Body(QPainter& p, const QRectF& r, QColor top, QColor bottom, qreal radius = 2.5) {
  p.setPen(Pen(1.0));
  p.setBrush(Vertical(r, top, bottom));
  p.drawRoundedRect(r, radius, radius);
}

void Screw(QPainter& p, QPointF c, qreal r = 1.3) {
  p.setPen(Pen(0.6));
  p.setBrush(QColor(200, 204, 210));
  p.drawEllipse(c, r, r);
  p.drawLine(c + QPointF(-r * 0.6, 0), c + QPointF(r * 0.6, 0));
}

// A light: lit, it shines in its colour with a bright spot; unlit, it is a dark glass.
void Led(QPainter& p, QPointF c, qreal r, QColor color, bool lit = true) {
  QRadialGradient g(c - QPointF(r * 0.35, r * 0.35), r * 1.3);
  if (lit) {
    g.setColorAt(0, color.lighter(175));
    g.setColorAt(0.45, color);
    g.setColorAt(1, color.darker(140));
  } else {
    g.setColorAt(0, QColor(120, 124, 130));
    g.setColorAt(1, QColor(58, 61, 66));
  }
  p.setPen(Pen(qMax<qreal>(0.5, r * 0.12), lit ? color.darker(170) : QColor(30, 30, 34)));
  p.setBrush(g);
  p.drawEllipse(c, r, r);
}

void Text(QPainter& p, const QRectF& r, const QString& text, qreal pixelSize, QColor color,
          bool bold = true) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(qMax(1, qRound(pixelSize)));
  f.setBold(bold);
  f.setStyleStrategy(QFont::PreferAntialias);
  p.setFont(f);
  p.setPen(color);
  p.drawText(r, Qt::AlignCenter, text);
}

// Draws `draw` (made for the full square) into the square at `origin` with side `side`.
void Inset(QPainter& p, QPointF origin, qreal side, const std::function<void(QPainter&)>& draw) {
  p.save();
  p.translate(origin);
  p.scale(side / 32.0, side / 32.0);
  draw(p);
  p.restore();
}

// ---- symbols -------------------------------------------------------------------------------

// The relay: its coil (a box crossed by a diagonal) driving a change-over contact.
void RelaySymbol(QPainter& p, QColor coil = kBlue, QColor ink = kOutline) {
  p.setPen(Pen(1.8, ink));
  p.setBrush(coil.lighter(170));
  p.drawRect(QRectF(4, 11, 9, 12));
  p.drawLine(QPointF(4, 23), QPointF(13, 11));
  p.drawLine(QPointF(8.5, 4), QPointF(8.5, 11));
  p.drawLine(QPointF(8.5, 23), QPointF(8.5, 28));
  // the contact: a fixed pole and a lever that is pulled over
  p.drawLine(QPointF(24, 4), QPointF(24, 10));
  p.drawLine(QPointF(24, 10), QPointF(28.5, 22));
  p.drawLine(QPointF(24, 28), QPointF(24, 22));
  p.drawLine(QPointF(21, 22), QPointF(24, 22));
  QPen link = Pen(1.3, ink);
  link.setDashPattern({1.5, 1.5});
  p.setPen(link);
  p.drawLine(QPointF(13, 17), QPointF(26.5, 17));
}

// A technological input: an open switch between two terminals.
void SwitchSymbol(QPainter& p, QColor ink = kOutline) {
  p.setPen(Pen(2.2, ink));
  p.drawLine(QPointF(3, 21), QPointF(10, 21));
  p.drawLine(QPointF(10, 21), QPointF(22, 11));
  p.drawLine(QPointF(22, 21), QPointF(29, 21));
  p.setBrush(Qt::white);
  p.setPen(Pen(1.6, ink));
  p.drawEllipse(QPointF(10, 21), 2.2, 2.2);
  p.drawEllipse(QPointF(22, 21), 2.2, 2.2);
}

// The outline of a smoke: three curls rising.
void SmokeSymbol(QPainter& p, QRectF r, QColor ink) {
  p.setPen(Pen(qMax<qreal>(1.5, r.width() * 0.14), ink));
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 3; ++i) {
    const qreal x = r.left() + r.width() * (0.2 + 0.3 * i);
    QPainterPath path(QPointF(x, r.bottom()));
    path.cubicTo(QPointF(x - r.width() * 0.18, r.top() + r.height() * 0.66),
                 QPointF(x + r.width() * 0.18, r.top() + r.height() * 0.33), QPointF(x, r.top()));
    p.drawPath(path);
  }
}

void ThermometerSymbol(QPainter& p, QPointF bulb, qreal height, QColor ink = kOutline) {
  const qreal w = height * 0.22;
  QPainterPath glass;
  glass.addRoundedRect(QRectF(bulb.x() - w / 2, bulb.y() - height, w, height), w / 2, w / 2);
  p.setPen(Pen(0.9, ink));
  p.setBrush(Qt::white);
  p.drawPath(glass);
  p.setBrush(kFire);
  p.drawEllipse(bulb, w * 0.95, w * 0.95);
  p.setPen(Pen(w * 0.45, kFire));
  p.drawLine(bulb, bulb - QPointF(0, height * 0.62));
}

void FlameSymbol(QPainter& p, QRectF r) {
  QPainterPath outer(QPointF(r.center().x(), r.top()));
  outer.cubicTo(QPointF(r.right() + r.width() * 0.1, r.top() + r.height() * 0.45),
                QPointF(r.right(), r.bottom()), QPointF(r.center().x(), r.bottom()));
  outer.cubicTo(QPointF(r.left(), r.bottom()), QPointF(r.left() - r.width() * 0.05, r.top() + r.height() * 0.5),
                QPointF(r.center().x(), r.top()));
  p.setPen(Pen(0.8, kFire.darker(150)));
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor(255, 170, 0));
  g.setColorAt(1, kFire);
  p.setBrush(g);
  p.drawPath(outer);
  QRectF in(r.left() + r.width() * 0.3, r.top() + r.height() * 0.45, r.width() * 0.4, r.height() * 0.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 230, 120));
  p.drawEllipse(in);
}

void GearSymbol(QPainter& p, QPointF c, qreal r, QColor fill) {
  QPainterPath gear;
  const int teeth = 8;
  for (int i = 0; i < teeth * 2; ++i) {
    const qreal a0 = (i - 0.5) * M_PI / teeth, a1 = (i + 0.5) * M_PI / teeth;
    const qreal rr = (i % 2 == 0) ? r : r * 0.76;
    const QPointF p0 = c + QPointF(std::cos(a0) * rr, std::sin(a0) * rr);
    const QPointF p1 = c + QPointF(std::cos(a1) * rr, std::sin(a1) * rr);
    if (i == 0) gear.moveTo(p0); else gear.lineTo(p0);
    gear.lineTo(p1);
  }
  gear.closeSubpath();
  gear.addEllipse(c, r * 0.32, r * 0.32);
  gear.setFillRule(Qt::OddEvenFill);
  p.setPen(Pen(0.8));
  p.setBrush(fill);
  p.drawPath(gear);
}

void ClockSymbol(QPainter& p, QPointF c, qreal r) {
  p.setPen(Pen(r * 0.16));
  p.setBrush(QColor(250, 250, 246));
  p.drawEllipse(c, r, r);
  p.setPen(Pen(r * 0.08));
  for (int i = 0; i < 12; ++i) {
    const qreal a = i * M_PI / 6;
    const qreal r0 = i % 3 == 0 ? r * 0.72 : r * 0.82;
    p.drawLine(c + QPointF(std::cos(a) * r0, std::sin(a) * r0),
               c + QPointF(std::cos(a) * r * 0.9, std::sin(a) * r * 0.9));
  }
  p.setPen(Pen(r * 0.14));
  p.drawLine(c, c + QPointF(0, -r * 0.62));
  p.drawLine(c, c + QPointF(r * 0.45, r * 0.12));
  p.setPen(Pen(r * 0.07, kRed));
  p.drawLine(c + QPointF(-r * 0.2, r * 0.3), c + QPointF(r * 0.35, -r * 0.55));
}

void KeySymbol(QPainter& p, QColor metal = QColor(230, 180, 40)) {
  p.setPen(Pen(1.2));
  p.setBrush(Vertical(QRectF(0, 4, 32, 24), metal.lighter(130), metal.darker(115)));
  QPainterPath key;
  key.addEllipse(QPointF(9, 16), 7, 7);
  key.addRect(QRectF(14, 14, 15, 4.5));
  key.addRect(QRectF(23, 18, 2.6, 4.5));
  key.addRect(QRectF(27, 18, 2.6, 6));
  key = key.simplified();
  key.addEllipse(QPointF(7.5, 16), 2.4, 2.4);
  key.setFillRule(Qt::OddEvenFill);
  p.drawPath(key);
}

// A piece of land on the map: the picture of a zone.
QPainterPath ZoneShape(QRectF r) {
  auto at = [&](qreal x, qreal y) { return QPointF(r.left() + r.width() * x, r.top() + r.height() * y); };
  QPainterPath s(at(0.08, 0.22));
  s.lineTo(at(0.55, 0.05));
  s.lineTo(at(0.95, 0.22));
  s.lineTo(at(0.86, 0.62));
  s.lineTo(at(0.98, 0.92));
  s.lineTo(at(0.40, 0.97));
  s.lineTo(at(0.02, 0.78));
  s.lineTo(at(0.14, 0.5));
  s.closeSubpath();
  return s;
}

void Zone(QPainter& p, QRectF r, QColor fill, qreal pen = 1.4) {
  p.setPen(Pen(pen, fill.darker(210)));
  p.setBrush(Vertical(r, fill.lighter(135), fill));
  p.drawPath(ZoneShape(r));
}

// A folder for a group of elements; `front` its colour, with an emblem on a card inside.
void Folder(QPainter& p, QColor front, const std::function<void(QPainter&)>& emblem) {
  p.setPen(Pen(1.0, front.darker(190)));
  p.setBrush(front.darker(115));
  QPainterPath back(QPointF(2, 8));
  back.lineTo(2, 27);
  back.lineTo(30, 27);
  back.lineTo(30, 9);
  back.lineTo(14, 9);
  back.lineTo(12, 6);
  back.lineTo(4, 6);
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4.5, 9.5, 23, 8));
  p.setBrush(Vertical(QRectF(2, 12, 28, 15), front.lighter(120), front));
  QPainterPath lid(QPointF(1.5, 12.5));
  lid.lineTo(30.5, 12.5);
  lid.lineTo(29.5, 27);
  lid.lineTo(2.5, 27);
  lid.closeSubpath();
  p.drawPath(lid);
  p.setPen(Pen(0.9, front.darker(160)));
  p.setBrush(QColor(255, 255, 255, 235));
  p.drawRoundedRect(QRectF(12.5, 12.5, 18.5, 18.5), 2, 2);
  Inset(p, QPointF(13, 13), 17.5, emblem);
}

const QColor kModuleFolder(240, 196, 72);
const QColor kCentralFolder(108, 156, 222);

// ---- devices ---------------------------------------------------------------------------------

void CentralUnit(QPainter& p) {
  Body(p, QRectF(2, 4, 28, 24), QColor(96, 128, 176), QColor(44, 66, 110), 3);
  // display
  p.setPen(Pen(0.8, QColor(20, 30, 20)));
  p.setBrush(Vertical(QRectF(5, 7, 15, 8), QColor(170, 230, 150), QColor(110, 190, 100)));
  p.drawRect(QRectF(5, 7, 15, 8));
  p.setPen(Pen(0.9, QColor(30, 70, 30)));
  p.drawLine(QPointF(7, 9.5), QPointF(16, 9.5));
  p.drawLine(QPointF(7, 12.5), QPointF(13, 12.5));
  // keypad
  p.setPen(Pen(0.5, QColor(20, 24, 30)));
  p.setBrush(QColor(226, 230, 236));
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 2; ++col) p.drawRect(QRectF(22 + col * 3.4, 7 + row * 3, 2.6, 2.2));
  // state lights
  Led(p, QPointF(7, 21.5), 1.8, kRed);
  Led(p, QPointF(12, 21.5), 1.8, kYellow);
  Led(p, QPointF(17, 21.5), 1.8, kGreen);
  p.setPen(Pen(0.7, QColor(200, 210, 230)));
  p.drawLine(QPointF(21.5, 20), QPointF(27.5, 20));
  p.drawLine(QPointF(21.5, 23), QPointF(27.5, 23));
}

// A DIN-rail module: grey housing, terminal rows along the top and the foot.
void ModuleHousing(QPainter& p, int terminals, QColor band) {
  Body(p, QRectF(3, 5, 26, 22), QColor(236, 238, 242), QColor(184, 190, 200));
  p.setPen(Pen(0.6));
  p.setBrush(QColor(92, 156, 96));
  p.drawRect(QRectF(4, 6, 24, 4));
  p.drawRect(QRectF(4, 22, 24, 4));
  for (int i = 0; i < terminals; ++i) {
    const qreal x = 5.3 + i * (21.4 / (terminals - 1));
    Screw(p, QPointF(x, 8), 0.95);
    Screw(p, QPointF(x, 24), 0.95);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(band);
  p.drawRect(QRectF(3.5, 11.5, 25, 1.6));
}

void LoopModule(QPainter& p) {
  ModuleHousing(p, 8, kFire);
  Text(p, QRectF(3, 12.5, 20, 9.5), QStringLiteral("20"), 8.5, kOutline);
  Led(p, QPointF(25, 17.5), 1.7, kGreen);
}

void RelayModule(QPainter& p) {
  ModuleHousing(p, 6, QColor(245, 140, 20));
  p.setPen(Pen(0.6));
  for (int i = 0; i < 3; ++i) {
    const QRectF cube(6 + i * 7, 13.5, 5.5, 7.5);
    p.setBrush(Vertical(cube, QColor(90, 140, 230), QColor(36, 76, 170)));
    p.drawRect(cube);
  }
}

void FourLineModule(QPainter& p) {
  Body(p, QRectF(2, 6, 19, 20), QColor(236, 238, 242), QColor(184, 190, 200));
  const std::array<QColor, 4> wires = {kRed, kBlue, QColor(22, 163, 74), QColor(234, 179, 8)};
  for (int i = 0; i < 4; ++i) {
    const qreal y = 9.5 + i * 4.3;
    p.setPen(Pen(1.9, wires[static_cast<std::size_t>(i)].darker(110)));
    p.drawLine(QPointF(21, y), QPointF(30.5, y));
    Screw(p, QPointF(19, y), 1.1);
  }
  Text(p, QRectF(2, 9, 15, 14), QStringLiteral("4"), 11, kOutline);
}

void IndicatorPanel(QPainter& p) {
  Body(p, QRectF(3, 2, 26, 28), QColor(78, 84, 94), QColor(40, 44, 52), 2.5);
  const std::array<QColor, 4> row = {kRed, kGreen, kYellow, kRed};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 4; ++c) {
      const bool lit = (r * 3 + c) % 4 != 1;
      Led(p, QPointF(8.5 + c * 5, 7 + r * 4.6), 1.55, row[static_cast<std::size_t>((r + c) % 4)], lit);
    }
}

// A cabinet of the actuators, with the emblem of what it drives on its door.
void Cabinet(QPainter& p, const std::function<void(QPainter&)>& emblem) {
  Body(p, QRectF(5, 1.5, 22, 29), QColor(214, 218, 224), QColor(160, 166, 176), 1.5);
  p.setPen(Pen(0.8));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(7, 3.5, 18, 25));
  p.setBrush(kOutline);
  p.drawRect(QRectF(22.3, 13, 1.2, 5));
  Led(p, QPointF(10, 6.5), 1.3, kGreen);
  Led(p, QPointF(13.5, 6.5), 1.3, kRed, false);
  Inset(p, QPointF(7.5, 9.5), 15, emblem);
}

void FanEmblem(QPainter& p) {
  p.setPen(Pen(1.4));
  p.setBrush(QColor(230, 240, 250));
  p.drawEllipse(QPointF(16, 16), 14, 14);
  p.setBrush(QColor(60, 120, 200));
  for (int i = 0; i < 3; ++i) {
    p.save();
    p.translate(16, 16);
    p.rotate(i * 120);
    QPainterPath blade(QPointF(0, 0));
    blade.cubicTo(QPointF(3, -6), QPointF(10, -10), QPointF(4, -12));
    blade.cubicTo(QPointF(-1, -12), QPointF(-3, -5), QPointF(0, 0));
    p.drawPath(blade);
    p.restore();
  }
  p.setBrush(kOutline);
  p.drawEllipse(QPointF(16, 16), 2.5, 2.5);
}

void PumpEmblem(QPainter& p) {
  p.setPen(Pen(1.6));
  p.setBrush(QColor(56, 132, 220));
  p.drawRect(QRectF(16, 2.5, 13, 8));
  p.setBrush(QColor(230, 240, 250));
  p.drawEllipse(QPointF(15, 18), 12, 12);
  p.setBrush(QColor(56, 132, 220));
  QPainterPath tri(QPointF(7, 23));
  tri.lineTo(15, 7.5);
  tri.lineTo(23, 23);
  tri.closeSubpath();
  p.drawPath(tri);
}

void ValveEmblem(QPainter& p) {
  p.setPen(Pen(1.6));
  p.setBrush(QColor(220, 60, 60));
  QPainterPath bow(QPointF(3, 12));
  bow.lineTo(16, 21);
  bow.lineTo(3, 30);
  bow.closeSubpath();
  bow.moveTo(29, 12);
  bow.lineTo(16, 21);
  bow.lineTo(29, 30);
  bow.closeSubpath();
  p.drawPath(bow);
  p.drawLine(QPointF(16, 21), QPointF(16, 7));
  p.setBrush(QColor(60, 60, 66));
  p.drawRoundedRect(QRectF(8, 3, 16, 4.5), 1.5, 1.5);
}

void GenericDevice(QPainter& p) {
  Body(p, QRectF(3, 6, 26, 20), QColor(232, 234, 238), QColor(178, 184, 194));
  GearSymbol(p, QPointF(16, 16), 7, QColor(150, 156, 166));
}

void NotRead(QPainter& p) {
  p.setOpacity(0.45);
  Body(p, QRectF(2, 7, 22, 19), QColor(232, 234, 238), QColor(178, 184, 194));
  p.setOpacity(1);
  p.setPen(Pen(1.1, QColor(140, 100, 0)));
  p.setBrush(Vertical(QRectF(12, 10, 19, 19), QColor(255, 232, 110), QColor(245, 180, 0)));
  p.drawEllipse(QPointF(21, 19), 9.5, 9.5);
  Text(p, QRectF(12, 10, 18, 18), QStringLiteral("?"), 15, kOutline);
}

// ---- loop elements -------------------------------------------------------------------------

// A detector seen from below: its round head with the light, and what it senses inside.
void DetectorHead(QPainter& p) {
  p.setPen(Pen(1.1));
  QRadialGradient g(QPointF(12, 11), 18);
  g.setColorAt(0, Qt::white);
  g.setColorAt(1, QColor(196, 200, 208));
  p.setBrush(g);
  p.drawEllipse(QPointF(16, 16), 14, 14);
  p.setPen(Pen(0.8, QColor(150, 156, 166)));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(16, 16), 10, 10);
  Led(p, QPointF(25.5, 9), 2.0, kRed);
}

void SmokeDetector(QPainter& p) {
  DetectorHead(p);
  SmokeSymbol(p, QRectF(9, 9, 14, 14), QColor(70, 74, 84));
}

void HeatDetector(QPainter& p) {
  DetectorHead(p);
  ThermometerSymbol(p, QPointF(16, 22), 13);
}

void CombinedDetector(QPainter& p) {
  DetectorHead(p);
  SmokeSymbol(p, QRectF(7, 10, 10, 12), QColor(90, 96, 108));
  ThermometerSymbol(p, QPointF(21, 22), 12);
}

void Technological(QPainter& p) {
  p.setPen(Pen(1.0, QColor(20, 110, 60)));
  p.setBrush(Vertical(QRectF(2, 4, 28, 24), QColor(200, 245, 210), QColor(140, 215, 160)));
  p.drawRoundedRect(QRectF(2, 4, 28, 24), 4, 4);
  SwitchSymbol(p, QColor(20, 60, 35));
}

void ManualCallPoint(QPainter& p) {
  Body(p, QRectF(3, 3, 26, 26), QColor(236, 60, 60), QColor(176, 20, 20), 3);
  p.setPen(Pen(0.9, QColor(120, 10, 10)));
  p.setBrush(QColor(250, 250, 250));
  p.drawRect(QRectF(8, 8, 16, 16));
  p.setPen(Pen(0.6, QColor(190, 200, 210)));
  p.drawLine(QPointF(10, 20), QPointF(20, 10));
  Led(p, QPointF(16, 16), 3.5, QColor(40, 40, 44));
}

void NoComponent(QPainter& p) {
  QPen dashed = Pen(1.6, QColor(140, 146, 156));
  dashed.setDashPattern({2.0, 1.6});
  p.setPen(dashed);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(16, 16), 12, 12);
  p.setPen(Pen(1.8, QColor(170, 60, 60)));
  p.drawLine(QPointF(8, 24), QPointF(24, 8));
}

void AddressExpander(QPainter& p) {
  p.setPen(Pen(1.6, QColor(70, 76, 86)));
  p.drawLine(QPointF(1, 16), QPointF(7, 16));
  p.drawLine(QPointF(25, 16), QPointF(31, 16));
  Body(p, QRectF(7, 8, 18, 16), QColor(250, 238, 200), QColor(214, 190, 130));
  Text(p, QRectF(7, 8, 18, 16), QStringLiteral("A"), 11, QColor(120, 70, 0));
  Screw(p, QPointF(7, 16), 1.5);
  Screw(p, QPointF(25, 16), 1.5);
}

// ---- relays --------------------------------------------------------------------------------

void RelayRow(QPainter& p, QColor coil = kBlue, QColor ink = kOutline) {
  p.setPen(Pen(0.9, coil.darker(150)));
  p.setBrush(Vertical(QRectF(1, 1, 30, 30), coil.lighter(185), coil.lighter(150)));
  p.drawRoundedRect(QRectF(1, 1, 30, 30), 4, 4);
  Inset(p, QPointF(2, 2), 28, [&](QPainter& q) { RelaySymbol(q, coil, ink); });
}

void Badge(QPainter& p, const std::function<void(QPainter&)>& draw) {
  p.setPen(Pen(0.9));
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(24, 24), 7.5, 7.5);
  Inset(p, QPointF(17.5, 17.5), 13, draw);
}

void BellSymbol(QPainter& p) {
  p.setPen(Pen(1.5));
  p.setBrush(QColor(250, 200, 20));
  QPainterPath bell(QPointF(6, 24));
  bell.cubicTo(QPointF(9, 20), QPointF(7, 6), QPointF(16, 5));
  bell.cubicTo(QPointF(25, 6), QPointF(23, 20), QPointF(26, 24));
  bell.closeSubpath();
  p.drawPath(bell);
  p.drawEllipse(QPointF(16, 27), 2.6, 2.6);
}

// ---- indicators ----------------------------------------------------------------------------

void IndicatorBezel(QPainter& p) {
  Body(p, QRectF(2, 2, 28, 28), QColor(70, 74, 82), QColor(34, 37, 43), 4);
}

void Indicator(QPainter& p, QColor color, bool lit) {
  IndicatorBezel(p);
  Led(p, QPointF(16, 16), 10, color, lit);
}

// A light that changes at the technological violation: its normal state on the left, its state
// at the violation on the right (an unlit half is dark glass).
void SplitIndicator(QPainter& p, QColor normal, bool normalLit, QColor violation, bool violationLit) {
  IndicatorBezel(p);
  const QPointF c(16, 16);
  const qreal r = 10;
  for (int half = 0; half < 2; ++half) {
    p.save();
    p.setClipRect(half == 0 ? QRectF(0, 0, 15.6, 32) : QRectF(16.4, 0, 16, 32));
    if (half == 0) Led(p, c, r, normal, normalLit);
    else Led(p, c, r, violation, violationLit);
    p.restore();
  }
  // the step from one to the other
  p.setPen(Pen(0.9, QColor(240, 240, 240)));
  p.setBrush(QColor(240, 240, 240));
  QPainterPath arrow(QPointF(14, 27.5));
  arrow.lineTo(18, 27.5);
  p.drawPath(arrow);
  QPainterPath head(QPointF(19.5, 27.5));
  head.lineTo(17.3, 26.2);
  head.lineTo(17.3, 28.8);
  head.closeSubpath();
  p.drawPath(head);
}

// ---- central unit tables -------------------------------------------------------------------

void DeviceListEmblem(QPainter& p) {
  p.setPen(Pen(1.8));
  for (int i = 0; i < 3; ++i) {
    const qreal y = 5 + i * 9;
    p.setBrush(i == 0 ? QColor(96, 128, 176) : QColor(220, 224, 230));
    p.drawRect(QRectF(3, y, 8, 6.5));
    p.drawLine(QPointF(14, y + 3.2), QPointF(29, y + 3.2));
  }
}

void DevicesEmblem(QPainter& p) {
  p.setPen(Pen(2.0));
  p.drawLine(QPointF(3, 27), QPointF(29, 27));
  for (int i = 0; i < 3; ++i) {
    const qreal x = 3 + i * 9.5;
    p.drawLine(QPointF(x + 3.5, 20), QPointF(x + 3.5, 27));
    p.setBrush(i == 1 ? QColor(96, 128, 176) : QColor(220, 224, 230));
    p.drawRect(QRectF(x, 6 + (i % 2) * 4, 7, 14 - (i % 2) * 4));
  }
}

void Person(QPainter& p, QColor color) {
  p.setPen(Pen(1.1, color.darker(180)));
  p.setBrush(Vertical(QRectF(4, 17, 24, 13), color.lighter(130), color));
  QPainterPath body(QPointF(4, 30));
  body.cubicTo(QPointF(4, 19), QPointF(10, 17), QPointF(16, 17));
  body.cubicTo(QPointF(22, 17), QPointF(28, 19), QPointF(28, 30));
  body.closeSubpath();
  p.drawPath(body);
  p.setBrush(QColor(246, 208, 170));
  p.drawEllipse(QPointF(16, 10), 6.5, 7);
}

void Padlock(QPainter& p) {
  p.setPen(Pen(2.6, QColor(110, 116, 126)));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(9, 3, 14, 16), 0, 180 * 16);
  p.drawLine(QPointF(9, 11), QPointF(9, 14));
  p.drawLine(QPointF(23, 11), QPointF(23, 14));
  p.setPen(Pen(1.0, QColor(120, 80, 0)));
  p.setBrush(Vertical(QRectF(5, 14, 22, 16), QColor(255, 214, 90), QColor(214, 150, 10)));
  p.drawRoundedRect(QRectF(5, 14, 22, 16), 2.5, 2.5);
  p.setBrush(kOutline);
  p.drawEllipse(QPointF(16, 20.5), 2.2, 2.2);
  p.drawRect(QRectF(15.2, 21, 1.6, 5));
}

void ZonesEmblem(QPainter& p) { Zone(p, QRectF(2, 3, 28, 26), QColor(250, 120, 110), 2.0); }

void ZoneGroupsEmblem(QPainter& p) {
  Zone(p, QRectF(1, 1, 19, 17), QColor(120, 190, 120), 1.8);
  Zone(p, QRectF(11, 6, 19, 17), QColor(250, 200, 90), 1.8);
  Zone(p, QRectF(5, 13, 19, 17), QColor(250, 120, 110), 1.8);
}

void SystemStar(QPainter& p, QPointF c, qreal r) {
  QPainterPath star;
  for (int i = 0; i < 10; ++i) {
    const qreal a = -M_PI / 2 + i * M_PI / 5;
    const qreal rr = i % 2 == 0 ? r : r * 0.45;
    const QPointF pt = c + QPointF(std::cos(a) * rr, std::sin(a) * rr);
    if (i == 0) star.moveTo(pt); else star.lineTo(pt);
  }
  star.closeSubpath();
  p.setPen(Pen(0.8, QColor(120, 80, 0)));
  p.setBrush(QColor(255, 214, 40));
  p.drawPath(star);
}

void LinkSymbol(QPainter& p, QPointF c, qreal s) {
  p.setPen(Pen(s * 0.28, QColor(60, 64, 72)));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(c.x() - s * 1.3, c.y() - s * 0.45, s * 1.5, s * 0.9), s * 0.45, s * 0.45);
  p.drawRoundedRect(QRectF(c.x() - s * 0.2, c.y() - s * 0.45, s * 1.5, s * 0.9), s * 0.45, s * 0.45);
}

// ---- the table of pictures -----------------------------------------------------------------

using Painter = void (*)(QPainter&);

Painter PainterOf(int index) {
  switch (index) {
    case kIconUserType: return GenericDevice;
    case kIconCentralUnit: return CentralUnit;
    case kIconLoopModule: case kIconLoopModuleRow: return LoopModule;
    case kIconIndicatorPanel: case kIconIndicatorPanelRow: return IndicatorPanel;
    case kIconNotRead: return NotRead;
    case kIconFireDetector: return SmokeDetector;
    case kIconRelay: return [](QPainter& p) { RelayRow(p); };
    case kIconOutputsGroup:
      return [](QPainter& p) { Folder(p, kModuleFolder, [](QPainter& q) { RelaySymbol(q); }); };
    case kIconLoopsGroup:
      return [](QPainter& p) { Folder(p, kModuleFolder, SmokeDetector); };
    case kIconPanelGroup:
      return [](QPainter& p) { Folder(p, kModuleFolder, IndicatorPanel); };
    case kIconRelayModule: case kIconRelayModuleRow: return RelayModule;
    case kIconDeviceTypesGroup:
      return [](QPainter& p) { Folder(p, kCentralFolder, DeviceListEmblem); };
    case kIconDevicesGroup:
      return [](QPainter& p) { Folder(p, kCentralFolder, DevicesEmblem); };
    case kIconZonesGroup:
      return [](QPainter& p) { Folder(p, kCentralFolder, ZonesEmblem); };
    case kIconZoneGroupsGroup:
      return [](QPainter& p) { Folder(p, kCentralFolder, ZoneGroupsEmblem); };
    case kIconZoneInGroup:
      return [](QPainter& p) { Zone(p, QRectF(2, 3, 28, 26), QColor(130, 170, 235)); };
    case kIconFanCabinetRow: case kIconFanCabinet:
      return [](QPainter& p) { Cabinet(p, FanEmblem); };
    case kIconPumpCabinetRow: case kIconPumpCabinet:
      return [](QPainter& p) { Cabinet(p, PumpEmblem); };
    case kIconValveCabinetRow: case kIconValveCabinet:
      return [](QPainter& p) { Cabinet(p, ValveEmblem); };
    case kIconFourLineModuleRow: case kIconFourLineModule: return FourLineModule;
    case kIconPasswordsGroup:
      return [](QPainter& p) { Folder(p, kCentralFolder, [](QPainter& q) { KeySymbol(q); }); };
    case kIconAccessLevel: return Padlock;
    case kIconOperator: return [](QPainter& p) { Person(p, QColor(60, 120, 200)); };
    case kIconCombinedLoop: return CombinedDetector;
    case kIconHeatLoop: return HeatDetector;
    case kIconTechnological: return Technological;
    case kIconFireIndicator: return [](QPainter& p) { Indicator(p, kRed, true); };
    case kIconInputsGroup:
      return [](QPainter& p) { Folder(p, kModuleFolder, [](QPainter& q) { SwitchSymbol(q); }); };
    case kIconSysRelaysGroup:
      return [](QPainter& p) { Folder(p, kCentralFolder, [](QPainter& q) { RelaySymbol(q, kRed); }); };
    case kIconFreeRelay:
      return [](QPainter& p) { RelayRow(p, QColor(150, 156, 166), QColor(110, 114, 122)); };
    case kIconFireZone:
      return [](QPainter& p) {
        Zone(p, QRectF(1, 2, 30, 28), QColor(250, 140, 130));
        FlameSymbol(p, QRectF(10, 8, 12, 17));
      };
    case kIconTechnologicalZone:
      return [](QPainter& p) {
        Zone(p, QRectF(1, 2, 30, 28), QColor(130, 210, 150));
        GearSymbol(p, QPointF(16, 16.5), 7.5, QColor(90, 150, 100));
      };
    case kIconDependentZone:
      return [](QPainter& p) {
        Zone(p, QRectF(1, 2, 30, 28), QColor(250, 190, 100));
        LinkSymbol(p, QPointF(16.5, 16.5), 7);
      };
    case kIconSystemZone:
      return [](QPainter& p) {
        Zone(p, QRectF(1, 2, 30, 28), QColor(170, 150, 230));
        SystemStar(p, QPointF(16, 16.5), 8.5);
      };
    case kIconRelayAlarmOutput:
      return [](QPainter& p) {
        RelayRow(p);
        Badge(p, BellSymbol);
      };
    case kIconRelayProtectionOutput:
      return [](QPainter& p) {
        RelayRow(p);
        Badge(p, [](QPainter& q) { FlameSymbol(q, QRectF(7, 3, 18, 26)); });
      };
    case kIconIndicatorOff: return [](QPainter& p) { Indicator(p, kRed, false); };
    case kIconTimerRow: return [](QPainter& p) { ClockSymbol(p, QPointF(16, 16), 13.5); };
    case kIconTimersGroup:
      return [](QPainter& p) {
        Folder(p, kModuleFolder, [](QPainter& q) { ClockSymbol(q, QPointF(16, 16), 14); });
      };
    case kIconManualCallPoint: return ManualCallPoint;
    case kIconNoComponent: return NoComponent;
    case kIconAddressExpander: return AddressExpander;
    // Technological indications 1 to 10: the normal state, then the state at the violation.
    case kIconGreenOnAtViolation: return [](QPainter& p) { SplitIndicator(p, kGreen, false, kGreen, true); };
    case kIconGreenOffAtViolation: return [](QPainter& p) { SplitIndicator(p, kGreen, true, kGreen, false); };
    case kIconYellowOnAtViolation: return [](QPainter& p) { SplitIndicator(p, kYellow, false, kYellow, true); };
    case kIconYellowOffAtViolation: return [](QPainter& p) { SplitIndicator(p, kYellow, true, kYellow, false); };
    case kIconRedOnAtViolation: return [](QPainter& p) { SplitIndicator(p, kRed, false, kRed, true); };
    case kIconRedOffAtViolation: return [](QPainter& p) { SplitIndicator(p, kRed, true, kRed, false); };
    case kIconGreenToRedAtViolation: return [](QPainter& p) { SplitIndicator(p, kGreen, true, kRed, true); };
    case kIconRedToGreenAtViolation: return [](QPainter& p) { SplitIndicator(p, kRed, true, kGreen, true); };
    case kIconGreenToYellowAtViolation: return [](QPainter& p) { SplitIndicator(p, kGreen, true, kYellow, true); };
    case kIconYellowToGreenAtViolation: return [](QPainter& p) { SplitIndicator(p, kYellow, true, kGreen, true); };
    default: return nullptr;
  }
}

struct Pictures {
  std::array<QIcon, kImageListCount> icons;
  std::array<QPixmap, kImageListCount> pixmaps;
  Pictures() {
    for (int i = 0; i < kImageListCount; ++i) {
      if (!ImageList1Has(i)) continue;
      const auto at = static_cast<std::size_t>(i);
      pixmaps[at] = QPixmap::fromImage(DrawImageList1(i, kImageListSize));
      icons[at].addPixmap(QPixmap::fromImage(DrawImageList1(i, 16)));
      icons[at].addPixmap(pixmaps[at]);
      icons[at].addPixmap(QPixmap::fromImage(DrawImageList1(i, 64)));
    }
  }
};

// Drawn on first use; freed with the application object, which the pixmaps must not outlive.
Pictures* g_pictures = nullptr;

void FreePictures() {
  delete g_pictures;
  g_pictures = nullptr;
}

const Pictures& AllPictures() {
  if (!g_pictures) {
    g_pictures = new Pictures;
    qAddPostRoutine(FreePictures);
  }
  return *g_pictures;
}

}  // namespace

bool ImageList1Has(int index) {
  return index >= 0 && index < kImageListCount && PainterOf(index) != nullptr;
}

QImage DrawImageList1(int index, int size) {
  const Painter draw = ImageList1Has(index) ? PainterOf(index) : nullptr;
  if (!draw || size <= 0) return {};
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.scale(size / 32.0, size / 32.0);
  draw(p);
  p.end();
  return image;
}

QIcon ImageList1Icon(int index) {
  if (!ImageList1Has(index)) return {};
  return AllPictures().icons[static_cast<std::size_t>(index)];
}

QPixmap ImageList1Pixmap(int index) {
  if (!ImageList1Has(index)) return {};
  return AllPictures().pixmaps[static_cast<std::size_t>(index)];
}

}  // namespace vestrel::gui
