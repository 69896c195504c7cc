// The device property windows driven through the main window as a person does: rows selected
// in a list, the window opened by a double click, Ctrl+E or the tree's device properties,
// controls changed, Apply, OK and Cancel; the image bytes and the list rows checked afterwards.
// An address change through a window against the simulator moves the tree node.
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "bus/nodes.h"
#include "devices/device_windows.h"
#include "devices/device_types.h"
#include "devices/panel/panel_image.h"
#include "devices/property_window.h"
#include "main_window_support.h"
#include "support/sim_harness.h"

using namespace vestrel;
using namespace vestrel::test;
using gui::PropertyWindow;

namespace {

// Selects list rows as a click and Ctrl+clicks do.
void SelectRows(ElementListView* list, std::initializer_list<int> rows) {
  bool first = true;
  for (int r : rows) {
    const QRect rect = list->visualItemRect(list->topLevelItem(r));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, first ? Qt::KeyboardModifiers{} : Qt::ControlModifier,
                      rect.center());
    first = false;
  }
}

// A double click that keeps the rows selected before it (with Ctrl), or selects its row alone.
void DoubleClickRow(ElementListView* list, int row, bool keep = true) {
  const QRect rect = list->visualItemRect(list->topLevelItem(row));
  const Qt::KeyboardModifiers modifiers = keep ? Qt::ControlModifier : Qt::NoModifier;
  if (!keep) QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
}

PropertyWindow* Window(TMainW& w, const char* name) { return w.deviceWindows().Window(name); }

template <class T>
T* Widget(PropertyWindow* win, const char* name) {
  return win->findChild<T*>(name);
}

// A numeric field typed into and left, as a person does.
void Type(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
  emit edit->editingFinished();
}

void Click(PropertyWindow* win, const char* button) { QTest::mouseClick(Widget<QPushButton>(win, button), Qt::LeftButton); }

QString TabText(PropertyWindow* win) {
  auto* tabs = Widget<QTabWidget>(win, "WinProperty");
  return tabs->tabText(tabs->currentIndex());
}

// With VESTREL_SCREENSHOTS naming a folder (a run under Xvfb), the window as it is drawn.
void Screenshot(QWidget* window, const char* name) {
  const QByteArray dir = qgetenv("VESTREL_SCREENSHOTS");
  if (dir.isEmpty()) return;
  QTest::qWait(300);
  window->grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}

// A window with a device declared at `address` and given its new configuration.
void NewDevice(TMainW& w, uint8_t address, uint8_t type, int versionIndex, uint8_t panels = 0) {
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QVERIFY(Declare(w, address, type, versionIndex, panels));
  Select(w, DeviceNode(w, address));
  w.NewModuleClick();
}

QByteArray Settings(const std::string& port) {
  return QByteArray::fromStdString(port + " 115200 20 20 1 1 2 0|");
}

}  // namespace

class DeviceWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void twentyLoopLoopsEditedTogether() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    NewDevice(w, 5, kTypeVela, 1);
    std::vector<uint8_t>& im = w.bus().images.Pair(Family::Vela, 5).current;
    im[217 + 1] = 0;  // loop 2 type 0, loop 5 type 5
    im[217 + 4] = 5;
    im[309 + 1] = 0x01;
    im[309 + 4] = 0x00;
    const std::vector<uint8_t> before = im;
    Select(w, test::GroupNode(w, 5, "Шлейфы"));
    ElementListView* list = w.VisibleListView();
    SelectRows(list, {1, 4});
    DoubleClickRow(list, 4);

    PropertyWindow* win = Window(w, "TW_VELAv101");
    QVERIFY(win && win->isVisible());
    QCOMPARE(win->windowTitle(), QString("Ралеф-ВЕЛА v.101"));
    QCOMPARE(TabText(win), QString("Шлейфов - 2"));
    QCOMPARE(Widget<QComboBox>(win, "TipShs")->currentIndex(), -1);
    QVERIFY(!Widget<QLineEdit>(win, "TimePogShs")->isVisible());
    QVERIFY(!Widget<QCheckBox>(win, "VerificationShs")->isVisible());
    auto* autoPer = Widget<QCheckBox>(win, "AutoPer");
    QCOMPARE(autoPer->checkState(), Qt::Unchecked);
    QTest::mouseClick(autoPer, Qt::LeftButton);
    Click(win, "ButtSet");
    QVERIFY(win->isVisible());
    Screenshot(win, "twenty-loop-loops");
    QCOMPARE(int{im[309 + 1]}, 0x09);
    QCOMPARE(int{im[309 + 4]}, 0x08);
    int changed = 0;
    for (std::size_t i = 0; i < im.size(); ++i) changed += im[i] != before[i];
    QCOMPARE(changed, 2);
    QCOMPARE(list->topLevelItem(4)->text(14), QString("1"));

    // Following the selection: a click on loop 1 alone refills the page.
    SelectRows(list, {0});
    QCOMPARE(TabText(win), QString("Шлейф - №1"));
    QCOMPARE(Widget<QComboBox>(win, "TipShs")->currentIndex(), 0);
    // A type picked loads its defaults and shapes the page; a time typed above its range is
    // clamped on leaving.
    auto* type = Widget<QComboBox>(win, "TipShs");
    type->setFocus();
    QTest::keyClick(type, Qt::Key_End);  // "5 - Технологический шлейф"
    auto* timePog = Widget<QLineEdit>(win, "TimePogShs");
    QCOMPARE(timePog->text(), QString("0"));
    QVERIFY(timePog->isVisible());
    QTest::keyClick(type, Qt::Key_Home);  // type 0: both dependences, 50 and 5
    QCOMPARE(timePog->text(), QString("50"));
    QCOMPARE(Widget<QCheckBox>(win, "VerificationShs")->checkState(), Qt::Checked);
    Type(timePog, "70");
    QCOMPARE(timePog->text(), QString("60"));
    QTest::mouseClick(Widget<QCheckBox>(win, "VerificationShs"), Qt::LeftButton);
    QVERIFY(!timePog->isVisible());
    Click(win, "ButtOk");
    QVERIFY(!win->isVisible());
    QCOMPARE(int{im[217] & 7}, 0);
    QCOMPARE(int{im[237]}, 60);
    QCOMPARE(int{im[309] & 1}, 0);
    QCOMPARE(list->topLevelItem(0)->text(15), QString("60"));
  }

  void relayRowsThroughCtrlE() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    NewDevice(w, 7, kTypeDena, 1);
    std::vector<uint8_t>& im = w.bus().images.Pair(Family::Dena, 7).current;
    im[21 + 1] = 20;
    im[21 + 4] = 40;
    Select(w, test::GroupNode(w, 7, "Выходы"));
    ElementListView* list = w.VisibleListView();
    SelectRows(list, {1, 4});
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_E, Qt::ControlModifier);
    PropertyWindow* win = Window(w, "TW_DENAv101");
    QVERIFY(win && win->isVisible());
    QCOMPARE(TabText(win), QString("Реле - 2"));
    QCOMPARE(Widget<QLineEdit>(win, "TimeUprRele")->text(), QString());
    Widget<QComboBox>(win, "SostStart")->setFocus();
    QTest::keyClick(Widget<QComboBox>(win, "SostStart"), Qt::Key_Down);  // "9 - Лампа"
    Click(win, "ButtEsc");
    QVERIFY(!win->isVisible());
    QCOMPARE(int{im[15 + 1]}, 2);  // cancel stored nothing

    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(list, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(win->isVisible());
    QTest::keyClick(Widget<QComboBox>(win, "SostStart"), Qt::Key_Down);
    Click(win, "ButtOk");
    QCOMPARE(int{im[15 + 1]}, 9);
    QCOMPARE(int{im[15 + 4]}, 9);
    QCOMPARE(int{im[21 + 1]}, 20);
    QCOMPARE(int{im[21 + 4]}, 40);
    QCOMPARE(list->topLevelItem(4)->text(1), QString("9"));

    // Applied while the same list shows another module's relays: the image takes it, the rows
    // shown stay those of the other module.
    SelectRows(list, {0});
    QTest::keyClick(list, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(win->isVisible());
    NewDevice(w, 8, kTypeDena, 1);
    Select(w, test::GroupNode(w, 8, "Выходы"));
    QCOMPARE(w.VisibleListView(), list);
    QTest::keyClick(Widget<QComboBox>(win, "SostStart"), Qt::Key_Down);  // "9 - Лампа"
    Click(win, "ButtSet");
    QCOMPARE(int{im[15 + 0]}, 9);
    QCOMPARE(list->topLevelItem(0)->text(1), QString("2"));
  }

  void secondGenerationIndicatorsAndDevicePage() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    NewDevice(w, 20, kTypeSira, 0, 1);
    Select(w, test::GroupNode(w, 20, "Панель №1"));
    ElementListView* list = w.VisibleListView();
    SelectRows(list, {0, 2});
    DoubleClickRow(list, 2);
    PropertyWindow* win = Window(w, "TW_GIRAv200");
    QVERIFY(win && win->isVisible());
    QCOMPARE(TabText(win), QString("Индикаторов - 2"));
    QVERIFY(!Widget<QWidget>(win, "SetBitInd")->isVisible());  // type 0
    Widget<QComboBox>(win, "Tip")->setFocus();
    QTest::keyClick(Widget<QComboBox>(win, "Tip"), Qt::Key_End);  // technological
    QVERIFY(Widget<QWidget>(win, "SetBitInd")->isVisible());
    Screenshot(win, "second-generation-indicators");
    QTest::mouseClick(Widget<QCheckBox>(win, "B0"), Qt::LeftButton);
    Type(Widget<QLineEdit>(win, "Zona"), "1500");
    QCOMPARE(Widget<QLineEdit>(win, "Zona")->text(), QString("999"));
    Click(win, "ButtSet");
    const uint8_t* im = w.bus().images.Pair(Family::Gira, 20).current.data();
    for (int k : {4, 6}) {
      QCOMPARE(int{Gira200Type(im, k)}, 2);
      QCOMPARE(int{Gira200Zone(im, k)}, 999);
      QCOMPARE(int{Gira200Indication(im, k)}, 0x6824 | 0x10);
    }
    QCOMPARE(int{Gira200Zone(im, 5)}, 2);
    QCOMPARE(list->topLevelItem(2)->text(3), QString("00101 "));

    // The device page: address, clock and the settings of the image.
    Select(w, DeviceNode(w, 20));
    w.MenuPropertyModuleClick();
    QCOMPARE(win->visiblePage(), QString("Module"));
    QCOMPARE(Widget<QLineEdit>(win, "AddressModule")->text(), QString("20"));
    QVERIFY(!Widget<QPushButton>(win, "ButtSet")->isVisible());
    QVERIFY(Widget<QPushButton>(win, "ButtOk")->isVisible());
    QTRY_VERIFY(Widget<QLabel>(win, "CurentTime")->text() != "dd.mm.yyyy hh:mm:ss");
    Type(Widget<QLineEdit>(win, "TimeSign"), "30");
    Click(win, "ButtOk");
    QCOMPARE(int{im[1394 + 3]}, 30);
  }

  void cabinetFilterTime() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    NewDevice(w, 30, kTypeRValve, 0);
    Select(w, test::GroupNode(w, 30, "Таймера"));
    ElementListView* list = w.VisibleListView();
    DoubleClickRow(list, 0, false);
    PropertyWindow* win = Window(w, "TW_RValve");
    QVERIFY(win && win->isVisible());
    Type(Widget<QLineEdit>(win, "FiltrKM1"), "1237");
    Click(win, "ButtOk");
    QCOMPARE(int{w.bus().images.Pair(Family::RValve, 30).current[75]}, 247);
    QCOMPARE(list->topLevelItem(0)->text(5), QString("1235"));
  }

  void addressChangeMovesTheNode() {
    SimHarness sim({sim::MakeDevice(5, kTypeVela, 101, 0)});
    QVERIFY(!sim.port().empty());
    StartDirectory dir(Settings(sim.port()));
    TMainW w;
    ScriptedPrompt prompt(w);
    NewDevice(w, 5, kTypeVela, 1);
    w.bus().images.Pair(Family::Vela, 5).current[237] = 42;
    Select(w, DeviceNode(w, 5));
    w.MenuPropertyModuleClick();
    PropertyWindow* win = Window(w, "TW_VELAv101");
    QVERIFY(win && win->isVisible());

    // The own address is taken: refused, the field shows it again.
    Click(win, "ButtChengeAdr");
    QCOMPARE(prompt.asked.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(prompt.asked[0].text).startsWith("Новый адрес уже занят прибором: адрес - 5"));

    Type(Widget<QLineEdit>(win, "AddressModule"), "9");
    Click(win, "ButtChengeAdr");
    QVERIFY(!DeviceNode(w, 5));
    QTreeWidgetItem* moved = DeviceNode(w, 9);
    QVERIFY(moved);
    QVERIFY(moved->text(0).startsWith("009"));
    QCOMPARE(int{w.bus().modules[9].Address}, 9);
    QCOMPARE(int{w.bus().images.Pair(Family::Vela, 9).current[237]}, 42);
    QCOMPARE(win->address(), uint8_t{9});
  }
};

QTEST_MAIN(DeviceWindowsTest)
#include "device_windows_test.moc"
