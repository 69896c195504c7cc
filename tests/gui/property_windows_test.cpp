// The main window's table of property windows: a window is made once, on its first use, and
// opened at the target a command gives it; a window the table lacks opens nothing.
#include <QtTest>
#include <vector>

#include "main_window_support.h"
#include "mainwindow/main_window.h"
#include "mainwindow/property_windows.h"

using namespace vestrel;
using namespace vestrel::gui;

namespace {

// One record per Open call on a fake view: the target it was given and the bus address.
struct Opened {
  lists::PropertyTarget target;
  uint8_t address;
};

// Kept at namespace scope because MakeFake is stored as a plain function in a table row and cannot
// capture; init resets both before each test.
int made = 0;
std::vector<Opened> opened;

class FakeView : public PropertyView {
 public:
  // Every call is recorded, and the view counts as shown from its first Open on.
  void Open(const lists::PropertyTarget& target, uint8_t address) override {
    opened.push_back({target, address});
    shown_ = true;
  }
  bool IsShown() const override { return shown_; }

 private:
  bool shown_ = false;
};

// Counts how often the table makes a view: zero before the first Open, one after any number of
// Opens.
std::unique_ptr<PropertyView> MakeFake(TMainW&) {
  ++made;
  return std::make_unique<FakeView>();
}

}  // namespace

class PropertyWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    made = 0;
    opened.clear();
  }

  void aWindowIsMadeOnceAndOpenedAtItsTarget() {
    vestrel::test::StartDirectory dir;
    TMainW w;
    // A one-row table replaces the default one, so Zones is the only window that can be made.
    const PropertyWindowRow rows[] = {{lists::PropertyWindow::Zones, MakeFake}};
    PropertyWindows windows(w, rows);
    QCOMPARE(made, 0);
    QVERIFY(!windows.Shown(lists::PropertyWindow::Zones));

    lists::PropertyTarget zone;
    zone.window = lists::PropertyWindow::Zones;
    zone.index = 509;
    zone.clearNewElement = true;
    QVERIFY(windows.Open(zone, 127));
    // The second Open, with another index, reuses the view made by the first and opens it again at
    // the new target.
    zone.index = 508;
    QVERIFY(windows.Open(zone, 127));
    QCOMPARE(made, 1);
    QCOMPARE(int(opened.size()), 2);
    QVERIFY(opened[0].target.window == lists::PropertyWindow::Zones);
    QCOMPARE(opened[0].target.index, 509);
    QCOMPARE(opened[1].target.index, 508);
    QCOMPARE(int{opened[1].address}, 127);
    QVERIFY(windows.Shown(lists::PropertyWindow::Zones));
    // Calling Get twice returns one and the same view; it makes no new one.
    QCOMPARE(windows.Get(lists::PropertyWindow::Zones), windows.Get(lists::PropertyWindow::Zones));
  }

  void aWindowTheTableLacksOpensNothing() {
    vestrel::test::StartDirectory dir;
    TMainW w;
    const PropertyWindowRow rows[] = {{lists::PropertyWindow::Zones, MakeFake}};
    PropertyWindows windows(w, rows);
    lists::PropertyTarget relays;
    relays.window = lists::PropertyWindow::SystemRelays;
    QVERIFY(!windows.Open(relays, 127));
    QVERIFY(!windows.Open(lists::PropertyTarget{}, 127));
    QVERIFY(windows.Get(lists::PropertyWindow::None) == nullptr);
    // Opens that fail never call the factory.
    QCOMPARE(made, 0);
    QVERIFY(opened.empty());
    QVERIFY(!windows.Shown(lists::PropertyWindow::SystemRelays));
  }
};

QTEST_MAIN(PropertyWindowsTest)
#include "property_windows_test.moc"
