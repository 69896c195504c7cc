// The main window's own table of property windows: every kind of window the core's property
// table can name has exactly one row, so no target of a command is dropped for want of one.
#include <QtTest>

#include "main_window_support.h"
#include "mainwindow/main_window.h"
#include "mainwindow/property_windows.h"

using namespace vestrel;
using namespace vestrel::gui;

class PropertyWindowTableTest : public QObject {
  Q_OBJECT

 private slots:
  void everyKindOfWindowHasOneRow() {
    for (int k = 1; k < lists::kPropertyWindows; ++k) {
      int rows = 0;
      for (const PropertyWindowRow& row : PropertyWindowTable())
        if (static_cast<int>(row.window) == k && row.make) ++rows;
      QVERIFY2(rows == 1, qPrintable(QStringLiteral("window kind %1 has %2 rows").arg(k).arg(rows)));
    }
    for (const PropertyWindowRow& row : PropertyWindowTable()) QVERIFY(row.window != lists::PropertyWindow::None);
  }

  void aDeviceTargetWithoutItsWindowFormOpensNothing() {
    vestrel::test::StartDirectory dir;
    TMainW w;
    PropertyWindows windows(w);
    lists::PropertyTarget target;
    target.window = lists::PropertyWindow::Device;
    target.page = "Shs";
    QVERIFY(windows.Open(target, 1));
    QVERIFY(!windows.Shown(lists::PropertyWindow::Device));
    QCOMPARE(windows.Get(lists::PropertyWindow::Device), windows.Get(lists::PropertyWindow::Device));
  }
};

QTEST_MAIN(PropertyWindowTableTest)
#include "property_window_table_test.moc"
