// The central unit's windows driven through the main window as a person would: select a list
// in the tree, press the tool buttons or double-click rows, change the controls, Apply, OK or
// Cancel, answer the questions; then the image bytes and the rows of the list.
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include "app/application.h"
#include "bus/nodes.h"
#include "bus/transfer.h"
#include "central/central_commands.h"
#include "central/editing.h"
#include "central/tw_areas.h"
#include "central/tw_group_zon.h"
#include "central/tw_level_pwd.h"
#include "central/tw_modules.h"
#include "central/tw_name_shs.h"
#include "central/tw_rele.h"
#include "central/tw_tips.h"
#include "central/tw_tune_rele.h"
#include "central/tw_tune_uart.h"
#include "central/tw_ulma_property.h"
#include "central/zone_editor.h"
#include "main_window_support.h"
#include "support/sim_harness.h"

using namespace vestrel;
using namespace vestrel::test;
using gui::EditorList;

namespace {

// Address the central unit is declared at in every test. It is also the device part of the unit's
// own keys, so Key(127, 2) = 127 * 256 + 2 = 32514 names the unit's second input in the loop
// lists.
constexpr int kUnit = 127;

// Packs a device address and an element number into the state value the editor lists carry, and
// SelectStates compares rows against it. For example Key(5, 3) = 5 * 256 + 3 = 1283; numbers must
// stay below 256 or they would run into the address part.
int Key(int address, int number) { return address * 256 + number; }

template <class T>
T* Find(QWidget* parent, const char* name) {
  // Searches children at any depth by object name, so nested windows such as the relay settings
  // window are found through their own pointer.
  T* found = parent->findChild<T*>(QString::fromLatin1(name));
  // A miss only warns and returns null. The warning names the widget, so a failure further on can
  // be traced back to the name that was not found.
  if (!found) qWarning("no %s", name);
  return found;
}

// Returns the central unit's current image by reference. Tests read bytes through it and also
// restore it in place with Image(w) = before.
std::vector<uint8_t>& Image(TMainW& w) { return w.bus().central.current; }

// The central unit with a new configuration and the given devices in its device list.
void NewUnit(TMainW& w, std::initializer_list<std::pair<int, int>> devices) {
  // QVERIFY in a void helper returns from the helper only; Qt still records the failure for the
  // running test.
  QVERIFY(Declare(w, kUnit, 0, 0));
  Select(w, DeviceNode(w, kUnit));
  // With the unit's node selected, "New" builds a fresh configuration for it, which the next line
  // checks is marked loaded.
  Action(w, "New")->trigger();
  QVERIFY(w.bus().modules[kUnit].ConfigLoaded);
  // Devices go straight into the image's device list: the byte at kDeviceList + address holds the
  // type. For example {5, 1} sets byte kDeviceList + 5 to 1. The windows then offer that device's
  // loops and relays.
  for (auto [address, type] : devices) Image(w)[central::kDeviceList + address] = static_cast<uint8_t>(type);
}

// The central unit declared (not read) and its property window opened from the tree's menu.
gui::TW_ULMA_Property* OpenUnitProperty(TMainW& w) {
  // Returns null instead of verifying, so the caller's own QVERIFY(ulma) reports the failure
  // inside the test.
  if (!Declare(w, kUnit, 0, 0)) return nullptr;
  Select(w, DeviceNode(w, kUnit));
  // Opened through the tree's menu action. The window pointer is then taken from the central
  // commands object, whether or not it became visible; callers check isVisible themselves.
  Action(w, "MenuPropertyModule")->trigger();
  return w.centralCommands().ulmaProperty();
}

void ShowList(TMainW& w, const char* group) {
  // GroupNode finds the unit's child node whose text is the list caption, such as "(03) Зоны".
  // Selecting it makes that list the main window's visible list view.
  QTreeWidgetItem* node = test::GroupNode(w, kUnit, QString::fromUtf8(group));
  QVERIFY(node);
  Select(w, node);
}

// A zone made with the core's zone rules, for the windows that need zones to work on.
int MakeZone(TMainW& w, int number, std::vector<int> loops, std::vector<int> relays = {}) {
  // Works on the image directly, without any window. The tests use the zones it makes as existing
  // data for the windows under test.
  central::ZoneEditor z(Image(w));
  // Free positions are handed out from the top. The first zone of a new configuration lands at 511
  // and the next at 510, as zoneNumbersAreCheckedBeforeAnythingIsStored checks.
  z.Open(central::FreeZonePosition(Image(w).data()), true);
  z.AttachLoops(loops);
  z.AttachRelays(relays);
  // Stores the given number with an empty name and type 0.
  z.Apply({number, "", 0});
  // The returned position is what the group, relay and delete tests pass as a row state and to the
  // image view's zone queries.
  return z.position();
}

// Clears first, so only rows whose state is one of the given values end up selected. A value with
// no matching row is ignored without notice.
void SelectStates(EditorList* list, std::initializer_list<int> states) {
  list->clearSelection();
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    for (int s : states)
      if (EditorList::StateOf(list->topLevelItem(i)) == s) list->topLevelItem(i)->setSelected(true);
}

// Exact match on column 0 only. It returns the first match, or null, which DoubleClick and the
// QVERIFY calls turn into a test failure.
QTreeWidgetItem* RowWithCaption(QTreeWidget* list, const QString& caption) {
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->text(0) == caption) return list->topLevelItem(i);
  return nullptr;
}

void DoubleClick(QTreeWidget* list, QTreeWidgetItem* item) {
  QVERIFY(item);
  // Scrolls first so that visualItemRect gives a point inside the viewport; a row outside it would
  // have an empty rectangle.
  list->scrollToItem(item);
  const QPoint p = list->visualItemRect(item).center();
  // A single click before the double click makes the row current and selected, the way a person's
  // first click does, before the double click opens the window.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, p);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, p);
}

// Key presses carrying the characters, as a keyboard of any layout sends them.
void Keys(QWidget* widget, const QString& text) {
  for (QChar ch : text) {
    // Key code 0 with the character as text: the widget receives the text alone, as from any
    // keyboard layout. Validators and live corrections of the line edits still apply to each
    // character.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &release);
  }
}

void TypeInto(QLineEdit* edit, const QString& text) {
  // Replaces the content: select all, then one Backspace empties the field before the characters
  // are sent. Each key passes through the field's checks, which is why "7x" ends as "7".
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  Keys(edit, text);
}

QStringList Captions(QTreeWidget* list) {
  QStringList out;
  for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(0);
  return out;
}

QStringList Cells(QTreeWidgetItem* row) {
  QStringList out;
  // A null row yields an empty list, so a missing row fails the comparison instead of being
  // dereferenced.
  for (int c = 0; row && c < row->columnCount(); ++c) out << row->text(c);
  return out;
}

std::vector<uint8_t> Bytes(const std::vector<uint8_t>& image, int at, int count) {
  // Copies count bytes starting at at. The caller keeps at + count within the image.
  return {image.begin() + at, image.begin() + at + count};
}

}  // namespace

// Every slot builds its own StartDirectory and main window, so no test depends on what another one
// left behind.
class CentralWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  // Walks the zone window through all three pages and the relay settings window, then checks that
  // Apply stores everything and that Cancel afterwards drops later edits.
  void zoneWindowAttachesLoopsAndRelaysAndStoresThemOnApply() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    // Waits for the window to be exposed so that the visibility checks on the windows that follow
    // hold.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    NewUnit(w, {{5, 1}, {9, 3}});
    ShowList(w, "(03) Зоны");
    ElementListView* list = w.VisibleListView();
    // A new configuration already has one row, the system zone "Неисправность ИП".
    QCOMPARE(RowCaptions(list), QStringList{"Неисправность ИП"});

    Action(w, "ToolButtonAdd")->trigger();
    gui::TW_Areas* areas = w.centralCommands().areas();
    QVERIFY(areas->isVisible());
    QVERIFY(areas->windowFlags() & Qt::WindowStaysOnTopHint);
    // A new zone is proposed at position 511 with number 1. Its register is 16385 = 16384 + 1, the
    // same pattern as group 4's 16388 = 16384 + 4 in groupWindowCollectsZonesNoOtherGroupHolds.
    QCOMPARE(Find<QLineEdit>(areas, "IndexZon")->text(), QString("511"));
    QCOMPARE(Find<QLineEdit>(areas, "NumZon")->text(), QString("1"));
    QCOMPARE(Find<QLineEdit>(areas, "RegisterZon")->text(), QString("16385"));
    // Keys rather than TypeInto, since a new zone's name field starts empty.
    Keys(Find<QLineEdit>(areas, "NameZon"), QString::fromUtf8("Склад"));
    Find<QComboBox>(areas, "ZonTip")->setCurrentIndex(1);

    areas->pages()->setCurrentIndex(1);
    auto* freeLoops = Find<EditorList>(areas, "ListShsFree");
    QCOMPARE(freeLoops->topLevelItemCount(), 23);  // the module's 20 loops and the unit's 3 inputs
    // Picks loops 1, 2, 3 and 7 of device 5 and the unit's input 2. Moving these five leaves 23 -
    // 5 = 18 free rows.
    SelectStates(freeLoops, {Key(5, 1), Key(5, 2), Key(5, 3), Key(5, 7), Key(127, 2)});
    Find<QPushButton>(areas, "ButtAddShs")->click();
    auto* loops = Find<EditorList>(areas, "ListShsZon");
    QCOMPARE(Captions(loops).size(), 5);
    QCOMPARE(freeLoops->topLevelItemCount(), 18);
    // The unit's input 2 arrives with a description and a third column value of 4, unlike a plain
    // device loop.
    QCOMPARE(Cells(RowWithCaption(loops, QString::fromUtf8("Прибор: 127 Шлейф: 002"))),
             (QStringList{QString::fromUtf8("Прибор: 127 Шлейф: 002"), QString::fromUtf8("Двери шкафа"), "4"}));

    areas->pages()->setCurrentIndex(2);
    SelectStates(Find<EditorList>(areas, "ListReleFree"), {Key(9, 2)});
    Find<QPushButton>(areas, "ButtAddRele")->click();
    auto* relays = Find<EditorList>(areas, "ListReleZon");
    QCOMPARE(relays->topLevelItemCount(), 1);
    // A newly attached relay shows the default settings: program 1 and time 30, followed by the
    // remaining columns.
    QCOMPARE(Cells(relays->topLevelItem(0)),
             (QStringList{QString::fromUtf8("Прибор: 009 Реле: 002"), "1", "30", "0", "0", "2", "0"}));

    // The relay settings window, opened by a double click on the relay.
    DoubleClick(relays, relays->topLevelItem(0));
    // The relay settings window belongs to the zone window, not to the main window's central
    // commands.
    gui::TW_TuneRele* tune = areas->tuneRele();
    QVERIFY(tune->isVisible());
    // A relay register is address * 128 + relay number, so device 9 relay 2 gives 1154.
    QCOMPARE(Find<QLineEdit>(tune, "RegisterRele")->text(), QString::number(9 * 128 + 2));
    Find<QComboBox>(tune, "NumProgRele")->setCurrentIndex(2);  // "3 - ..."
    TypeInto(Find<QLineEdit>(tune, "TimeUprRele"), "45");
    Find<QPushButton>(tune, "ButtOk")->click();
    QVERIFY(!tune->isVisible());
    QCOMPARE(relays->topLevelItem(0)->text(1), QString("3"));
    QCOMPARE(relays->topLevelItem(0)->text(2), QString("45"));
    // The image is untouched until now: only the window's lists have changed so far.
    QCOMPARE(central::LoopEntriesInUse(Image(w).data()), 0);  // nothing before Apply

    // ButtSet is Apply: it stores the zone and the window stays open for more edits.
    Find<QPushButton>(areas, "ButtSet")->click();
    QVERIFY(areas->isVisible());
    QCOMPARE(RowCaptions(list), (QStringList{QString::fromUtf8("Зона: 001 (Склад)"), QString::fromUtf8("Неисправность ИП")}));
    // Loop numbers of one device are compressed into ranges, so loops 1, 2, 3 and 7 read "1 - 3,
    // 7".
    QCOMPARE(Cells(list->topLevelItem(0)),
             (QStringList{QString::fromUtf8("Зона: 001 (Склад)"), QString::fromUtf8("Технологическая"),
                          "005(1 - 3, 7), 127(2)"}));
    QVERIFY(list->topLevelItem(0)->isSelected());
    const central::ConstImageView v(Image(w).data());
    QCOMPARE(v.ZoneNumber(511), 1);
    QCOMPARE(v.ZoneType(511), uint8_t{1});
    QCOMPARE(central::NameText(v.ZoneName(511)), std::string("Склад"));
    QCOMPARE(central::LoopEntriesInUse(Image(w).data()), 5);
    // A relay record holds seven bytes: program 3, device 9, relay 2, two zero bytes, then the
    // time low byte first. The time is stored as eight times the shown value: 45 * 8 = 360.
    QCOMPARE(Bytes(Image(w), central::kRelayRecords, 7), (std::vector<uint8_t>{3, 9, 2, 0, 0, 360 & 0xFF, 360 >> 8}));
    // Relay record 0's zone bitmap gets the bit of position 511, the zone just applied.
    QVERIFY(central::TestBit(v.RelayZones(0), 511));

    // Cancel drops what was changed after Apply.
    const std::vector<uint8_t> applied = Image(w);
    // Removes every attached loop in the window only, so that Cancel has an unapplied change to
    // drop.
    areas->pages()->setCurrentIndex(1);
    loops->selectAll();
    Find<QPushButton>(areas, "ButtDelShs")->click();
    QCOMPARE(loops->topLevelItemCount(), 0);
    Find<QPushButton>(areas, "ButtEsc")->click();
    QVERIFY(!areas->isVisible());
    // Cancel after Apply leaves the image exactly as Apply stored it.
    QVERIFY(Image(w) == applied);
    // No question was asked anywhere in the sequence; an unexpected prompt would show up in asked.
    QVERIFY(prompt.asked.empty());
  }

  void zoneNumbersAreCheckedBeforeAnythingIsStored() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    // Zone 1 made directly at 511 makes the window propose number 2 at position 510.
    NewUnit(w, {{5, 1}});
    MakeZone(w, 1, {});
    ShowList(w, "(03) Зоны");
    Action(w, "ToolButtonAdd")->trigger();
    gui::TW_Areas* areas = w.centralCommands().areas();
    auto* number = Find<QLineEdit>(areas, "NumZon");
    QCOMPARE(number->text(), QString("2"));
    QCOMPARE(Find<QLineEdit>(areas, "IndexZon")->text(), QString("510"));
    const std::vector<uint8_t> before = Image(w);

    // A value out of range is corrected first and nothing is stored.
    TypeInto(number, "0");
    // The out-of-range 0 is corrected to 1 when Apply is pressed, and that press stores nothing.
    Find<QPushButton>(areas, "ButtSet")->click();
    QCOMPARE(number->text(), QString("1"));
    QVERIFY(Image(w) == before);
    // Taken by the zone at 511: refused with the message, the window stays.
    Find<QPushButton>(areas, "ButtOk")->click();
    QCOMPARE(prompt.Texts(), std::vector<std::string>{"Такая зона уже существует!"});
    QVERIFY(areas->isVisible());
    QVERIFY(Image(w) == before);
    // Letters never reach the field.
    TypeInto(number, "7x");
    QCOMPARE(number->text(), QString("7"));
    Find<QPushButton>(areas, "ButtOk")->click();
    QVERIFY(!areas->isVisible());
    // Number 7 is stored at the proposed position 510.
    QCOMPARE(central::ConstImageView(Image(w).data()).ZoneNumber(510), 7);
    // Three rows: zone 1, zone 7 and the system zone.
    QCOMPARE(RowCaptions(w.VisibleListView()).size(), 3);
  }

  void theLoopDescriptionGoesWithTheZoneWindow() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    NewUnit(w, {{20, 20}});
    // The zone holds loop 9 of device 20, whose row shows a description before any edit.
    const int zone = MakeZone(w, 3, {Key(20, 9)});
    ShowList(w, "(03) Зоны");
    const std::vector<uint8_t> before = Image(w);
    ElementListView* list = w.VisibleListView();
    DoubleClick(list, RowWithCaption(list, QString::fromUtf8("Зона: 003")));
    gui::TW_Areas* areas = w.centralCommands().areas();
    QVERIFY(areas->isVisible());
    // Opening an existing row fills the index field with the zone's position, the value MakeZone
    // returned.
    QCOMPARE(Find<QLineEdit>(areas, "IndexZon")->text(), QString::number(zone));
    areas->pages()->setCurrentIndex(1);
    auto* loops = Find<EditorList>(areas, "ListShsZon");
    QCOMPARE(loops->topLevelItem(0)->text(1), QString::fromUtf8("КМ1(вент)"));

    DoubleClick(loops, loops->topLevelItem(0));
    gui::TW_NameShs* name = areas->nameShs();
    QVERIFY(name->isVisible());
    QVERIFY(name->isEnabled());
    // A loop register is 0x8000 + address * 256 + loop, here 32768 + 5120 + 9 = 37897.
    QCOMPARE(Find<QLineEdit>(name, "RegisterShs")->text(), QString::number(0x8000 + 20 * 256 + 9));
    QCOMPARE(Find<QComboBox>(name, "ShsTip")->currentIndex(), 1);
    TypeInto(Find<QLineEdit>(name, "NameShs"), QString::fromUtf8("Вентилятор 1"));
    Find<QComboBox>(name, "ShsTip")->setCurrentIndex(0);
    // Apply in the description window writes the text into the zone window's row and keeps the
    // description window open.
    Find<QPushButton>(name, "ButtSet")->click();
    QVERIFY(name->isVisible());
    QCOMPARE(loops->topLevelItem(0)->text(1), QString::fromUtf8("Вентилятор 1"));
    // Ctrl+Enter stores and closes.
    TypeInto(Find<QLineEdit>(name, "NameShs"), QString::fromUtf8("Вентилятор 2"));
    // The shortcut goes to the name field, the widget that has focus while a person types.
    QTest::keyClick(Find<QLineEdit>(name, "NameShs"), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(!name->isVisible());
    QCOMPARE(loops->topLevelItem(0)->text(1), QString::fromUtf8("Вентилятор 2"));

    // Cancel of the zone window leaves the image as it was, and takes the description window
    // along when it is open.
    DoubleClick(loops, loops->topLevelItem(0));
    QVERIFY(name->isVisible());
    // Closing the zone window also closes the open description window. Its edits had reached only
    // the zone window's rows, so the image stays as it was.
    Find<QPushButton>(areas, "ButtEsc")->click();
    QVERIFY(!name->isVisible());
    QVERIFY(Image(w) == before);

    // Apply stores name and kind.
    DoubleClick(list, RowWithCaption(list, QString::fromUtf8("Зона: 003")));
    // The description window is opened afresh, and OK in both windows is what reaches the image.
    areas->pages()->setCurrentIndex(1);
    DoubleClick(loops, loops->topLevelItem(0));
    TypeInto(Find<QLineEdit>(name, "NameShs"), QString::fromUtf8("Вентилятор 3"));
    Find<QComboBox>(name, "ShsTip")->setCurrentIndex(0);
    Find<QPushButton>(name, "ButtOk")->click();
    Find<QPushButton>(areas, "ButtOk")->click();
    // The loop's name lands in loop record 0, the only loop entry in use in this configuration.
    QCOMPARE(central::NameText(central::ConstImageView(Image(w).data()).LoopName(0)), std::string("Вентилятор 3"));
    QCOMPARE(Image(w)[central::kLoopKind], uint8_t{0});
  }

  // Each opening of the zone window starts its lists at the top with nothing selected; the
  // attached loops' columns fit their descriptions; the description window opens beside the
  // zone window.
  void zoneWindowStartsAfreshEachTime() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    // Two 20-loop devices give the free list more rows than it shows, so it can scroll.
    NewUnit(w, {{5, 1}, {6, 1}});
    MakeZone(w, 3, {Key(5, 9)});
    MakeZone(w, 4, {Key(5, 10)});
    ShowList(w, "(03) Зоны");
    ElementListView* list = w.VisibleListView();
    DoubleClick(list, RowWithCaption(list, QString::fromUtf8("Зона: 003")));
    gui::TW_Areas* areas = w.centralCommands().areas();
    QVERIFY(areas->isVisible());
    areas->pages()->setCurrentIndex(1);
    auto* freeLoops = Find<EditorList>(areas, "ListShsFree");
    auto* loops = Find<EditorList>(areas, "ListShsZon");
    // The page is laid out once the list of free loops has its rows placed and more of them
    // than it shows.
    QTRY_VERIFY(freeLoops->isVisible() && freeLoops->verticalScrollBar()->maximum() > 0);
    // Scrolling to the bottom and selecting the last row leaves a state that the second opening
    // must not bring back.
    freeLoops->scrollToBottom();
    QTreeWidgetItem* last = freeLoops->topLevelItem(freeLoops->topLevelItemCount() - 1);
    QTest::mouseClick(freeLoops->viewport(), Qt::LeftButton, {}, freeLoops->visualItemRect(last).center());
    QVERIFY(last->isSelected());
    QVERIFY(freeLoops->verticalScrollBar()->value() > 0);

    // The description window: beside the zone window, not over the described row.
    DoubleClick(loops, loops->topLevelItem(0));
    gui::TW_NameShs* name = areas->nameShs();
    QVERIFY(name->isVisible());
    // The described row's rectangle is in global coordinates, the same frame as the description
    // window's frameGeometry.
    const QRect row(loops->viewport()->mapToGlobal(loops->visualItemRect(loops->topLevelItem(0)).topLeft()),
                    loops->visualItemRect(loops->topLevelItem(0)).size());
    QVERIFY(!name->frameGeometry().intersects(row));
    const QString description = QString::fromUtf8("Вентилятор подп.");
    TypeInto(Find<QLineEdit>(name, "NameShs"), description);
    Find<QPushButton>(name, "ButtOk")->click();
    QCOMPARE(loops->topLevelItem(0)->text(1), description);
    // Column 1 is at least as wide as the new text, so the description is not cut off.
    QVERIFY(loops->columnWidth(1) >= loops->fontMetrics().horizontalAdvance(description));
    // Alt with the letter of "&Применить" stores the zone, Esc closes the window.
    QTest::sendKeyEvent(QTest::Click, freeLoops, Qt::Key(0x41F), QString::fromUtf8("п"), Qt::AltModifier);
    QCOMPARE(central::NameText(central::ConstImageView(Image(w).data()).LoopName(0)), std::string("Вентилятор подп."));
    QVERIFY(areas->isVisible());
    // Escape on a list inside the window closes the whole window.
    QTest::keyClick(freeLoops, Qt::Key_Escape);
    QVERIFY(!areas->isVisible());

    // Opens a different zone, so nothing about zone 3's rows can explain a selection or scroll
    // position that comes back.
    DoubleClick(list, RowWithCaption(list, QString::fromUtf8("Зона: 004")));
    QVERIFY(areas->isVisible());
    areas->pages()->setCurrentIndex(1);
    QTRY_VERIFY(freeLoops->isVisible() && freeLoops->verticalScrollBar()->maximum() > 0);
    // What follows checks that nothing of the last opening comes back, a selection or a scroll
    // position restored late: a short bounded wait gives such a restore its chance.
    QTest::qWait(50);
    for (EditorList* l : {freeLoops, loops}) {
      QVERIFY2(l->selectedItems().isEmpty(), qPrintable(l->objectName()));
      QVERIFY2(!l->currentItem(), qPrintable(l->objectName()));
      QCOMPARE(l->verticalScrollBar()->value(), 0);
    }
    // Only when the variable names a directory, a picture of the second opening is saved there.
    if (const QByteArray shots = qgetenv("VESTREL_SCREENSHOTS"); !shots.isEmpty()) {
      QVERIFY(QTest::qWaitForWindowExposed(areas));
      QCoreApplication::processEvents();  // the layouts and repaints the showing asked for
      areas->grab().save(QString::fromLocal8Bit(shots) + "/zone-window-second-opening.png");
    }
    // A click lands on the row it aims at.
    QTreeWidgetItem* first = freeLoops->topLevelItem(0);
    // The clicked point must select exactly the first row, which holds only if the row positions
    // match the scroll position reset above.
    QTest::mouseClick(freeLoops->viewport(), Qt::LeftButton, {}, freeLoops->visualItemRect(first).center());
    QCOMPARE(freeLoops->selectedItems(), QList<QTreeWidgetItem*>{first});
  }

  // A window stores only what the person set: every window of the unit's six lists, opened
  // on each row and stored with Apply (and OK where there is no Apply) without an edit,
  // leaves the image byte for byte as it was.
  void everyCentralWindowKeepsAnUneditedImage() {
    // Opens the window of each row of all six lists and stores without edits; every changed byte
    // is reported per row.
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w, false);  // a question is answered No
    w.show();
    // Three devices of three types, so the device, relay and type lists have rows of more than one
    // kind.
    NewUnit(w, {{5, 1}, {9, 3}, {20, 20}});
    MakeZone(w, 3, {Key(5, 9), Key(5, 10)}, {});
    const int zone = MakeZone(w, 4, {Key(20, 9)});
    // A group of zone 4, made in its window.
    ShowList(w, "(04) Группы зон");
    Action(w, "ToolButtonAdd")->trigger();
    // A group of zone 4 gives the group list a row to open.
    gui::TW_GroupZon* groupWindow = w.centralCommands().groupZon();
    SelectStates(Find<EditorList>(groupWindow, "ListZonsFree"), {zone});
    Find<QPushButton>(groupWindow, "ButtAddZons")->click();
    groupWindow->buttOk()->click();
    QCOMPARE(w.VisibleListView()->topLevelItemCount(), 1);
    QStringList failures;
    // The captions must match the tree's node texts exactly, or ShowList fails.
    for (const char* group : {"(01) Типы приборов", "(02) Приборы", "(03) Зоны", "(04) Группы зон", "(05) Реле",
                              "(06) Пароли"}) {
      ShowList(w, group);
      // (Filling the zone list names the system zone in the image: that is the list's doing.)
      const std::vector<uint8_t> before = Image(w);
      ElementListView* list = w.VisibleListView();
      int opened = 0;
      // At most the first 12 rows per list, which keeps long lists such as the device types
      // bounded.
      for (int i = 0; i < std::min(list->topLevelItemCount(), 12); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        // The row becomes both current and the only selected one, the state the Edit action reads.
        list->clearSelection();
        list->setCurrentItem(item);
        item->setSelected(true);
        const QString what = QString::fromUtf8(group) + " " + item->text(0);
        Action(w, "ToolButtonEdit")->trigger();
        // Every visible central tool window is handled, including a second window if the edit
        // opened more than one.
        for (gui::CentralToolWindow* win : w.findChildren<gui::CentralToolWindow*>()) {
          if (!win->isVisible()) continue;
          ++opened;
          // Apply is preferred. OK is used where Apply is hidden, and when neither is visible the
          // window is only closed.
          QPushButton* store = win->buttSet()->isVisible() ? win->buttSet() : win->buttOk();
          if (store->isVisible()) store->click();
          // Apply leaves a window open, and a refused OK can too, so Esc closes whatever is still
          // showing.
          if (win->isVisible()) win->buttEsc()->click();
        }
        // Lists up to six changed bytes, then restores the image so the next row is checked
        // against the same bytes.
        if (Image(w) != before) {
          QString d;
          for (std::size_t b = 0, shown = 0; b < before.size() && shown < 6; ++b)
            if (Image(w)[b] != before[b]) {
              d += QString(" [%1] %2->%3").arg(b).arg(before[b]).arg(Image(w)[b]);
              ++shown;
            }
          failures << what + d;
          Image(w) = before;
        }
      }
      // Each list must have opened at least one window; otherwise the loop would pass without
      // checking anything.
      QVERIFY2(opened > 0, group);
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(", ")));
  }

  void deletingZonesAsksAndSelectsTheNextRow() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    NewUnit(w, {{5, 1}, {9, 3}});
    // Both zones hold relay 1 of device 9, so deleting one zone must keep the relay for the other.
    const int a = MakeZone(w, 1, {Key(5, 1)}, {Key(9, 1)});
    const int b = MakeZone(w, 2, {Key(5, 2)}, {Key(9, 1)});
    ShowList(w, "(03) Зоны");
    ElementListView* list = w.VisibleListView();
    QCOMPARE(RowCaptions(list).size(), 3);
    list->setCurrentItem(RowWithCaption(list, QString::fromUtf8("Зона: 002")));

    // The first deletion is answered No and must change neither the rows nor the image.
    prompt.answers = {false};
    Action(w, "ToolButtonDelete")->trigger();
    QCOMPARE(prompt.asked.back().caption, std::string("Удаление элемента"));
    QCOMPARE(prompt.asked.back().text, std::string("Вы действительно хотите удалить элемент?"));
    QCOMPARE(RowCaptions(list).size(), 3);
    QCOMPARE(central::ConstImageView(Image(w).data()).ZoneNumber(b), 2);

    prompt.answers = {true};
    Action(w, "ToolButtonDelete")->trigger();
    QCOMPARE(RowCaptions(list), (QStringList{QString::fromUtf8("Зона: 001"), QString::fromUtf8("Неисправность ИП")}));
    // After the deletion the row that took the deleted row's place becomes current and selected.
    QCOMPARE(list->currentItem()->text(0), QString::fromUtf8("Неисправность ИП"));
    QVERIFY(list->currentItem()->isSelected());
    // The relay stays for the other zone; the deleted zone's loop is free again.
    const central::ConstImageView v(Image(w).data());
    // Relay entry 0 is still found for device 9 relay 1.
    QCOMPARE(central::FindRelayEntry(Image(w).data(), 9, 1), 0);
    QVERIFY(!central::TestBit(v.RelayZones(0), b));
    QVERIFY(central::TestBit(v.RelayZones(0), a));
    // Only zone 1's loop is still in use.
    QCOMPARE(central::LoopEntriesInUse(Image(w).data()), 1);

    // The system zone is never deleted; an open zone window follows the selection.
    Action(w, "ToolButtonEdit")->trigger();
    gui::TW_Areas* areas = w.centralCommands().areas();
    QVERIFY(areas->isVisible());
    // The system zone opens at position 0 with its first tab hidden.
    QCOMPARE(Find<QLineEdit>(areas, "IndexZon")->text(), QString("0"));
    QVERIFY(!areas->pages()->isTabVisible(0));
    // Deleting with the system zone current leaves both rows in place.
    Action(w, "ToolButtonDelete")->trigger();
    QCOMPARE(RowCaptions(list).size(), 2);
    // A double click moves the open zone window to zone 1, and its first tab shows again.
    DoubleClick(list, list->topLevelItem(0));
    QCOMPARE(Find<QLineEdit>(areas, "IndexZon")->text(), QString::number(a));
    QVERIFY(areas->pages()->isTabVisible(0));
    Action(w, "ToolButtonDelete")->trigger();
    // With its last zone gone, the relay entry is freed as well.
    QCOMPARE(central::RelayEntriesInUse(Image(w).data()), 0);
    // The window now shows the row that took the place of the deleted one.
    QCOMPARE(Find<QLineEdit>(areas, "IndexZon")->text(), QString("0"));
  }

  void groupWindowCollectsZonesNoOtherGroupHolds() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    NewUnit(w, {});
    // Three zones with numbers 1 to 3 and no loops.
    const int z1 = MakeZone(w, 1, {}), z2 = MakeZone(w, 2, {}), z3 = MakeZone(w, 3, {});
    ShowList(w, "(04) Группы зон");
    ElementListView* list = w.VisibleListView();
    QCOMPARE(list->topLevelItemCount(), 0);
    Action(w, "ToolButtonAdd")->trigger();
    gui::TW_GroupZon* group = w.centralCommands().groupZon();
    QVERIFY(group->isVisible());
    // A new group is proposed at index 127 with number 4, past the three zone numbers, and
    // register 16388.
    QCOMPARE(Find<QLineEdit>(group, "IndexGroup")->text(), QString("127"));
    QCOMPARE(Find<QLineEdit>(group, "NumGroup")->text(), QString("4"));
    QCOMPARE(Find<QLineEdit>(group, "RegisterGroup")->text(), QString("16388"));
    TypeInto(Find<QLineEdit>(group, "NameGroup"), QString::fromUtf8("Корпус А"));
    auto* free = Find<EditorList>(group, "ListZonsFree");
    QCOMPARE(free->topLevelItemCount(), 3);
    SelectStates(free, {z1, z2});
    Find<QPushButton>(group, "ButtAddZons")->click();
    QCOMPARE(Find<EditorList>(group, "ListZonsGroup")->topLevelItemCount(), 2);
    Find<QPushButton>(group, "ButtOk")->click();
    QVERIFY(!group->isVisible());
    // The group's zones are shown as a range of zone numbers, "001 - 002".
    QCOMPARE(Cells(list->topLevelItem(0)), (QStringList{QString::fromUtf8("Группа: 004 (Корпус А)"), "001 - 002"}));
    const central::ConstImageView v(Image(w).data());
    QCOMPARE(v.GroupNumber(127), 4);
    QVERIFY(central::TestBit(v.GroupZones(127), z1));
    QVERIFY(!central::TestBit(v.GroupZones(127), z3));

    // A second group is offered only the zone left, and cannot take a zone's number.
    Action(w, "ToolButtonAdd")->trigger();
    // A second group is proposed at 126. Zones 1 and 2 are already held by the first group, so
    // only zone 3 is free.
    QCOMPARE(Find<QLineEdit>(group, "IndexGroup")->text(), QString("126"));
    QCOMPARE(free->topLevelItemCount(), 1);
    QCOMPARE(EditorList::StateOf(free->topLevelItem(0)), z3);
    TypeInto(Find<QLineEdit>(group, "NumGroup"), "3");
    Find<QPushButton>(group, "ButtSet")->click();
    // Number 3 belongs to a zone, so Apply is refused with this message and no row is added.
    QCOMPARE(prompt.Texts(), std::vector<std::string>{"Существует такая зона!"});
    QCOMPARE(list->topLevelItemCount(), 1);
    Find<QPushButton>(group, "ButtEsc")->click();

    // Deleting the only group leaves no row to follow: the group window closes.
    list->setCurrentItem(list->topLevelItem(0));
    Action(w, "ToolButtonEdit")->trigger();
    QVERIFY(group->isVisible());
    prompt.answers = {true};
    // Deletes the only group while its window is open.
    Action(w, "ToolButtonDelete")->trigger();
    QCOMPARE(list->topLevelItemCount(), 0);
    QVERIFY(!group->isVisible());
    // v still reads the live image buffer, so it sees the cleared group number.
    QCOMPARE(v.GroupNumber(127), 0);
  }

  void typesAndDevicesWithTheirCascades() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    NewUnit(w, {});
    ShowList(w, "(01) Типы приборов");
    ElementListView* list = w.VisibleListView();
    // Remembers the number of catalogue rows, which later shows that the user type's row came and
    // went.
    const int catalogueRows = list->topLevelItemCount();
    Action(w, "ToolButtonAdd")->trigger();
    gui::TW_Tips* tips = w.centralCommands().tips();
    QVERIFY(tips->isVisible());
    // A new user type is proposed under the name shown, and its loop count can be edited.
    QCOMPARE(Find<QLineEdit>(tips, "Name")->text(), QString("User tip #32"));
    QVERIFY(Find<QLineEdit>(tips, "NumShs")->isEnabled());
    TypeInto(Find<QLineEdit>(tips, "NumShs"), "4");
    TypeInto(Find<QLineEdit>(tips, "NumRele"), "2");
    Find<QPushButton>(tips, "ButtOk")->click();
    QVERIFY(!tips->isVisible());
    QCOMPARE(list->topLevelItemCount(), catalogueRows + 1);
    QVERIFY(RowWithCaption(list, "32 User tip #32"));
    // The loop count of type 32 is stored at kTypeLoops + 32.
    QCOMPARE(Image(w)[central::kTypeLoops + 32], uint8_t{4});
    // A catalogue type's counts cannot be changed.
    DoubleClick(list, RowWithCaption(list, QString::fromUtf8("(01) Ралеф-ВЕЛА")));
    QVERIFY(tips->isVisible());
    // For a catalogue type the loop count field is disabled.
    QVERIFY(!Find<QLineEdit>(tips, "NumShs")->isEnabled());
    Find<QPushButton>(tips, "ButtEsc")->click();

    ShowList(w, "(02) Приборы");
    list = w.VisibleListView();
    Action(w, "ToolButtonAdd")->trigger();
    gui::TW_Modules* modules = w.centralCommands().modules();
    QVERIFY(modules->isVisible());
    // The device window proposes address 1 and 20 loops before a type is chosen.
    QCOMPARE(Find<QLineEdit>(modules, "AddressModule")->text(), QString("1"));
    QCOMPARE(Find<QLineEdit>(modules, "NumShs")->text(), QString("20"));
    auto* tip = Find<QComboBox>(modules, "Tip");
    QCOMPARE(tip->itemText(tip->count() - 1), QString("User tip #32"));
    tip->setCurrentIndex(tip->count() - 1);
    // setCurrentIndex does not emit activated, which Qt sends only for a person's choice, so the
    // signal is emitted by hand to make the window react.
    emit tip->activated(tip->count() - 1);
    QCOMPARE(Find<QLineEdit>(modules, "NumShs")->text(), QString("4"));
    TypeInto(Find<QLineEdit>(modules, "AddressModule"), "5");
    Find<QPushButton>(modules, "ButtOk")->click();
    QCOMPARE(RowCaptions(list), QStringList{QString::fromUtf8("Адрес: 005 Тип: User tip #32")});
    // The zone holds loop 3 and relay 2 of device 5, so that moving the device has something to
    // carry along.
    const int zone = MakeZone(w, 1, {Key(5, 3)}, {Key(5, 2)});

    // Moving the device to 9 takes its loop and relay along; the row follows the device.
    DoubleClick(list, list->topLevelItem(0));
    TypeInto(Find<QLineEdit>(modules, "AddressModule"), "9");
    Find<QPushButton>(modules, "ButtSet")->click();
    QCOMPARE(RowCaptions(list), QStringList{QString::fromUtf8("Адрес: 009 Тип: User tip #32")});
    // The row's state follows the new address, 9.
    QCOMPARE(list->topLevelItem(0)->data(0, gui::kStateRole).toInt(), 9);
    QCOMPARE(lists::ZoneLoopsText(Image(w).data(), zone), std::string("009(3)"));
    QCOMPARE(central::FindRelayEntry(Image(w).data(), 9, 2), 0);
    Find<QPushButton>(modules, "ButtEsc")->click();

    // Deleting the user type deletes its device, its loop and its relay.
    ShowList(w, "(01) Типы приборов");
    list = w.VisibleListView();
    list->setCurrentItem(RowWithCaption(list, QString::fromUtf8("(32) User tip #32")));
    prompt.answers = {true};
    // Deleting the user type removes the device at 9 along with the loop and relay the zone held.
    Action(w, "ToolButtonDelete")->trigger();
    QCOMPARE(list->topLevelItemCount(), catalogueRows);
    QCOMPARE(Image(w)[central::kDeviceList + 9], uint8_t{0});
    QCOMPARE(central::LoopEntriesInUse(Image(w).data()), 0);
    QCOMPARE(central::RelayEntriesInUse(Image(w).data()), 0);
    // A catalogue type stays after the question.
    list->setCurrentItem(list->topLevelItem(0));
    prompt.answers = {true};
    // A catalogue type is asked about but stays, so the row count is unchanged.
    Action(w, "ToolButtonDelete")->trigger();
    QCOMPARE(list->topLevelItemCount(), catalogueRows);
  }

  void relayWindowSetsTheRelayForAllItsZonesAndFreesIt() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    NewUnit(w, {{9, 3}});
    // Zones 1 and 2 are offered to the relay together with the system zone #000.
    const int a = MakeZone(w, 1, {});
    MakeZone(w, 2, {});
    ShowList(w, "(05) Реле");
    ElementListView* list = w.VisibleListView();
    QCOMPARE(list->topLevelItemCount(), 6);
    DoubleClick(list, RowWithCaption(list, QString::fromUtf8("Прибор: 009 Реле: 002")));
    gui::TW_Rele* rele = w.centralCommands().rele();
    QVERIFY(rele->isVisible());
    QCOMPARE(Find<QLineEdit>(rele, "IndexRele")->text(), QString("0"));
    QCOMPARE(Find<QLineEdit>(rele, "RegisterRele")->text(), QString::number(9 * 128 + 2));
    // A free relay opens on the row meaning no program, with time 30.
    QCOMPARE(Find<QComboBox>(rele, "NumProgRele")->currentIndex(), central::kNoProgramRow);
    QCOMPARE(Find<QLineEdit>(rele, "TimeUprRele")->text(), QString("30"));
    auto* free = Find<EditorList>(rele, "ListZonFree");
    QCOMPARE(Captions(free), (QStringList{"#000", "#001", "#002"}));
    // State 0 is the system zone, added together with zone 1.
    SelectStates(free, {a, 0});
    Find<QPushButton>(rele, "ButtAddZon")->click();
    Find<QComboBox>(rele, "NumProgRele")->setCurrentIndex(0);
    // The arrows of the control time stop at its maximum.
    TypeInto(Find<QLineEdit>(rele, "TimeUprRele"), "8190");
    // Up three times from 8190 stops at 8191.
    for (int i = 0; i < 3; ++i) Find<QWidget>(rele, "UpDownTimeUprRele")->findChild<QToolButton*>("up")->click();
    QCOMPARE(Find<QLineEdit>(rele, "TimeUprRele")->text(), QString("8191"));
    Find<QPushButton>(rele, "ButtOk")->click();
    QVERIFY(!rele->isVisible());
    QTreeWidgetItem* row = RowWithCaption(list, QString::fromUtf8("Прибор: 009 Реле: 002 (1/8191/0)"));
    QVERIFY(row);
    QCOMPARE(row->text(1), QString("001, 000"));
    // Program row 0 is stored as 1, just as row 2 was stored as 3 in the zone window test. The
    // time 8191 * 8 = 65528 = 0xFFF8 is stored low byte first.
    QCOMPARE(Bytes(Image(w), central::kRelayRecords, 7), (std::vector<uint8_t>{1, 9, 2, 0, 0, 0xF8, 0xFF}));

    // Without zones OK asks to free the relay: No keeps it, Yes frees it. The window opens on
    // its first page whichever page it was closed on.
    rele->pages()->setCurrentIndex(1);
    Find<QPushButton>(rele, "ButtEsc")->click();
    DoubleClick(list, row);
    // The window reopens on page 0 even though it was closed on page 1.
    QCOMPARE(rele->pages()->currentIndex(), 0);
    Find<EditorList>(rele, "ListZonRele")->selectAll();
    Find<QPushButton>(rele, "ButtDelZon")->click();
    prompt.answers = {false};
    // OK with no zones asks first. The No answer keeps the window open and the relay entry in use.
    Find<QPushButton>(rele, "ButtOk")->click();
    QCOMPARE(prompt.Texts().back(), std::string("Вы хотите освободить реле?"));
    QVERIFY(rele->isVisible());
    QCOMPARE(central::RelayEntriesInUse(Image(w).data()), 1);
    prompt.answers = {true};
    Find<QPushButton>(rele, "ButtOk")->click();
    QVERIFY(!rele->isVisible());
    // The freed relay's row stays in the list, now without its settings.
    QVERIFY(RowWithCaption(list, QString::fromUtf8("Прибор: 009 Реле: 002")));
    QCOMPARE(central::RelayEntriesInUse(Image(w).data()), 0);
  }

  void passwordsMustDiffer() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    NewUnit(w, {});
    ShowList(w, "(06) Пароли");
    ElementListView* list = w.VisibleListView();
    QTreeWidgetItem* operatorRow = RowWithCaption(list, QString::fromUtf8("Оператор"));
    DoubleClick(list, operatorRow);
    gui::TW_LevelPwd* pwd = w.centralCommands().levelPwd();
    QVERIFY(pwd->isVisible());
    QCOMPARE(Find<QLabel>(pwd, "LabelPwd")->text(), QString::fromUtf8("Оператор"));
    auto* field = Find<QLineEdit>(pwd, "Pwd");
    // The operator level opens with password 6148.
    QCOMPARE(field->text(), QString("6148"));
    // 9052 equals another level's password, so OK is refused and the image keeps '6' '1' '4' '8'.
    TypeInto(field, "9052");
    Find<QPushButton>(pwd, "ButtOk")->click();
    QCOMPARE(prompt.Texts(), std::vector<std::string>{"Такой пароль уже существует"});
    QVERIFY(pwd->isVisible());
    QCOMPARE(Bytes(Image(w), central::kPasswords + 4, 4), (std::vector<uint8_t>{'6', '1', '4', '8'}));
    TypeInto(field, "12");
    Find<QPushButton>(pwd, "ButtOk")->click();
    QVERIFY(!pwd->isVisible());
    // A shorter password is stored as ASCII characters padded with zero bytes to four.
    QCOMPARE(Bytes(Image(w), central::kPasswords + 4, 4), (std::vector<uint8_t>{'1', '2', 0, 0}));
    QCOMPARE(RowWithCaption(list, QString::fromUtf8("Оператор"))->text(1), QString("12"));
  }

  void unitPropertyWindowStoresTheUnitSettings() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    // Not read: address and clock only.
    gui::TW_ULMA_Property* ulma = OpenUnitProperty(w);
    QVERIFY(ulma && ulma->isVisible());
    QCOMPARE(Find<QLineEdit>(ulma, "AddressModule")->text(), QString("127"));
    QVERIFY(!Find<QPushButton>(ulma, "ButtOk")->isVisible());
    QVERIFY(!Find<QComboBox>(ulma, "AlertTune")->isVisible());
    QVERIFY(!Find<QPushButton>(ulma, "TuneUart")->isVisible());
    // The clock label must read dd.mm.yyyy hh:mm:ss.
    QVERIFY(Find<QLabel>(ulma, "CurentTime")->text().contains(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$")));
    Find<QPushButton>(ulma, "ButtEsc")->click();

    // The unit's node is still selected, so "New" makes its configuration and the full window can
    // be shown.
    Action(w, "New")->trigger();
    // A raw 7 shows as row 1 of AlertTune, and storing row 1 writes 255.
    Image(w)[central::kAlertRestore] = 7;
    // Opened from the zone list's node, which shows that the property window works from a group
    // node as well.
    Select(w, test::GroupNode(w, kUnit, QString::fromUtf8("(03) Зоны")));
    Action(w, "MenuPropertyModule")->trigger();
    QVERIFY(Find<QPushButton>(ulma, "ButtOk")->isVisible());
    QCOMPARE(Find<QComboBox>(ulma, "AlertTune")->currentIndex(), 1);
    QCOMPARE(Find<QComboBox>(ulma, "LangTune")->currentIndex(), 1);
    // The Modbus address starts equal to the unit's address, 127.
    QCOMPARE(Find<QLineEdit>(ulma, "AdrModbus")->text(), QString("127"));
    Find<QComboBox>(ulma, "LangTune")->setCurrentIndex(2);
    Find<QCheckBox>(ulma, "InvertShs2")->setChecked(true);
    TypeInto(Find<QLineEdit>(ulma, "AdrModbus"), "42");
    Find<QPushButton>(ulma, "ButtOk")->click();
    QVERIFY(!ulma->isVisible());
    QCOMPARE(Image(w)[central::kAlertRestore], uint8_t{255});
    // The language row and the InvertShs2 box together give the flag byte 0x42.
    QCOMPARE(Image(w)[central::kUnitFlags], uint8_t{0x42});
    QCOMPARE(Image(w)[central::kModbusAddress], uint8_t{42});
    // A new selection in the tree closes the window.
    Action(w, "MenuPropertyModule")->trigger();
    QVERIFY(ulma->isVisible());
    // Any new selection in the tree closes the property window.
    Select(w, DeviceNode(w, kUnit));
    QVERIFY(!ulma->isVisible());
  }

  void serialInterfaceWindowWritesOnlyWhatThePersonGave() {
    SimHarness sim({sim::MakeDevice(kUnit, 0, 200, 0)});
    QVERIFY(!sim.port().empty());
    // The simulator refuses the parameter read for arguments 28 to 30. The loop below checks that
    // this leaves parameters 9 to 11 empty and disabled.
    sim::Fault refuse;
    refuse.kind = sim::FaultKind::Refuse;
    refuse.address = kUnit;
    refuse.command = kCmdUartRead;
    refuse.argLow = 28;
    refuse.argHigh = 30;
    sim.sim().WithBus([&](sim::BusModel& b) {
      b.AddFault(refuse);
      // Every simulated parameter starts at 1, so any write of a parameter other than the third
      // would show in the check at the end.
      for (int i = 0; i < central::kUartParameters; ++i) b.Find(kUnit)->uart[i].value = 1;
    });
    // The start directory points the program at the simulator's port.
    StartDirectory dir(QByteArray::fromStdString(sim.port() + " 115200 200 200 1 3 2 0|"));
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    gui::TW_ULMA_Property* ulma = OpenUnitProperty(w);
    QVERIFY(ulma);
    // Called directly as the button's slot.
    ulma->TuneUartClick();
    gui::TW_TuneUart* uart = ulma->tuneUart();
    QVERIFY(uart->isVisible());
    for (int i = 1; i <= central::kUartParameters; ++i) {
      auto* field = Find<QLineEdit>(uart, qPrintable(QString("UartPar%1").arg(i)));
      QCOMPARE(field->isEnabled(), i <= 8);
      QCOMPARE(field->text(), i <= 8 ? QString("0") : QString());
    }
    // Write stays enabled even though some parameters could not be read.
    QVERIFY(Find<QPushButton>(uart, "ButtWrite")->isEnabled());
    // 1500 ms is cut to 1000 while typing; the wire value is 8000.
    TypeInto(Find<QLineEdit>(uart, "UartPar3"), "1500");
    QCOMPARE(Find<QLineEdit>(uart, "UartPar3")->text(), QString("1000"));
    QCOMPARE(Find<QLineEdit>(uart, "Temp3")->text(), QString("8000"));
    Find<QPushButton>(uart, "ButtWrite")->click();
    QCOMPARE(prompt.Texts(), std::vector<std::string>{"Изменения записаны успешно."});
    uint16_t values[central::kUartParameters] = {};
    sim.sim().WithBus([&](sim::BusModel& b) {
      for (int i = 0; i < central::kUartParameters; ++i) values[i] = b.Find(kUnit)->uart[i].value;
    });
    QCOMPARE(values[2], uint16_t{8000});
    // Parameters that were neither edited nor read, indices 8 to 10, keep the simulator's 1; so do
    // those read but unchanged.
    for (int i : {0, 1, 3, 8, 9, 10}) QCOMPARE(values[i], uint16_t{1});
  }

  void aWriteClosesTheWindowsAndHoldsTheElementCommands() {
    SimHarness sim({sim::MakeDevice(kUnit, 0, 200, 0)});
    QVERIFY(!sim.port().empty());
    StartDirectory dir(QByteArray::fromStdString(sim.port() + " 115200 200 200 1 3 2 0|"));
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    QVERIFY(Declare(w, kUnit, 0, 0));
    Select(w, DeviceNode(w, kUnit));
    // Reads the unit from the simulator, so the image and the unit's memory agree before the zone
    // window opens.
    w.ReadModuleClick();
    QVERIFY(WaitIdle(w));
    QVERIFY(w.bus().modules[kUnit].ConfigLoaded);
    ShowList(w, "(03) Зоны");
    ElementListView* list = w.VisibleListView();
    Action(w, "ToolButtonAdd")->trigger();
    gui::TW_Areas* areas = w.centralCommands().areas();
    QVERIFY(areas->isVisible());
    SelectStates(Find<EditorList>(areas, "ListShsFree"), {Key(127, 1)});
    // Attaches the unit's input 1 to the new zone in the window without Apply.
    Find<QPushButton>(areas, "ButtAddShs")->click();

    // The write takes the image as it is; the window with its pending zone goes first.
    w.MenuWriteModuleClick();
    QVERIFY(w.TransferRunning());
    // Starting the write closes the zone window and drops its unapplied zone.
    QVERIFY(!areas->isVisible());
    // While the transfer runs, Add and Property open no window.
    w.centralCommands().AddClick();
    w.centralCommands().PropertyClick(kGroupZones, list->topLevelItem(0));
    QVERIFY(!areas->isVisible());
    QVERIFY(WaitIdle(w));
    std::vector<uint8_t> unit;
    sim.sim().WithBus([&](sim::BusModel& b) { unit = b.Find(kUnit)->memory; });
    // The written memory, the stored reference and the image are all equal, and no loop entry was
    // stored.
    QVERIFY(unit == Image(w));
    QVERIFY(w.bus().central.reference == Image(w));
    QCOMPARE(central::LoopEntriesInUse(Image(w).data()), 0);
  }
};

// QTEST_MAIN creates the application and runs each private slot as a test. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(CentralWindowsTest)
#include "central_windows_test.moc"
