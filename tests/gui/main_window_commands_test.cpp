// The main window without a bus: command states for the selections, the group summary and its
// double click, the file commands through scripted dialogs, the list styles and the menus.
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStackedWidget>
#include <QtTest>

#include "app/application.h"
#include "bus/device_types.h"
#include "bus/nodes.h"
#include "main_window_support.h"

using namespace vestrel;
using namespace vestrel::test;
using gui::FileChoice;
using gui::FileDialogRequest;

namespace {

// Answers the file dialogs with one scripted choice each and keeps what they were asked.
struct ScriptedFiles {
  // Installs a file-dialog provider on the window. Each request is recorded first and then
  // answered with the front queued choice. With nothing queued it returns nullopt, which acts as a
  // cancelled dialog. The lambda captures this, so the object must stay alive for as long as the
  // window may open a dialog; each test declares it in the same scope as its window.
  explicit ScriptedFiles(TMainW& w) {
    w.SetFileDialogProvider([this](const FileDialogRequest& r) -> std::optional<FileChoice> {
      requests.push_back(r);
      // The request is already stored at this point, so a cancelled dialog still counts: the CSV
      // test expects two requests and no files after two cancels.
      if (choices.empty()) return std::nullopt;
      FileChoice c = choices.front();
      choices.pop_front();
      return c;
    });
  }
  // Every request in the order it was asked, including cancelled ones. The tests read them by
  // position, e.g. [0] is the save and [1] the open.
  std::vector<FileDialogRequest> requests;
  // Answers are taken first in, first out. The filter numbers used here follow the order of the
  // save filters, starting at 1: 1 for .dmp, 2 for .sdmp, 3 for .csv.
  std::deque<FileChoice> choices;
};

// Flattens each filter into "name|*.extension" so a whole filter list compares as one QStringList;
// a filter "Таблица CSV" with extension "csv" becomes "Таблица CSV|*.csv".
QStringList FilterNames(const FileDialogRequest& r) {
  QStringList out;
  for (const auto& f : r.filters) out << f.name + "|*." + f.extension;
  return out;
}

}  // namespace

// Each slot builds its own StartDirectory and TMainW, so no tree, settings or selection carries
// over from one slot to the next.
class MainWindowCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  // With an empty tree only add device, search, open and settings stay on, checked both as flags
  // and as the menu actions that follow them.
  void nothingSelectedLeavesOpenAndTheBusCommands() {
    StartDirectory dir;
    TMainW w;
    // The flags are compared as their text of 0s and 1s, so a failure prints which positions
    // differ.
    QCOMPARE(FlagsText(Shown(w)),
             FlagsText(Only({U::NewModule, U::Search, U::OpenFile, U::SysParametr})));
    // The menu items follow their buttons or flags.
    for (const char* on : {"MenuAddModule", "MenuSearch", "OpenFile", "MenuOpenConfig", "SystemParametr"})
      QVERIFY2(Action(w, on)->isEnabled(), on);
    // Everything that needs a selected device or element stays off, including stop, which needs a
    // running search.
    for (const char* off : {"MenuDelModule", "MenuStopSearch", "New", "MenuNewConfig", "SaveFile",
                            "MenuSaveConfig", "MenuReadModule", "MenuPropertyModule",
                            "MenuWriteModule", "Add", "Property", "Del"})
      QVERIFY2(!Action(w, off)->isEnabled(), off);
    // With no selection the plain list is shown and it holds no rows.
    QCOMPARE(w.VisibleListView()->objectName(), QString("ListView1"));
    QCOMPARE(w.VisibleListView()->topLevelItemCount(), 0);
  }

  // A declared but unread device shows one notice row, and marking its module busy takes new and
  // open away.
  void deviceNotReadShowsTheNoticeAndBusyHoldsNewAndOpen() {
    StartDirectory dir;
    TMainW w;
    // The caption is the three-digit address, the type name and the version: address 5, type 3,
    // version index 1 gives "005 Ралеф-ДЕНА ver.101".
    QVERIFY(Declare(w, 5, 3, 1));
    QCOMPARE(TopCaptions(w), QStringList{"005 Ралеф-ДЕНА ver.101"});
    Select(w, DeviceNode(w, 5));
    ElementListView* list = w.VisibleListView();
    QCOMPARE(list->objectName(), QString("ListView1"));
    QCOMPARE(RowCaptions(list), QStringList{"Прибор не прочитан"});
    // The notice row carries picture index 5 in its icon role.
    QCOMPARE(list->topLevelItem(0)->data(0, gui::kIconRole).toInt(), 5);
    QCOMPARE(list->headerItem()->text(0), QString("Наименование"));
    // The notice list allows a single selection only.
    QVERIFY(!list->multiSelect());
    // An unread device can be read, deleted, or given a new or opened configuration; save and
    // write stay off until it holds a configuration.
    QCOMPARE(FlagsText(Shown(w)),
             FlagsText(Only({U::NewModule, U::DelModule, U::Search, U::NewConfig, U::OpenFile,
                             U::ReadModule, U::SysParametr})));

    // Busy is set straight on the bus module; ReDrawList recomputes the flags from it.
    w.bus().modules[5].Busy = 1;
    w.ReDrawList();
    // While busy, new and open go off together with their menu actions, and save and write stay
    // off.
    QVERIFY(!Shown(w)[U::NewConfig]);
    QVERIFY(!Shown(w)[U::OpenFile]);
    QVERIFY(!Action(w, "New")->isEnabled());
    QVERIFY(!Action(w, "MenuOpenConfig")->isEnabled());
    QVERIFY(!Shown(w)[U::SaveFile]);
    QVERIFY(!Shown(w)[U::WriteModule]);
  }

  // Each row declares a device, creates a new configuration for it and then selects either the
  // device node itself or one of its groups by caption.
  void loadedDeviceShowsItsGroupsAndTheElementCommands_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("versionIndex");
    QTest::addColumn<QString>("group");  // empty: the device node itself
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("rows");  // -1: not counted here

    // Flag order: new device, delete device, search, stop, new, open, save, read, write,
    // settings, add, edit, delete element.
    QTest::newRow("relay module node") << 5 << 3 << 1 << "" << "1110111111000" << "ListView1" << 1;
    // Position 2 is off (no device delete from a group) and position 12 is on (edit element),
    // while add and delete element stay off.
    QTest::newRow("relay outputs") << 5 << 3 << 1 << "Выходы" << "1010111111010" << "ListViewRele" << 6;
    QTest::newRow("twenty-loop loops") << 2 << 1 << 1 << "Шлейфы" << "1010111111010" << "ListViewShsVELA" << 20;
    // The central unit's group captions carry a two-digit code in parentheses. Its zones and
    // devices turn on all three element commands, position 11 to 13, while its relays only allow
    // editing.
    QTest::newRow("central unit zones") << 127 << 0 << 0 << "(03) Зоны" << "1010111111111" << "ListView1" << -1;
    QTest::newRow("central unit devices") << 127 << 0 << 0 << "(02) Приборы" << "1010111111111" << "ListView1" << -1;
    QTest::newRow("central unit relays") << 127 << 0 << 0 << "(05) Реле" << "1010111111010" << "ListView1" << -1;
    QTest::newRow("pump cabinet timers") << 21 << 21 << 0 << "Таймера" << "1010111111010" << "ListViewTimer" << 1;
  }

  // Declares the device, triggers New to load a fresh configuration, and checks that the tree has
  // one child per group of DeviceGroups before looking at the selected group or summary.
  void loadedDeviceShowsItsGroupsAndTheElementCommands() {
    QFETCH(int, address);
    QFETCH(int, type);
    QFETCH(int, versionIndex);
    QFETCH(QString, group);
    QFETCH(QString, expected);
    QFETCH(QString, view);
    QFETCH(int, rows);
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    QVERIFY(Declare(w, static_cast<uint8_t>(address), static_cast<uint8_t>(type), versionIndex));
    Select(w, DeviceNode(w, address));
    // New is on for an unread device, and triggering it asks nothing because there is no
    // configuration to replace yet.
    QVERIFY(Action(w, "New")->isEnabled());
    Action(w, "New")->trigger();
    QVERIFY(prompt.asked.empty());
    QVERIFY(w.bus().modules[address].ConfigLoaded);

    QTreeWidgetItem* node = DeviceNode(w, address);
    // DeviceGroups derives the group list from the loaded module. The tree must show exactly that
    // many children.
    const std::vector<vestrel::GroupNode> groups = DeviceGroups(w.bus().modules[address]);
    QCOMPARE(node->childCount(), static_cast<int>(groups.size()));
    // Each group node stores the address of its owning device in kStateRole.
    for (int i = 0; i < node->childCount(); ++i)
      QCOMPARE(node->child(i)->data(0, gui::kStateRole).toInt(), address);

    // An empty group column means the device node stays selected and its summary list is checked.
    if (group.isEmpty()) {
      // The group summary: one row per group node, in tree order, with its code and picture.
      ElementListView* list = w.VisibleListView();
      QCOMPARE(list->objectName(), QString("ListView1"));
      QCOMPARE(RowCaptions(list), ChildCaptions(node));
      for (int i = 0; i < list->topLevelItemCount(); ++i) {
        // Row i must carry the same code and picture as tree child i, so a summary row can be
        // matched to its group node.
        QCOMPARE(list->topLevelItem(i)->data(0, gui::kDataRole), node->child(i)->data(0, gui::kDataRole));
        QCOMPARE(list->topLevelItem(i)->data(0, gui::kIconRole), node->child(i)->data(0, gui::kIconRole));
      }
    } else {
      // Qualified with test:: because vestrel::GroupNode, used above as a type, is also visible
      // through the using-directives.
      QTreeWidgetItem* g = test::GroupNode(w, address, group);
      QVERIFY(g);
      Select(w, g);
    }
    QCOMPARE(FlagsText(Shown(w)), expected);
    QCOMPARE(w.VisibleListView()->objectName(), view);
    // The value -1 skips the count for the central unit rows.
    if (rows >= 0) QCOMPARE(w.VisibleListView()->topLevelItemCount(), rows);
    // The rows of every list appear in caption order.
    QStringList captions = RowCaptions(w.VisibleListView());
    QStringList sorted = captions;
    sorted.sort();
    QCOMPARE(captions, sorted);
    // Headers take no clicks and show no sort indicator, so the row order set by the window cannot
    // be changed from the header.
    QVERIFY(!w.VisibleListView()->header()->sectionsClickable());
    QVERIFY(!w.VisibleListView()->header()->isSortIndicatorShown());
  }

  // The first Ctrl+N loads a configuration without asking; the second asks before replacing it.
  void newConfigurationTwiceAsksBeforeReplacing() {
    StartDirectory dir;
    TMainW w;
    // Every question here is answered No, so the second Ctrl+N must leave the changed byte alone.
    ScriptedPrompt prompt(w, false);
    w.show();
    // The window is made active before the Ctrl+N key clicks are sent to it.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(Declare(w, 9, 3, 1));
    Select(w, DeviceNode(w, 9));
    QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(ChildCaptions(DeviceNode(w, 9)), QStringList{"Выходы"});
    QVERIFY(prompt.asked.empty());
    // Byte 15 of the working image is set to 77. If it survives the second Ctrl+N, the No kept the
    // present configuration.
    auto& image = w.bus().images.Pair(ImageSlotOf(kTypeDena), 9).current;
    image[15] = 77;
    QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(prompt.Texts(), std::vector<std::string>{"Заменить текущую конфигурацию прибора!"});
    QCOMPARE(int{image[15]}, 77);
  }

  void doubleClickOnAGroupRowSelectsThatGroup() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The existing comment counts the groups: "Выходы", "Состояния" and "Шлейфы".
    QVERIFY(Declare(w, 4, 4, 0));  // a four-line module: three groups
    Select(w, DeviceNode(w, 4));
    w.NewModuleClick();
    ElementListView* list = w.VisibleListView();
    QCOMPARE(RowCaptions(list), (QStringList{"Выходы", "Состояния", "Шлейфы"}));

    // Row 1 is "Состояния", the middle row in caption order.
    QTreeWidgetItem* row = list->topLevelItem(1);
    const QRect rect = list->visualItemRect(row);
    // A click and then a double click at the centre of the row's rectangle, sent to the viewport
    // as a person would.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTreeWidgetItem* selected = Tree(w)->selectedItems().value(0);
    QVERIFY(selected);
    QCOMPARE(selected->text(0), QString("Состояния"));
    // The double click selects the matching group node under device 4 and expands the device.
    QCOMPARE(selected->parent(), DeviceNode(w, 4));
    QVERIFY(DeviceNode(w, 4)->isExpanded());
    // The states group has its own list of four rows, and that list allows multiple selection.
    QCOMPARE(w.VisibleListView()->objectName(), QString("ListViewLogicKIMA"));
    QCOMPARE(w.VisibleListView()->topLevelItemCount(), 4);
    QVERIFY(w.VisibleListView()->multiSelect());
    // The group's own states: the device cannot be removed from here, its states can be edited.
    QVERIFY(!Shown(w)[U::DelModule]);
    QVERIFY(Shown(w)[U::EditElement]);

    // A row that is not a group (the notice of a device not read) opens nothing.
    QVERIFY(Declare(w, 6, 3, 0));
    Select(w, DeviceNode(w, 6));
    list = w.VisibleListView();
    QCOMPARE(RowCaptions(list), QStringList{"Прибор не прочитан"});
    list->setCurrentItem(list->topLevelItem(0));
    // PropertyClick on the notice row leaves the device selected and asks nothing.
    w.PropertyClick(list);
    QCOMPARE(Tree(w)->selectedItems().value(0), DeviceNode(w, 6));
    QVERIFY(prompt.asked.empty());
  }

  // Saves a device file, reopens it with No and then with Yes, and finally opens it into a second
  // unread device.
  void saveAndReopenADeviceFile() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    ScriptedFiles files(w);
    QVERIFY(Declare(w, 2, 1, 1));  // twenty-loop module 1.01: a 220-byte block file
    Select(w, DeviceNode(w, 2));
    w.NewModuleClick();
    auto& image = w.bus().images.Pair(ImageSlotOf(kTypeVela), 2).current;
    // 214 + 40 = 254. This byte is set to 0x5A before saving, so reopening can be recognised by
    // it.
    const std::size_t at = 214 + 40;
    image[at] = 0x5A;

    // Filter 1 is the device file.
    files.choices.push_back({dir.file("2.dmp"), 1});
    Action(w, "SaveFile")->trigger();
    QCOMPARE(files.requests.size(), std::size_t{1});
    const FileDialogRequest& save = files.requests[0];
    QVERIFY(save.save);
    QCOMPARE(save.title, QString("Сохранить конфигурацию в файле"));
    QCOMPARE(FilterNames(save), (QStringList{"Конфигурация прибора|*.dmp", "Конфигурация системы|*.sdmp",
                                             "Таблица CSV|*.csv"}));
    // The default extension is sdmp even for a save offered from a device, and the name proposed
    // is the device's address, "2".
    QCOMPARE(save.defaultExtension, QString("sdmp"));
    QCOMPARE(save.proposedName, QString("2"));
    // The saved device file is exactly 220 bytes.
    QCOMPARE(QFileInfo(dir.file("2.dmp")).size(), 220);

    // The byte is changed after saving, so it shows whether a later open loaded the file: 0x11
    // means not loaded, 0x5A means loaded.
    image[at] = 0x11;
    // Opening into the loaded device asks first; No keeps the present configuration.
    prompt.answers = {false};
    files.choices.push_back({dir.file("2.dmp"), 1});
    Action(w, "OpenFile")->trigger();
    QCOMPARE(prompt.Texts(), std::vector<std::string>{"Заменить текущую конфигурацию прибора!"});
    QCOMPARE(int{image[at]}, 0x11);
    const FileDialogRequest& open = files.requests[1];
    QVERIFY(!open.save);
    QCOMPARE(open.title, QString("Открыть файл конфигурации"));
    QCOMPARE(FilterNames(open), (QStringList{"Конфигурация прибора|*.dmp", "Конфигурация системы|*.sdmp"}));
    QCOMPARE(open.defaultExtension, QString("dmp"));
    // Opening offers only the two configuration filters and proposes the name "config".
    QCOMPARE(open.proposedName, QString("config"));

    // No answers are queued now, so the question is answered Yes. The file's byte 0x5A comes back
    // and the groups are rebuilt.
    files.choices.push_back({dir.file("2.dmp"), 1});
    Action(w, "OpenFile")->trigger();
    QCOMPARE(int{image[at]}, 0x5A);
    QCOMPARE(ChildCaptions(DeviceNode(w, 2)), (QStringList{"Выходы", "Шлейфы"}));

    // The same file opened into a declared device that was never read loads it there.
    QVERIFY(Declare(w, 3, 1, 1));
    Select(w, DeviceNode(w, 3));
    prompt.asked.clear();
    files.choices.push_back({dir.file("2.dmp"), 1});
    Action(w, "OpenFile")->trigger();
    QVERIFY(prompt.asked.empty());
    QVERIFY(w.bus().modules[3].ConfigLoaded);
    // After a file is opened into a device that was never read, the bus sets fullWrite for that
    // address.
    QVERIFY(w.bus().fullWrite[3]);
    QCOMPARE(int{w.bus().images.Pair(ImageSlotOf(kTypeVela), 3).current[at]}, 0x5A);
    QCOMPARE(RowCaptions(w.VisibleListView()), (QStringList{"Выходы", "Шлейфы"}));
  }

  // Saves the whole system, changes a byte, reopens with Yes, and then reopens again with No to
  // keep the tree and selection.
  void saveAndReopenASystemFile() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    ScriptedFiles files(w);
    QVERIFY(Declare(w, 127, 0, 0));
    QVERIFY(Declare(w, 5, 3, 1));
    QVERIFY(Declare(w, 20, 20, 0));
    // The central unit and device 5 get configurations; device 20 stays unread.
    for (int a : {127, 5}) {
      Select(w, DeviceNode(w, a));
      w.NewModuleClick();
    }
    // Top-level nodes are ordered by address: 005, 020, 127.
    const QStringList captions = TopCaptions(w);
    QCOMPARE(captions, (QStringList{"005 Ралеф-ДЕНА ver.101", "020 Ралеф-ТАРВВ ver.100",
                                    "127 Ралеф-УЛМА ver.200"}));
    w.bus().images.Pair(ImageSlotOf(kTypeDena), 5).current[16] = 42;

    files.choices.push_back({dir.file("plant.sdmp"), 2});
    w.SaveFileClick();
    // The loop's last Select left device 5 selected, and the proposed name is its address.
    QCOMPARE(files.requests.back().proposedName, QString("5"));
    // The system file size is 3328 + 2 + 65536 + 18 = 68884 bytes.
    QCOMPARE(QFileInfo(dir.file("plant.sdmp")).size(), 3328 + 2 + 65536 + 18);

    // Cleared here so that 42 after reopening can only come from the file.
    w.bus().images.Pair(ImageSlotOf(kTypeDena), 5).current[16] = 0;
    files.choices.push_back({dir.file("plant.sdmp"), 2});
    w.OpenFileClick();
    QCOMPARE(prompt.Texts(), std::vector<std::string>{"Заменить текущую конфигурацию системы!"});
    QCOMPARE(TopCaptions(w), captions);
    // After reopening, the central unit has six groups, device 5 has its outputs, and unread
    // device 20 has no children.
    QCOMPARE(DeviceNode(w, 127)->childCount(), 6);
    QCOMPARE(ChildCaptions(DeviceNode(w, 5)), QStringList{"Выходы"});
    QCOMPARE(DeviceNode(w, 20)->childCount(), 0);
    QCOMPARE(int{w.bus().images.Pair(ImageSlotOf(kTypeDena), 5).current[16]}, 42);
    // Nothing is selected afterwards.
    QVERIFY(Tree(w)->selectedItems().isEmpty());
    QVERIFY(!Shown(w)[U::SaveFile]);
    QVERIFY(Shown(w)[U::OpenFile]);
    Select(w, DeviceNode(w, 20));
    QCOMPARE(RowCaptions(w.VisibleListView()), QStringList{"Прибор не прочитан"});

    // Answering No to the replacement keeps the tree.
    Select(w, DeviceNode(w, 5));
    // With No the tree and the selection on device 5 stay as they were.
    prompt.answers = {false};
    files.choices.push_back({dir.file("plant.sdmp"), 2});
    Action(w, "ToolButtonOpenFile")->trigger();
    QCOMPARE(TopCaptions(w), captions);
    QCOMPARE(Tree(w)->selectedItems().value(0), DeviceNode(w, 5));
  }

  void csvExportAndCancelledDialogs() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    ScriptedFiles files(w);
    QVERIFY(Declare(w, 127, 0, 0));
    QVERIFY(Declare(w, 1, 20, 0));
    for (int a : {127, 1}) {
      Select(w, DeviceNode(w, a));
      w.NewModuleClick();
    }
    // A cancelled dialog does nothing.
    w.SaveFileClick();
    w.OpenFileClick();
    QCOMPARE(files.requests.size(), std::size_t{2});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});

    // The table filter with another device than the central unit writes nothing, and says why.
    files.choices.push_back({dir.file("cab.csv"), 3});
    w.SaveFileClick();
    QVERIFY(!QFile::exists(dir.file("cab.csv")));
    QCOMPARE(prompt.asked.size(), std::size_t{1});
    prompt.asked.clear();

    // With the central unit selected the CSV export writes two files, plan.csv and plan.csv_mdb,
    // and shows no message.
    Select(w, DeviceNode(w, 127));
    files.choices.push_back({dir.file("plan.csv"), 3});
    w.SaveFileClick();
    QVERIFY(QFile::exists(dir.file("plan.csv")));
    QVERIFY(QFile::exists(dir.file("plan.csv_mdb")));
    QVERIFY(prompt.asked.empty());
  }

  void removingADeviceAsksFirst() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    QVERIFY(Declare(w, 3, 3, 0));
    QVERIFY(Declare(w, 7, 3, 0));
    Select(w, DeviceNode(w, 3));
    // The first question gets No. Once the scripted answers run out the next one is answered Yes,
    // so MenuDelModule removes device 3.
    prompt.answers = {false};
    Action(w, "ToolButtonDelModule")->trigger();
    QCOMPARE(prompt.Texts(), std::vector<std::string>{"Вы действительно хотите удалить прибор?"});
    QCOMPARE(TopCaptions(w).size(), 2);
    Action(w, "MenuDelModule")->trigger();
    QCOMPARE(TopCaptions(w), QStringList{"007 Ралеф-ДЕНА ver.100"});
    // The removed slot's Address goes back to 0 and the device count drops to 1.
    QCOMPARE(w.bus().modules[3].Address, 0);
    QCOMPARE(int{w.bus().deviceCount}, 1);
    // The states follow the new selection (or none).
    const bool selected = !Tree(w)->selectedItems().isEmpty();
    QCOMPARE(Shown(w)[U::DelModule], selected);
  }

  void addDeviceWindowFromTheToolBarWithItsChecks() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Action(w, "ToolButtonNewModule")->trigger();
    // The add-device window is found as a child of the main window; QTRY waits until it becomes
    // visible.
    auto* window = w.findChild<QDialog*>("W_NewModule");
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    auto* address = window->findChild<QLineEdit*>("AddressModule");
    auto* tip = window->findChild<QComboBox*>("Tip");
    auto* apply = window->findChild<QPushButton*>("ButtSet");
    QVERIFY(address && tip && apply);
    // The window starts at address 1 with the first type. After applying, the address moves on to
    // 2, ready for the next device.
    QCOMPARE(address->text(), QString("1"));
    QCOMPARE(tip->currentText(), QString("Ралеф-ВЕЛА"));
    apply->click();
    QCOMPARE(TopCaptions(w), QStringList{"001 Ралеф-ВЕЛА ver.101"});
    QCOMPARE(address->text(), QString("2"));
    QVERIFY(prompt.asked.empty());

    // Another type at 127 and a second central unit are refused with their messages.
    auto choose = [tip](const char* name) {
      tip->setCurrentIndex(tip->findText(QString::fromUtf8(name)));
      emit tip->activated(tip->currentIndex());  // as the person's choice
    };
    choose("Ралеф-ДЕНА");
    address->setText("127");
    apply->click();
    QCOMPARE(prompt.Texts(), std::vector<std::string>{"Адрес 127 допустим только для прибора Ралеф-УЛМА!"});
    // Choosing the central unit type sets the address to 127 even after 60 was typed, so the apply
    // below adds it at 127.
    choose("Ралеф-УЛМА");
    address->setText("60");
    choose("Ралеф-УЛМА");
    QCOMPARE(address->text(), QString("127"));
    apply->click();
    // A second central unit, at address 50, is refused with its message, and the tree keeps two
    // devices.
    address->setText("50");
    apply->click();
    QVERIFY2(prompt.Asked("Нельзя иметь два гланых прибора в системе!"), prompt.asked.back().text.c_str());
    QCOMPARE(TopCaptions(w), (QStringList{"001 Ралеф-ВЕЛА ver.101", "127 Ралеф-УЛМА ver.200"}));
    QCOMPARE(int{w.bus().deviceCount}, 2);

    // The declared device is a device not read: read, new, open on; save and write off.
    Select(w, DeviceNode(w, 1));
    // A declared device: read, new and open are on; save and write are off.
    QCOMPARE(FlagsText(Shown(w)), "1110110101000");
    // Insert while the window is open leaves that same window visible.
    QTest::keyClick(&w, Qt::Key_Insert);  // the window is already there
    QVERIFY(window->isVisible());
  }

  void listStylesSwitchForEveryList() {
    StartDirectory dir;
    TMainW w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // All lists start in table style; MIcon1 switches every list to large icons, not just the
    // visible one.
    for (ElementListView* v : w.listViews()) QVERIFY(!v->largeIcons());
    QVERIFY(w.VisibleListView()->isVisible());
    Action(w, "MIcon1")->trigger();
    for (ElementListView* v : w.listViews()) QVERIFY(v->largeIcons());
    // In icon style the list's icon view is shown and the table hidden, with 32×32 pictures.
    QVERIFY(w.VisibleListView()->iconView()->isVisible());
    QVERIFY(!w.VisibleListView()->isVisible());
    QCOMPARE(w.VisibleListView()->iconView()->iconSize(), QSize(32, 32));
    // The two styles share rows and selection.
    QVERIFY(Declare(w, 9, 3, 1));
    Select(w, DeviceNode(w, 9));
    w.NewModuleClick();
    ElementListView* list = w.VisibleListView();
    // The icon view shows the same single group row, and making it current there selects the
    // table's first row too.
    QCOMPARE(list->iconView()->model()->rowCount(), 1);
    list->iconView()->setCurrentIndex(list->iconView()->model()->index(0, 0));
    QCOMPARE(list->SelectedRow(), list->topLevelItem(0));
    // MReport1 returns every list to table style.
    Action(w, "MReport1")->trigger();
    for (ElementListView* v : w.listViews()) QVERIFY(!v->largeIcons());
    QVERIFY(w.VisibleListView()->isVisible());
  }

  void treeWidensToShowItsCaptions() {
    StartDirectory dir;
    TMainW w;
    w.resize(1200, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTreeWidget* tree = Tree(w);
    // The tree starts 225 pixels wide in a 1200×700 window.
    QCOMPARE(tree->width(), 225);
    for (uint8_t a : {3, 4, 8}) QVERIFY(Declare(w, a, a == 8 ? 5 : 2, 0, 1));
    // The widening happens after the nodes are added, so QTRY waits for it.
    QTRY_VERIFY(tree->width() > 225);
    // Every caption fits; the tree takes at most a third of the window.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      QVERIFY(tree->visualItemRect(tree->topLevelItem(i)).right() <= tree->viewport()->width());
    // At most 1200 / 3 = 400 pixels.
    QVERIFY(tree->width() <= 1200 / 3);
    // It never narrows by itself.
    const int wide = tree->width();
    QVERIFY(Declare(w, 9, 3, 0));
    // A narrowing would be something happening: a short bounded wait lets the fit the new node
    // scheduled run, and whatever the tree lays out after it.
    QTest::qWait(20);
    QCOMPARE(tree->width(), wide);
  }

  void listsFollowTheWindowSize() {
    StartDirectory dir;
    TMainW w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (QSize size : {QSize(1200, 700), QSize(800, 500)}) {
      w.resize(size);
      // The window system hands the new size back; the sheet and the list then follow it.
      QTRY_COMPARE(w.size(), size);
      auto* sheet = w.findChild<QWidget*>("TabSheetProperty");
      QVERIFY(sheet);
      // The sheet fills the rest beside the tree: for 1200 wide it must be between 935 and 1200,
      // for 800 between 535 and 800.
      QTRY_VERIFY(sheet->width() > size.width() - 225 - 40 && sheet->width() < size.width());
      // The visible list's page takes the sheet's full width.
      QTRY_COMPARE(w.VisibleListView()->page()->width(), sheet->width());
    }
  }

  // An empty shortcut means the action has none; an empty hint means hint and tooltip are not
  // checked.
  void menusCarryTheirTextsAndShortcuts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("hint");
    QTest::newRow("search") << "MenuSearch" << "Начать поиск приборов" << "Ctrl+F" << "Поиск приборов";
    QTest::newRow("stop") << "MenuStopSearch" << "Остановить поиск приборов" << "Ctrl+C" << "Стоп поиска приборов";
    QTest::newRow("read") << "MenuReadModule" << "Считать данные с прибора" << "Ctrl+R" << "Считать данные";
    QTest::newRow("write") << "MenuWriteModule" << "Записать данные в прибор" << "Ctrl+W"
                           << "Записать конфигурацию в прибор";
    QTest::newRow("add device") << "MenuAddModule" << "Добавить прибор" << "Ins" << "Создание новых приборов";
    QTest::newRow("remove device") << "MenuDelModule" << "Удалить прибор" << "Del"
                                   << "Удаление выбранного прибора";
    QTest::newRow("device properties") << "MenuPropertyModule" << "Свойства прибора" << "Ctrl+M" << "";
    QTest::newRow("new") << "New" << "Создать новую конфигурацию" << "Ctrl+N" << "";
    QTest::newRow("settings") << "SystemParametr" << "Настройка системы" << "Ctrl+P" << "";
    QTest::newRow("about") << "About" << "О программе..." << "" << "";
    QTest::newRow("quit") << "QuitMainW" << "Выйти" << "Ctrl+Q" << "";
    QTest::newRow("add element") << "Add" << "Добавить" << "Shift+Ins" << "Добавить элемент";
    QTest::newRow("element properties") << "Property" << "Свойства" << "Ctrl+E" << "Свойства элемента";
    QTest::newRow("delete element") << "Del" << "Удалить" << "Shift+Del" << "Удалить элемент";
    QTest::newRow("large icons") << "MIcon1" << "Крупные значки" << "" << "";
    QTest::newRow("table") << "MReport1" << "Таблица" << "" << "";
    QTest::newRow("search button") << "SearchModules" << "Поиск приборов" << "" << "Поиск приборов";
    QTest::newRow("write button") << "ToolButtonWriteModule" << "Записать конфигурацию в прибор" << ""
                                  << "Записать конфигурацию в прибор";
    QTest::newRow("new device button") << "ToolButtonNewModule" << "Создание новых приборов" << ""
                                       << "Создание новых приборов";
  }

  void menusCarryTheirTextsAndShortcuts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QFETCH(QString, hint);
    StartDirectory dir;
    TMainW w;
    // The object name is passed to Action as Latin-1 bytes.
    QAction* a = Action(w, name.toLatin1().constData());
    QVERIFY(a);
    // The text with its mnemonic mark taken out; the mnemonics have their own test.
    QCOMPARE(QString(a->text()).remove('&'), text);
    // QKeySequence text as Qt writes it, e.g. "Ctrl+F", "Ins", "Shift+Del".
    QCOMPARE(a->shortcut().toString(), shortcut);
    if (!hint.isEmpty()) {
      QCOMPARE(a->statusTip(), hint);
      // The tooltip only has to start with the hint, because tool bar tooltips add the key in
      // parentheses, e.g. "Поиск приборов (Ctrl+F)".
      QVERIFY2(a->toolTip().startsWith(hint), qPrintable(a->toolTip()));
    }
  }

  void menusHoldTheirItems() {
    StartDirectory dir;
    TMainW w;
    // Lists a menu's actions by object name, with "-" for each separator.
    auto names = [](QMenu* m) {
      QStringList out;
      for (QAction* a : m->actions()) out << (a->isSeparator() ? QString("-") : a->objectName());
      return out;
    };
    QMenu* file = w.findChild<QMenu*>("File");
    QCOMPARE(names(file), (QStringList{"New", "OpenFile", "SaveFile", "-", "SystemParametr", "-", "QuitMainW"}));
    QCOMPARE(names(w.findChild<QMenu*>("Help")), QStringList{"About"});
    QCOMPARE(w.findChild<QMenu*>("Help")->title(), QString("&Помощь"));
    QCOMPARE(names(w.findChild<QMenu*>("PopupMenuTree")),
             (QStringList{"MenuSearch", "MenuStopSearch", "-", "MenuReadModule", "StopReadButt", "MenuWriteModule", "-",
                          "MenuAddModule", "MenuDelModule", "MenuPropertyModule", "-", "MenuNewConfig",
                          "MenuOpenConfig", "MenuSaveConfig", "-", "CompareWithFile", "CompareWithDevice"}));
    QCOMPARE(names(w.findChild<QMenu*>("PopupMenuSheet")),
             (QStringList{"Add", "Property", "Del", "-", "MIcon1", "MReport1"}));
    // The tree menu repeats three commands of the file menu and shows their keys beside them.
    QCOMPARE(QString(Action(w, "MenuNewConfig")->text()).remove('&'), QString("Создать новую конфигурацию\tCtrl+N"));
    // The key appears only in the text after a tab; the action itself holds no shortcut, while New
    // holds Ctrl+N.
    QVERIFY(Action(w, "MenuNewConfig")->shortcut().isEmpty());

    // Every menu item answers to Alt and a letter of its own within its menu, and so does every
    // menu of the menu bar.
    QStringList bar;
    for (QAction* a : w.menuBar()->actions()) bar << a->text().remove('&');
    QCOMPARE(bar, (QStringList{"Файл", "Сервис", "Помощь"}));  // help ends the menu bar
    // The first group is the menu bar's own entries, followed by each menu's items.
    QList<QList<QAction*>> groups{w.menuBar()->actions()};
    for (const char* menu : {"File", "Service", "Help", "PopupMenuTree", "PopupMenuSheet"})
      groups << w.findChild<QMenu*>(menu)->actions();
    for (const QList<QAction*>& items : groups) {
      QSet<QChar> letters;
      for (QAction* a : items) {
        if (a->isSeparator()) continue;
        // Only the part before a tab counts, so the key text shown beside an item is ignored.
        const QString text = a->text().section('\t', 0, 0);
        // Each item needs an ampersand followed by a letter, and that letter, lower-cased, must
        // not repeat within its group.
        const qsizetype at = text.indexOf('&');
        QVERIFY2(at >= 0 && at + 1 < text.size(), qPrintable(text));
        QVERIFY2(!letters.contains(text[at + 1].toLower()), qPrintable(text));
        letters.insert(text[at + 1].toLower());
      }
    }
    // The tool bar's hints name the key of their command.
    QCOMPARE(Action(w, "ToolButtonReadModule")->toolTip(), QString("Считать данные (Ctrl+R)"));
    QCOMPARE(Action(w, "SearchModules")->toolTip(), QString("Поиск приборов (Ctrl+F)"));
    QCOMPARE(Action(w, "ToolButtonAdd")->toolTip(), QString("Добавить элемент (Shift+Ins)"));
    QCOMPARE(Action(w, "ToolButtonSysParametr")->toolTip(), QString("Настройка системы (Ctrl+P)"));
  }

  // With these settings the window comes up in English, from menu texts to group captions.
  void englishCatalogueTranslatesTheWindow() {
    StartDirectory dir("COM1 9600 200 200 2 2 2 3|");
    TMainW w;
    QCOMPARE(Action(w, "MenuSearch")->text(), QString("&Start device search"));
    QVERIFY(Declare(w, 5, 3, 1));
    Select(w, DeviceNode(w, 5));
    QCOMPARE(RowCaptions(w.VisibleListView()), QStringList{"The device has not been read"});
    QCOMPARE(w.VisibleListView()->headerItem()->text(0), QString("Name"));
    w.NewModuleClick();
    QCOMPARE(ChildCaptions(DeviceNode(w, 5)), QStringList{"Outputs"});

    // A second-generation panel with one more panel: in English the loops node sorts before
    // the panel nodes, and a summary row still opens the panel it names.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A type 5 device declared with a fifth argument of 1 gets the nodes "Panel No.0" and "Panel
    // No.1".
    QVERIFY(Declare(w, 8, 5, 0, 1));
    Select(w, DeviceNode(w, 8));
    w.NewModuleClick();
    QCOMPARE(ChildCaptions(DeviceNode(w, 8)), (QStringList{"Loops", "Panel No.0", "Panel No.1"}));
    ElementListView* list = w.VisibleListView();
    // The summary rows follow the tree's order, with "Loops" first.
    QCOMPARE(RowCaptions(list), (QStringList{"Loops", "Panel No.0", "Panel No.1"}));
    // Row 2 is "Panel No.1"; the double click must select that panel and show its 60-row list.
    const QRect rect = list->visualItemRect(list->topLevelItem(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(Tree(w)->selectedItems().value(0)->text(0), QString("Panel No.1"));
    QCOMPARE(w.VisibleListView()->objectName(), QString("ListViewGIRA"));
    QCOMPARE(w.VisibleListView()->topLevelItemCount(), 60);
    Select(w, test::GroupNode(w, 8, "Panel No.0"));
    // "Panel No.0" shows a list of four rows.
    QCOMPARE(w.VisibleListView()->topLevelItemCount(), 4);
  }
};

// Builds the program's own Application before running the slots, so the window runs under it.
// QTest::qExec then runs each slot, feeding the _data slots' rows into their tests.
int main(int argc, char** argv) {
  vestrel::gui::Application app(argc, argv);
  MainWindowCommandsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "main_window_commands_test.moc"
