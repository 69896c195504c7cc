// The pictures of ImageList1 and of the tool bar: every index the windows use has a picture of
// its own, an SVG file of the program's resources that draws.
// With VESTREL_SHOTS set to a folder, a sheet of all pictures is saved there to be looked at.
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QtTest>
#include <set>

#include "app/image_list.h"
#include "bus/bus.h"
#include "mainwindow/tool_icons.h"

using namespace vestrel::gui;

namespace {

// Every index the tree, the element lists and the central unit's lists name.
const std::set<int> kUsedIndices = {
    0,  1,  2,  3,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 18, 19, 24,
    27, 28, 31, 34, 36, 37, 38, 39, 40, 41, 43, 44, 45, 46, 47, 48, 49, 50, 51,
    52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72};

// How many different colours a picture has, and how much of it is drawn.
struct Look {
  int colours = 0;
  int opaque = 0;
};
Look LookAt(const QImage& image) {
  QSet<QRgb> colours;
  Look look;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb px = image.pixel(x, y);
      if (qAlpha(px) > 0) ++look.opaque;
      colours.insert(px);
    }
  look.colours = static_cast<int>(colours.size());
  return look;
}

}  // namespace

class ImageListTest : public QObject {
  Q_OBJECT

 private slots:
  void everyUsedIndexHasAPictureOfItsOwn() {
    // The catalogue's tree and list pictures are among the used ones.
    for (unsigned t = 0; t < vestrel::kCatalogueRows; ++t) {
      if (!vestrel::CatalogueRowUsed(t)) continue;
      QVERIFY(kUsedIndices.count(vestrel::CatalogueRow(t).TreeIcon));
      QVERIFY(kUsedIndices.count(vestrel::CatalogueRow(t).ListIcon));
    }
    QHash<QByteArray, int> seen;
    for (int i = 0; i < kImageListCount; ++i) {
      QCOMPARE(ImageList1Has(i), kUsedIndices.count(i) == 1);
      if (!ImageList1Has(i)) {
        QVERIFY(ImageList1Icon(i).isNull());
        continue;
      }
      const QImage image = DrawImageList1(i);
      QCOMPARE(image.size(), QSize(32, 32));
      QVERIFY(!ImageList1Icon(i).isNull());
      QCOMPARE(ImageList1Pixmap(i).size(), QSize(32, 32));
      // A drawn picture, not a filled square: many colours, and it does not cover every pixel
      // with one.
      const Look look = LookAt(image);
      QVERIFY2(look.colours >= 12, qPrintable(QStringLiteral("index %1: %2 colours").arg(i).arg(look.colours)));
      QVERIFY2(look.opaque >= 150, qPrintable(QStringLiteral("index %1 is nearly empty").arg(i)));
      // The catalogue's list picture of a type repeats its tree picture; all others differ.
      const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
      static const QSet<int> repeats = {18, 19, 24, 27, 28, 31, 34};
      if (!repeats.contains(i)) {
        QVERIFY2(!seen.contains(bytes), qPrintable(QStringLiteral("index %1 repeats %2").arg(i).arg(seen.value(bytes))));
        seen.insert(bytes, i);
      }
    }
    QVERIFY(ImageList1Icon(-1).isNull());
    QVERIFY(ImageList1Icon(kImageListCount).isNull());
    QVERIFY(DrawImageList1(4).isNull());
  }

  void everyPictureIsAnSvgFileOfTheResources() {
    // Each picture of icons.h and of the tool bar names a file that is there, reads as SVG and
    // draws; the files are drawings, not embedded bitmaps; no file lies there unused.
    QSet<QString> named;
    auto check = [&](const QString& name, int side, const QImage& drawn) {
      const QString path = QStringLiteral(":/icons/%1.svg").arg(name);
      QVERIFY2(QFile::exists(path), qPrintable(path + QStringLiteral(" is missing")));
      QFile file(path);
      QVERIFY(file.open(QIODevice::ReadOnly));
      QVERIFY2(!file.readAll().contains("<image"),
               qPrintable(path + QStringLiteral(" embeds a bitmap")));
      QSvgRenderer svg(path);
      QVERIFY2(svg.isValid(), qPrintable(path + QStringLiteral(" is no SVG")));
      QCOMPARE(svg.viewBoxF(), QRectF(0, 0, side, side));
      QVERIFY2(!drawn.isNull() && LookAt(drawn).opaque >= 100,
               qPrintable(path + QStringLiteral(" draws nothing")));
      named.insert(path);
    };
    for (int i : vestrel::kIcons) {
      QVERIFY2(ImageList1Has(i), qPrintable(QStringLiteral("index %1 has no picture").arg(i)));
      check(ImageList1Name(i), 32, DrawImageList1(i));
      if (QTest::currentTestFailed()) return;
    }
    const std::pair<ToolPicture, const char*> tools[] = {
        {ToolPicture::AddElement, "add-element"},
        {ToolPicture::EditElement, "edit-element"},
        {ToolPicture::DeleteElement, "delete-element"}};
    for (const auto& [picture, name] : tools) {
      const QIcon icon = ToolIcon(picture);
      check(QString::fromLatin1(name), 24, icon.pixmap(24).toImage());
      if (QTest::currentTestFailed()) return;
      // Drawn anew for a dense screen.
      QCOMPARE(icon.pixmap(QSize(24, 24), 2.0).size(), QSize(48, 48));
    }
    QSet<QString> present;
    for (QDirIterator it(QStringLiteral(":/icons")); it.hasNext();) present.insert(it.next());
    QCOMPARE(present, named);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no-such-picture")));
    QVERIFY(DrawPicture(QStringLiteral("no-such-picture"), 32).isNull());
  }

  void indicatorPicturesShowTheirLightColours() {
    // Code -> (normal colour, colour at the violation); a lit half is mostly its colour.
    struct Case {
      int index;
      QColor left, right;
    };
    const QColor off;  // dark glass
    const QColor green(34, 197, 94), yellow(255, 206, 0), red(239, 35, 35);
    const Case cases[] = {{52, off, green},    {53, green, off},   {54, off, yellow},
                          {55, yellow, off},   {56, off, red},     {57, red, off},
                          {58, green, red},    {59, red, green},   {60, green, yellow},
                          {61, yellow, green}, {43, red, red},     {66, off, off}};
    for (const Case& c : cases) {
      const QImage image = DrawImageList1(c.index, 64);
      auto check = [&](int x, const QColor& expected, const char* side) {
        const QColor px = image.pixelColor(x, 36);
        if (!expected.isValid()) {
          QVERIFY2(px.value() < 150 && px.saturation() < 60,
                   qPrintable(QStringLiteral("index %1 %2 is lit").arg(c.index).arg(side)));
          return;
        }
        const int hue = expected.hsvHue();
        const int apart = qAbs(px.hsvHue() - hue) % 360;
        QVERIFY2(px.saturation() > 120 && qMin(apart, 360 - apart) < 20,
                 qPrintable(QStringLiteral("index %1 %2: hue %3, expected %4")
                                .arg(c.index).arg(side).arg(px.hsvHue()).arg(hue)));
      };
      check(24, c.left, "left");
      check(40, c.right, "right");
    }
  }

  void sheetForTheEye() {
    const QByteArray dir = qgetenv("VESTREL_SHOTS");
    if (dir.isEmpty()) QSKIP("VESTREL_SHOTS is not set");
    const int cell = 110, columns = 10;
    QImage sheet(columns * cell, ((kImageListCount + columns - 1) / columns) * cell, QImage::Format_ARGB32);
    sheet.fill(QColor(246, 246, 246));
    QPainter p(&sheet);
    for (int i = 0; i < kImageListCount; ++i) {
      const QPoint at((i % columns) * cell, (i / columns) * cell);
      p.setPen(Qt::gray);
      p.drawText(QRect(at, QSize(cell, 14)), Qt::AlignCenter, QString::number(i));
      if (!ImageList1Has(i)) continue;
      p.drawImage(at + QPoint(4, 20), DrawImageList1(i, 32));
      p.drawImage(at + QPoint(40, 20), DrawImageList1(i, 64));
    }
    p.end();
    QVERIFY(sheet.save(QString::fromLocal8Bit(dir) + QStringLiteral("/image_list.png")));
  }
};

QTEST_MAIN(ImageListTest)
#include "image_list_test.moc"
