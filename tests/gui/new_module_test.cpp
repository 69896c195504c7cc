// Declaring devices in "Добавление нового прибора" and removing them, with the messages
// answered by script and the devices shown in a tree as the main window shows them.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <deque>
#include <vector>

#include "app/i18n.h"
#include "app/image_list.h"
#include "app/qt_prompt.h"
#include "bus/bus.h"
#include "bus/device_types.h"
#include "bus/new_module_dialog.h"
#include "bus/nodes.h"
#include "link/serial_port.h"

using namespace vestrel;
using vestrel::gui::PromptRequest;
using vestrel::gui::QtPrompt;
using vestrel::gui::TW_NewModule;

namespace {

using NoPort = NoSerialPort;

// The device nodes of the tree, as the main window keeps them.
class TreeEvents : public BusEvents {
 public:
  // Mirrors the bus's device events into a plain tree widget, one top-level node per device
  // address.
  explicit TreeEvents(QTreeWidget* tree) : tree_(tree) {}
  // The caption comes from DeviceCaption, the icon from the catalogue row of the type, and the
  // address is stored in Qt::UserRole. The node is remembered by address so DeviceRemoved can find
  // it.
  void DeviceFound(const ModuleEntry& e) override {
    auto* item = new QTreeWidgetItem(tree_, {QString::fromStdString(DeviceCaption(e))});
    item->setIcon(0, gui::ImageList1Icon(CatalogueRow(e.Type).TreeIcon));
    item->setData(0, Qt::UserRole, e.Address);
    nodes[e.Address] = item;
  }
  // Deleting the item also takes it out of the tree. The slot is then cleared, so a second removal
  // of the same address deletes a null pointer and does nothing.
  void DeviceRemoved(uint8_t address) override {
    delete nodes[address];
    nodes[address] = nullptr;
  }
  // Only counts the calls; removingAsksAndTakesTheDeviceAway expects exactly one redraw per
  // removal.
  void RedrawList() override { ++redraws; }
  // Indexed by bus address; a null entry means no node for that address.
  std::array<QTreeWidgetItem*, kAddresses> nodes{};
  int redraws = 0;

 private:
  QTreeWidget* tree_;
};

}  // namespace

class NewModuleTest : public QObject {
  Q_OBJECT

 private:
  // Members are built in declaration order, which the constructor needs: the tree exists before
  // the prompt that uses it as parent, and the port, prompt, progress, settings and events exist
  // before the bus that takes them. Messages that are not questions are answered true. Questions
  // use up the scripted answers in order; an unscripted question logs a warning and answers false.
  struct World {
    World() : events(&tree), bus(port, prompt, progress, settings, &events) {
      prompt.SetAnswerProvider([this](const PromptRequest& r) {
        asked.push_back(r);
        if (!r.question) return true;
        if (answers.empty()) {
          qWarning("unexpected question: %s", r.text.c_str());
          return false;
        }
        const bool a = answers.front();
        answers.pop_front();
        return a;
      });
      tree.resize(300, 400);
    }
    std::vector<std::string> Texts() const {
      std::vector<std::string> t;
      for (const auto& r : asked) t.push_back(r.text);
      return t;
    }
    QTreeWidget tree;
    QtPrompt prompt{&tree};
    NoPort port;
    CountingProgress progress;
    SystemSettings settings;
    TreeEvents events;
    Bus bus;
    std::vector<PromptRequest> asked;
    std::deque<bool> answers;
  };

  static QComboBox* Combo(QWidget* w, const char* name) {
    return w->findChild<QComboBox*>(QString::fromLatin1(name));
  }
  static QLineEdit* Edit(QWidget* w, const char* name) {
    return w->findChild<QLineEdit*>(QString::fromLatin1(name));
  }
  static void Click(QWidget* w, const char* name) {
    QTest::mouseClick(w->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
  }
  // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
  // signal is emitted by hand to run the dialog's reaction to a chosen type.
  static void ChooseType(TW_NewModule& d, const char* name) {
    QComboBox* tip = Combo(&d, "Tip");
    const int item = tip->findText(QString::fromUtf8(name));
    QVERIFY(item >= 0);
    tip->setCurrentIndex(item);
    emit tip->activated(item);
  }
  // Puts a device straight into the bus and the tree, bypassing the dialog. The version comes from
  // the catalogue slot. deviceCount is left unchanged: theChecksRefuseWithTheirMessages expects 0
  // after two such calls.
  static void Declare(World& w, uint8_t address, uint8_t type, uint8_t slot = 0) {
    ModuleEntry e;
    e.Address = address;
    e.Type = type;
    e.VersionSlot = slot;
    e.Version = CatalogueRow(type).Versions[slot].Version;
    CopyCatalogueName(e);
    w.bus.modules[address] = e;
    w.events.DeviceFound(e);
  }
  static QStringList Items(QComboBox* c) {
    QStringList items;
    for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
    return items;
  }

 private slots:
  void initTestCase() { UseLanguage(""); }

  // Address 1 is taken by type 3, so the dialog offers address 2 with type 1 and its last version,
  // 101, and asks nothing.
  void showingOffersTheTwentyLoopModuleAtTheFirstFreeAddress() {
    World w;
    TW_NewModule d(w.bus, &w.tree);
    Declare(w, 1, 3);
    d.Open();
    QVERIFY(d.isVisible());
    QVERIFY(d.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(d.windowTitle(), QStringLiteral("Добавление нового прибора"));
    QCOMPARE(Items(Combo(&d, "Tip")),
             QStringList({"Ралеф-УЛМА", "Ралеф-ВЕЛА", "Ралеф-ГИРА", "Ралеф-ДЕНА", "Ралеф-KIMA",
                          "Ралеф-СИРА", "Ралеф-ТАРВВ", "Ралеф-ТАРВН", "Ралеф-ТАРВЗ"}));
    QCOMPARE(Combo(&d, "Tip")->currentText(), QStringLiteral("Ралеф-ВЕЛА"));
    QCOMPARE(Edit(&d, "AddressModule")->text(), QStringLiteral("2"));
    QCOMPARE(Items(Combo(&d, "Ver")), QStringList({"100", "101"}));
    QCOMPARE(Combo(&d, "Ver")->currentText(), QStringLiteral("101"));
    QVERIFY(!Combo(&d, "Ind")->isVisible());
    QVERIFY(!Edit(&d, "PanelSet")->isVisible());
    QVERIFY(w.asked.empty());
    // The address is what is typed first; Esc closes the window.
    QCOMPARE(d.focusWidget(), Edit(&d, "AddressModule"));
    QTest::keyClick(Edit(&d, "AddressModule"), Qt::Key_Escape);
    QVERIFY(!d.isVisible());
  }

  // Each type lists its versions with the last one chosen. The indicator choice shows only for
  // Ралеф-ГИРА, defaulting to 128; the panel field shows only for Ралеф-СИРА, defaulting to 2.
  // Ралеф-УЛМА moves the address to 127, and the others to 1, the first free address in the empty
  // bus.
  void choosingATypeShowsItsVersionsAndFields() {
    World w;
    TW_NewModule d(w.bus, &w.tree);
    d.Open();
    struct Case {
      const char* type;
      QStringList versions;
      const char* version;
      bool indicators, panels;
      const char* address;  // what the address field shows afterwards
    } cases[] = {
        {"Ралеф-ГИРА", {"100", "104"}, "104", true, false, "1"},
        {"Ралеф-СИРА", {"200"}, "200", false, true, "1"},
        {"Ралеф-ДЕНА", {"100", "101"}, "101", false, false, "1"},
        {"Ралеф-ТАРВН", {"100"}, "100", false, false, "1"},
        {"Ралеф-УЛМА", {"200"}, "200", false, false, "127"},
    };
    for (const Case& c : cases) {
      ChooseType(d, c.type);
      QCOMPARE(Items(Combo(&d, "Ver")), c.versions);
      QCOMPARE(Combo(&d, "Ver")->currentText(), QString::fromLatin1(c.version));
      QCOMPARE(Combo(&d, "Ind")->isVisible(), c.indicators);
      QCOMPARE(d.findChild<QLabel*>("LabelInd")->isVisible(), c.indicators);
      QCOMPARE(Edit(&d, "PanelSet")->isVisible(), c.panels);
      QCOMPARE(Edit(&d, "AddressModule")->text(), QString::fromLatin1(c.address));
      if (c.indicators) QCOMPARE(Combo(&d, "Ind")->currentText(), QStringLiteral("128"));
      if (c.panels) QCOMPARE(Edit(&d, "PanelSet")->text(), QStringLiteral("2"));
    }
  }

  void theChecksRefuseWithTheirMessages() {
    struct Case {
      const char* name;
      const char* type;
      const char* address;
      const char* message;
    } cases[] = {
        {"second central unit", "Ралеф-УЛМА", "5", "Нельзя иметь два гланых прибора в системе!"},
        {"127 for a module", "Ралеф-ВЕЛА", "127", "Адрес 127 допустим только для прибора Ралеф-УЛМА!"},
        {"address taken", "Ралеф-ДЕНА", "10", "Такой адрес уже существует"},
        {"empty address", "Ралеф-ДЕНА", "", "\"\" не является целым числом."},
    };
    // Each case starts from a fresh bus holding a type 0 unit at 127 and a type 1 device at 10. A
    // refused declaration keeps the dialog open, shows exactly one message and adds no device and
    // no node. An empty address gets the caption "Ошибка"; the other cases get "Внимание".
    for (const Case& c : cases) {
      World w;
      Declare(w, 127, 0);
      Declare(w, 10, 1, 1);
      TW_NewModule d(w.bus, &w.tree);
      d.Open();
      ChooseType(d, c.type);
      Edit(&d, "AddressModule")->setText(QString::fromUtf8(c.address));
      Click(&d, "ButtOk");
      QVERIFY2(d.isVisible(), c.name);
      QCOMPARE(w.Texts(), std::vector<std::string>{c.message});
      QCOMPARE(w.asked[0].caption, std::string(*c.address ? "Внимание" : "Ошибка"));
      QCOMPARE(w.bus.deviceCount, uint8_t{0});
      QCOMPARE(w.tree.topLevelItemCount(), 2);
    }
  }

  // An address out of range is clamped, 0 to 1 and 300 to 127, without declaring anything or
  // showing a message; typed letters are rejected by the field.
  void anOutOfRangeAddressIsCorrectedBeforeAnything() {
    World w;
    TW_NewModule d(w.bus, &w.tree);
    d.Open();
    QLineEdit* address = Edit(&d, "AddressModule");
    address->setText(QStringLiteral("0"));
    Click(&d, "ButtSet");
    QCOMPARE(address->text(), QStringLiteral("1"));
    QCOMPARE(w.tree.topLevelItemCount(), 0);
    QTest::keyClicks(address, "x");  // dropped
    QCOMPARE(address->text(), QStringLiteral("1"));
    address->setText(QStringLiteral("300"));
    Click(&d, "ButtSet");
    QCOMPARE(address->text(), QStringLiteral("127"));
    QCOMPARE(w.tree.topLevelItemCount(), 0);
    QVERIFY(w.asked.empty());
  }

  // fullWrite[2] is set beforehand to show that declaring at address 2 leaves it as it was. Each
  // apply advances the address field to the next free address (2, then 3), and OK declares the
  // last device and closes the dialog.
  void applyDeclaresInARowAndOkCloses() {
    World w;
    w.bus.fullWrite[2] = true;
    TW_NewModule d(w.bus, &w.tree);
    d.Open();
    Click(&d, "ButtSet");  // twenty-loop module 1.01 at 1
    QVERIFY(d.isVisible());
    QCOMPARE(Edit(&d, "AddressModule")->text(), QStringLiteral("2"));

    ChooseType(d, "Ралеф-ГИРА");
    // Index 2 of the indicator choice, which the caption of node 2 shows as 192.
    Combo(&d, "Ind")->setCurrentIndex(2);  // 192
    Click(&d, "ButtSet");
    QCOMPARE(Edit(&d, "AddressModule")->text(), QStringLiteral("3"));

    ChooseType(d, "Ралеф-СИРА");
    Edit(&d, "PanelSet")->setText(QStringLiteral("3"));
    Click(&d, "ButtOk");
    QVERIFY(!d.isVisible());

    QCOMPARE(w.bus.deviceCount, uint8_t{3});
    QVERIFY(w.asked.empty());
    const ModuleEntry& vela = w.bus.modules[1];
    QCOMPARE(int(vela.Type), 1);
    QCOMPARE(int(vela.Version), 101);
    QCOMPARE(int(vela.VersionSlot), 1);
    QCOMPARE(int(vela.ConfigLoaded), 0);
    const ModuleEntry& gira = w.bus.modules[2];
    QCOMPARE(int(gira.PanelCount), 2);
    QVERIFY(w.bus.fullWrite[2]);  // as it was
    QCOMPARE(w.events.nodes[2]->text(0), QStringLiteral("002 Ралеф-ГИРА/192 ver.104"));
    QCOMPARE(w.events.nodes[3]->text(0), QStringLiteral("003 Ралеф-СИРА/184 ver.200"));
    QCOMPARE(w.events.nodes[1]->text(0), QStringLiteral("001 Ралеф-ВЕЛА ver.101"));
    QVERIFY(!w.events.nodes[1]->icon(0).isNull());

    // Shown again: the next free address.
    d.Open();
    QCOMPARE(Edit(&d, "AddressModule")->text(), QStringLiteral("4"));
    QCOMPARE(Combo(&d, "Tip")->currentText(), QStringLiteral("Ралеф-ВЕЛА"));
  }

  // With 127 and 1 to 125 taken, 126 is the only free address and is offered. Declaring there
  // leaves none, so the message is shown at once and again each time the dialog opens.
  void noFreeAddressIsTold() {
    World w;
    Declare(w, 127, 0);
    for (uint8_t a = 1; a < 126; ++a) Declare(w, a, 3);
    TW_NewModule d(w.bus, &w.tree);
    d.Open();
    QCOMPARE(Edit(&d, "AddressModule")->text(), QStringLiteral("126"));
    ChooseType(d, "Ралеф-ДЕНА");
    Edit(&d, "AddressModule")->setText(QStringLiteral("126"));
    Click(&d, "ButtSet");  // the last free address: declared, then nothing is left
    QCOMPARE(w.Texts(), std::vector<std::string>{"Нет свободных адресов."});
    QCOMPARE(int(w.bus.modules[126].Type), 3);
    w.asked.clear();
    d.close();
    d.Open();
    QCOMPARE(w.Texts(), std::vector<std::string>{"Нет свободных адресов."});
    QCOMPARE(w.asked[0].caption, std::string("Внимание"));
  }

  // The tree is shown and made active so that getting the focus back after a removal can be
  // checked.
  void removingAsksAndTakesTheDeviceAway() {
    World w;
    w.tree.show();
    w.tree.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.tree));
    TW_NewModule d(w.bus, &w.tree);
    d.Open();
    Click(&d, "ButtSet");  // 1
    Click(&d, "ButtSet");  // 2
    d.close();
    ModuleEntry& first = w.bus.modules[1];
    first.ConfigLoaded = 1;
    // Gives device 1 a stored image with data, so the removal can be seen deleting it.
    w.bus.images.Prepare(ImageSlotOf(kTypeVela), 1).current[5] = 9;
    w.tree.setCurrentItem(w.events.nodes[1]);
    w.tree.clearFocus();

    // The first answer is "no": the device, its node and the count stay. The second is "yes": the
    // address is cleared, the image pair removed, one node deleted, the count drops from 2 to 1,
    // and the tree keeps a current item and regains focus.
    w.answers = {false};
    QVERIFY(!gui::RemoveSelectedDevice(w.bus, 1, &w.tree));
    QCOMPARE(w.Texts(), std::vector<std::string>{"Вы действительно хотите удалить прибор?"});
    QCOMPARE(w.asked[0].caption, std::string("Удаление прибора"));
    QVERIFY(w.asked[0].question);
    QCOMPARE(int(w.bus.modules[1].Address), 1);
    QCOMPARE(w.tree.topLevelItemCount(), 2);
    QCOMPARE(w.bus.deviceCount, uint8_t{2});

    w.answers = {true};
    QVERIFY(gui::RemoveSelectedDevice(w.bus, 1, &w.tree));
    QCOMPARE(int(w.bus.modules[1].Address), 0);
    QVERIFY(!w.bus.images.Pair(ImageSlotOf(kTypeVela), 1).Exists());
    QCOMPARE(w.tree.topLevelItemCount(), 1);
    QCOMPARE(w.bus.deviceCount, uint8_t{1});
    QCOMPARE(w.events.redraws, 1);
    QVERIFY(w.tree.currentItem());
    QTRY_VERIFY(w.tree.hasFocus());

    // No node selected: nothing is asked.
    w.asked.clear();
    // Address 0 stands for no selected node: the call returns false without asking.
    QVERIFY(!gui::RemoveSelectedDevice(w.bus, 0, &w.tree));
    QVERIFY(w.asked.empty());

    // Declared again at the same address: a device without configuration.
    d.Open();
    QCOMPARE(Edit(&d, "AddressModule")->text(), QStringLiteral("1"));
    Click(&d, "ButtOk");
    QCOMPARE(int(w.bus.modules[1].Type), 1);
    QCOMPARE(int(w.bus.modules[1].ConfigLoaded), 0);
    QVERIFY(!w.bus.images.Pair(ImageSlotOf(kTypeVela), 1).Exists());
  }

  // With VESTREL_SHOTS set to a folder, pictures of the window for a module and for a panel are
  // saved there to be looked at.
  void picturesForTheEye() {
    const QString shots = QString::fromLocal8Bit(qgetenv("VESTREL_SHOTS"));
    if (shots.isEmpty()) QSKIP("VESTREL_SHOTS is not set");
    // An empty name selects the automatic language; the catalogues are loaded from the build's
    // locale folder.
    for (const char* language : {"", "EN"}) {
      UseLanguage(language, VESTREL_BIN_DIR "/locale");
      World w;
      TW_NewModule d(w.bus, &w.tree);
      d.Open();
      QVERIFY(d.grab().save(shots + QStringLiteral("/new_module_%1.png").arg(language)));
      ChooseType(d, "Ралеф-ГИРА");
      QVERIFY(d.grab().save(shots + QStringLiteral("/new_module_panel_%1.png").arg(language)));
      ChooseType(d, "Ралеф-СИРА");
      QVERIFY(d.grab().save(shots + QStringLiteral("/new_module_sira_%1.png").arg(language)));
    }
    // Restores the automatic language, so whatever runs afterwards does not keep the English
    // choice.
    UseLanguage("");
  }
};

// QTEST_MAIN creates the application object and runs the private slots in the order they are
// declared.
QTEST_MAIN(NewModuleTest)
#include "new_module_test.moc"
