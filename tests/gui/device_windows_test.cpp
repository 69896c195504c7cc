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
#include <QToolButton>
#include <QtTest>

#include "bus/device_types.h"
#include "bus/nodes.h"
#include "devices/device_windows.h"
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

// A numeric field cleared and typed into, key by key.
void Retype(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

// A numeric field typed into and left, as a person does.
void Type(QLineEdit* edit, const QString& text) {
  Retype(edit, text);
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
  if (!QTest::qWaitForWindowExposed(window->window())) return;
  QCoreApplication::processEvents();  // the layouts and repaints the showing asked for
  window->grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}

// No two usable controls of a window answer to the same Alt letter.
void NoLetterTwice(QWidget* window) {
  QMap<QChar, QString> seen;
  auto letter = [](const QString& text) -> QChar {
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < text.size() ? text[at + 1].toLower() : QChar();
  };
  auto check = [&](QWidget* w, const QString& text) {
    if (!w->isVisibleTo(window)) return;
    const QChar l = letter(text);
    if (l.isNull()) return;
    QVERIFY2(!seen.contains(l), qPrintable(seen.value(l) + " and " + w->objectName()));
    seen[l] = w->objectName();
  };
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) check(b, b->text());
  for (QLabel* l : window->findChildren<QLabel*>()) check(l, l->text());
}

// A window with a device declared at `address` and given its new configuration.
void NewDevice(TMainW& w, uint8_t address, uint8_t type, int versionIndex, uint8_t panels = 0) {
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QVERIFY(Declare(w, address, type, versionIndex, panels));
  Select(w, DeviceNode(w, address));
  w.NewModuleClick();
}

// The window a double click on a row of a group node's list opens; null when none shows.
PropertyWindow* OpenRow(TMainW& w, int address, const char* group, int row, const char* window) {
  Select(w, test::GroupNode(w, address, QString::fromUtf8(group)));
  DoubleClickRow(w.VisibleListView(), row, false);
  PropertyWindow* win = Window(w, window);
  return win && win->isVisible() ? win : nullptr;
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
    std::vector<uint8_t>& im = w.bus().images.Pair(ImageSlotOf(kTypeVela), 5).current;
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
    std::vector<uint8_t>& im = w.bus().images.Pair(ImageSlotOf(kTypeDena), 7).current;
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
    Type(Widget<QLineEdit>(win, "Zona"), "1500");  // a three-character field: the fourth digit is refused
    QCOMPARE(Widget<QLineEdit>(win, "Zona")->text(), QString("150"));
    Click(win, "ButtSet");
    const uint8_t* im = w.bus().images.Pair(ImageSlotOf(kTypeGira), 20).current.data();
    for (int k : {4, 6}) {
      QCOMPARE(int{Gira200Type(im, k)}, 2);
      QCOMPARE(int{Gira200Zone(im, k)}, 150);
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
    Screenshot(win, "device-page");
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
    std::vector<uint8_t>& im = w.bus().images.Pair(ImageSlotOf(kTypeRValve), 30).current;
    auto* filter = Widget<QLineEdit>(win, "FiltrKM1");
    Type(filter, "1237");
    Click(win, "ButtSet");
    QCOMPARE(int{im[75]}, 247);
    QCOMPARE(list->topLevelItem(0)->text(5), QString("1235"));
    // The field shows what was stored, and its arrows move by the unit of 5 ms.
    QCOMPARE(filter->text(), QString("1235"));
    Screenshot(win, "valve-timers");
    QToolButton* up = Widget<QWidget>(win, "UpDownFiltrKM1")->findChild<QToolButton*>("up");
    QToolButton* down = Widget<QWidget>(win, "UpDownFiltrKM1")->findChild<QToolButton*>("down");
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(filter->text(), QString("1240"));
    QTest::mouseClick(down, Qt::LeftButton);
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(filter->text(), QString("1230"));
    Type(filter, "1237");  // between two steps: the arrows go to the next one
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(filter->text(), QString("1235"));
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(filter->text(), QString("1255"));
    Click(win, "ButtOk");
    QCOMPARE(int{im[75]}, 251);
    // A seconds field still moves by one.
    DoubleClickRow(list, 0, false);
    auto* open = Widget<QLineEdit>(win, "TimeOpen");
    const int opened = open->text().toInt();
    QTest::mouseClick(Widget<QWidget>(win, "UpDownTimeOpen")->findChild<QToolButton*>("up"), Qt::LeftButton);
    QCOMPARE(open->text().toInt(), opened + 1);
    Click(win, "ButtEsc");

    // The pump's input filter moves by 50 ms.
    NewDevice(w, 31, kTypeRPump, 0);
    Select(w, test::GroupNode(w, 31, "Входы"));
    list = w.VisibleListView();
    DoubleClickRow(list, 0, false);
    PropertyWindow* pump = Window(w, "TW_RPump");
    QVERIFY(pump && pump->isVisible());
    auto* inputFilter = Widget<QLineEdit>(pump, "TimeFiltr");
    QCOMPARE(inputFilter->text(), QString("250"));
    QTest::mouseClick(Widget<QWidget>(pump, "UpDownTimeFiltr")->findChild<QToolButton*>("up"), Qt::LeftButton);
    QCOMPARE(inputFilter->text(), QString("300"));
  }

  // A four-digit value in a three-character field is refused as it is typed; a four-digit range
  // takes four.
  void fieldsTakeTheirNumberOfCharacters() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    // The zone number of an indicator (the second generation's is shown in another test).
    NewDevice(w, 21, kTypeGira, 1);
    PropertyWindow* win = OpenRow(w, 21, "Панель №0", 0, "TW_GIRAv104");
    QVERIFY(win);
    auto* zone = Widget<QLineEdit>(win, "Zona");
    Retype(zone, "1234");
    QCOMPARE(zone->text(), QString("123"));
    Click(win, "ButtEsc");

    NewDevice(w, 30, kTypeRValve, 0);
    PropertyWindow* valve = OpenRow(w, 30, "Таймера", 0, "TW_RValve");
    QVERIFY(valve);
    auto* filter = Widget<QLineEdit>(valve, "FiltrKM1");
    Retype(filter, "12345");
    QCOMPARE(filter->text(), QString("1234"));
    auto* open = Widget<QLineEdit>(valve, "TimeOpen");
    Retype(open, "2555");
    QCOMPARE(open->text(), QString("255"));
  }

  // Esc is Cancel, Enter is OK, and Alt with a letter of the window acts in it, although the
  // main window's menu has letters of its own while a property window has the focus.
  void keysOfAPropertyWindow() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    NewDevice(w, 5, kTypeVela, 1);
    std::vector<uint8_t>& im = w.bus().images.Pair(ImageSlotOf(kTypeVela), 5).current;
    Select(w, test::GroupNode(w, 5, "Шлейфы"));
    ElementListView* list = w.VisibleListView();
    DoubleClickRow(list, 0, false);
    PropertyWindow* win = Window(w, "TW_VELAv101");
    QVERIFY(win && win->isVisible());
    win->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(win));
    NoLetterTwice(win);
    const int flags = im[309];
    auto* autoPer = Widget<QCheckBox>(win, "AutoPer");
    QTest::mouseClick(autoPer, Qt::LeftButton);
    QTest::sendKeyEvent(QTest::Click, autoPer, Qt::Key(0x41F), QString::fromUtf8("п"), Qt::AltModifier);  // Alt+П
    QVERIFY(win->isVisible());
    QCOMPARE(int{im[309]}, flags ^ 0x08);  // stored by "&Применить"

    QTest::mouseClick(autoPer, Qt::LeftButton);
    QTest::keyClick(autoPer, Qt::Key_Escape);
    QVERIFY(!win->isVisible());
    QCOMPARE(int{im[309]}, flags ^ 0x08);  // Esc stored nothing

    DoubleClickRow(list, 0, false);
    QVERIFY(win->isVisible());
    win->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(win));
    const std::vector<uint8_t> beforeEnter = im;
    auto* delay = Widget<QLineEdit>(win, "TimeZadRele1");
    Type(delay, "7");
    QTest::keyClick(delay, Qt::Key_Return);
    QVERIFY(!win->isVisible());
    // Enter is OK: the delay stored, the window closed.
    std::vector<int> changed;
    for (std::size_t i = 0; i < im.size(); ++i)
      if (im[i] != beforeEnter[i]) changed.push_back(im[i]);
    QCOMPARE(changed, std::vector<int>{7});
  }

  // Opening an element of another device closes the window of the device before; a window of
  // the same class follows the new device.
  void anotherDeviceClosesTheWindowBefore() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    NewDevice(w, 5, kTypeVela, 1);
    NewDevice(w, 6, kTypeKima, 0);
    PropertyWindow* vela = OpenRow(w, 5, "Шлейфы", 0, "TW_VELAv101");
    QVERIFY(vela);

    PropertyWindow* kima = OpenRow(w, 6, "Шлейфы", 2, "TW_KIMAv100");
    QVERIFY(kima);
    QVERIFY(!vela->isVisible());
    QCOMPARE(kima->address(), uint8_t{6});

    // The device property command of the first device closes the second one's window too.
    Select(w, DeviceNode(w, 5));
    w.MenuPropertyModuleClick();
    QVERIFY(vela->isVisible());
    QVERIFY(!kima->isVisible());
  }

  // A window opens beside the list whose rows are clicked while it is open, keeps one size
  // whatever its page shows, and opens again where the person left it.
  void windowPlaceAndSize() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    NewDevice(w, 20, kTypeRFan, 0);
    NewDevice(w, 6, kTypeKima, 0);
    // A narrow main window at the screen's left edge leaves room right of its list.
    w.move(0, 0);
    w.resize(w.minimumSizeHint().width(), 480);
    Select(w, test::GroupNode(w, 20, "Таймера"));
    ElementListView* list = w.VisibleListView();
    DoubleClickRow(list, 0, false);
    PropertyWindow* fan = Window(w, "TW_RFan");
    QVERIFY(fan && fan->isVisible());
    const QRect rows(list->viewport()->mapToGlobal(QPoint(0, 0)), list->viewport()->size());
    QVERIFY2(!fan->frameGeometry().intersects(rows),
             qPrintable(QString("window at %1,%2 %3 wide, rows at %4,%5 %6 wide")
                            .arg(fan->frameGeometry().x()).arg(fan->frameGeometry().y())
                            .arg(fan->frameGeometry().width()).arg(rows.x()).arg(rows.y()).arg(rows.width())));
    Click(fan, "ButtEsc");

    // One size whatever the page shows; opened again where the person left it.
    w.resize(1000, 640);
    Select(w, test::GroupNode(w, 6, "Шлейфы"));
    list = w.VisibleListView();
    DoubleClickRow(list, 0, false);
    PropertyWindow* win = Window(w, "TW_KIMAv100");
    QVERIFY(win && win->isVisible());
    const QSize size = win->size();
    auto* type = Widget<QComboBox>(win, "TipShs");
    type->setFocus();
    QTest::keyClick(type, Qt::Key_Down);  // type 1: the dependence and its times show
    QTest::mouseClick(Widget<QCheckBox>(win, "VerificationShs"), Qt::LeftButton);
    QVERIFY(Widget<QLineEdit>(win, "TimeCancelledShs")->isVisible());
    QCOMPARE(win->size(), size);
    Screenshot(win, "four-line-components");
    Click(win, "ButtEsc");
    win->move(win->pos() + QPoint(-30, 20));
    const QPoint left = win->pos();
    DoubleClickRow(list, 1, false);
    QCOMPARE(win->pos(), left);
    QCOMPARE(win->size(), size);
    // The relay page (few controls) keeps the size too.
    Select(w, test::GroupNode(w, 6, "Выходы"));
    DoubleClickRow(w.VisibleListView(), 0, false);
    QCOMPARE(win->visiblePage(), QString("Rele"));
    QCOMPARE(win->size(), size);
  }

  void addressChangeMovesTheNode() {
    SimHarness sim({sim::MakeDevice(5, kTypeVela, 101, 0)});
    QVERIFY(!sim.port().empty());
    StartDirectory dir(Settings(sim.port()));
    TMainW w;
    ScriptedPrompt prompt(w);
    NewDevice(w, 5, kTypeVela, 1);
    w.bus().images.Pair(ImageSlotOf(kTypeVela), 5).current[237] = 42;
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
    QCOMPARE(int{w.bus().images.Pair(ImageSlotOf(kTypeVela), 9).current[237]}, 42);
    QCOMPARE(win->address(), uint8_t{9});
  }
};

QTEST_MAIN(DeviceWindowsTest)
#include "device_windows_test.moc"
