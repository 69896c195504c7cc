// The main window's comparisons and bus monitor against the simulator on a pty: comparing the
// selected device with a file and with the device itself (which leaves the loaded configuration
// as it was), verifying a write by reading it back, and the monitor showing the frames of a read.
// The family descriptors first: their member `slots` is a word Qt's headers take for themselves.
#include "devices/family.h"
#include "devices/fields.h"

#include <QAction>
#include <algorithm>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QtTest>

#include "compare/compare_commands.h"
#include "compare/differences_window.h"
#include "devices/relay/dena.h"
#include "files/device_file.h"
#include "files/file_tools.h"
#include "files/new_config.h"
#include "main_window_support.h"
#include "monitor/bus_monitor.h"
#include "support/sim_harness.h"

using namespace vestrel;
using namespace vestrel::test;

namespace {

// Fast settings for the pty; three attempts per read exchange, so that a reply the loaded
// machine delays is asked for again rather than asked about.
QByteArray Settings(const std::string& port) {
  return QByteArray::fromStdString(port + " 115200 20 20 1 3 2 0|");
}

// One device on the simulator's line and the main window over it, shown.
struct Rig {
  explicit Rig(const sim::Device& device) : sim({device}), dir(Settings(sim.port())), prompt(w) { w.show(); }
  SimHarness sim;
  StartDirectory dir;
  TMainW w;
  ScriptedPrompt prompt;
};

// Searches the bus and reads the device at `address`.
std::string Joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += t + " | ";
  return out;
}

// The rows of the differences window: group caption / element / field / left / right.
QStringList Rows(gui::DifferencesWindow* window) {
  QStringList out;
  QTreeWidget* tree = window->tree();
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* g = tree->topLevelItem(i);
    for (int k = 0; k < g->childCount(); ++k) {
      QTreeWidgetItem* r = g->child(k);
      out << g->text(0) + " / " + r->text(0) + " / " + r->text(1) + " / " + r->text(2) + " / " + r->text(3);
    }
  }
  return out;
}

std::vector<uint8_t> SimMemory(SimHarness& h, uint8_t address) {
  std::vector<uint8_t> m;
  h.sim().WithBus([&](sim::BusModel& b) { m = b.Find(address)->memory; });
  return m;
}

// The first whole-byte field of the fan cabinet's timers, and its cell in the device's memory.
// From now on the device at `address` stores the byte at `cell` of its memory wrong.
void StoreWrong(SimHarness& h, uint8_t address, std::size_t cell) {
  h.sim().WithBus([&](sim::BusModel& b) {
    sim::Fault wrong;
    wrong.kind = sim::FaultKind::StoreWrong;
    wrong.address = address;
    wrong.at = static_cast<long>(cell);
    b.AddFault(wrong);
  });
}

const Field& FanTimerField() {
  const FieldGroup& g = *FindGroup(*DeviceLayout(kTypeRFan, 100)->fields, "timers");
  for (const Field& f : g.fields)
    if (f.encoding == Encoding::Byte && f.mask == 0xFF && f.count == 0) return f;
  return g.fields.front();
}

// A relay module file saved from a configuration of its own, with relay k's program set.
bool SaveRelayFile(const std::string& path, const std::vector<std::pair<int, uint8_t>>& programs,
                   uint8_t version = 101) {
  struct Quiet : Prompt {
    void Message(const std::string&, const std::string&, PromptIcon) override {}
    bool Question(const std::string&, const std::string&, PromptIcon) override { return true; }
  } quiet;
  NoSerialPort port;
  CountingProgress progress;
  SystemSettings settings;
  auto bus = std::make_unique<Bus>(port, quiet, progress, settings);
  files::EnterRecord(*bus, 1, kTypeDena, version, 0);
  if (!files::NewConfiguration(*bus, 1)) return false;
  for (const auto& [relay, program] : programs) bus->DeviceImages(1)->current[dena::Program101(relay)] = program;
  return files::SaveDeviceFile(*bus, 1, path).Ok();
}

}  // namespace

class CompareMonitorTest : public QObject {
  Q_OBJECT

 private slots:
  void compareWithDeviceAndWithFileShowTheDifferencesAndChangeNothing() {
    Rig rig(sim::MakeDevice(5, kTypeDena, 101, 0));
    auto& [sim, dir, w, prompt] = rig;
    QVERIFY(!sim.port().empty());
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(SearchAndRead(w, 5));
    gui::CompareCommands& compare = w.compareCommands();

    // The device changes behind the configurator's back: relay 2 gets program 10.
    const std::size_t cell = dena::Program101(1) - dena::kArea101;
    sim.sim().WithBus([&](sim::BusModel& b) {
      std::vector<uint8_t>& memory = b.Find(5)->memory;
      std::vector<uint8_t> image(dena::kArea101 + memory.size());
      memory[cell] = 10;
      std::copy(memory.begin(), memory.end(), image.begin() + dena::kArea101);
      dena::RenewChecksum101(image.data());  // as the module keeps it
      std::copy(image.begin() + dena::kArea101, image.end(), memory.begin());
    });
    const ImagePair before = *w.bus().DeviceImages(5);
    const QStringList children = ChildCaptions(DeviceNode(w, 5));
    Select(w, DeviceNode(w, 5));
    compare.CompareWithDeviceClick();
    QVERIFY(!compare.running());
    QVERIFY2(compare.differences() && compare.differences()->isVisible(),
             qPrintable(w.StatusText() + " | " +
                        QString::fromStdString(prompt.Texts().empty() ? "" : prompt.Texts().front())));
    const QStringList rows = Rows(compare.differences());
    QCOMPARE(rows.size(), 1);
    QVERIFY2(rows[0].startsWith("Реле / Реле №02 / Начальное состояние реле / "), qPrintable(rows[0]));
    QVERIFY2(rows[0].endsWith(" / 10 - ПЦН"), qPrintable(rows[0]));
    QCOMPARE(w.StatusText(), QString("Конфигурация отличается от прибора."));
    // What the window holds stayed as it was: image, reference copy, tree.
    QVERIFY(w.bus().DeviceImages(5)->current == before.current);
    QVERIFY(w.bus().DeviceImages(5)->reference == before.reference);
    QCOMPARE(ChildCaptions(DeviceNode(w, 5)), children);
    QVERIFY(prompt.asked.empty());
    // The filter hides what does not match; copying gives the lines of what is shown.
    compare.differences()->SetFilter("ПЦН");
    QVERIFY(compare.differences()->VisibleText().contains("Реле №02, Начальное состояние реле: "));
    compare.differences()->SetFilter("нет такого");
    QCOMPARE(compare.differences()->VisibleText(), QString());
    compare.differences()->SetFilter("");

    // A file with relays 2 and 4 changed, compared with the configuration in the window.
    const QString path = dir.file("two.dmp");
    QVERIFY(SaveRelayFile(path.toStdString(), {{1, 10}, {3, 9}}));
    compare.SetFileDialogProvider([&](const gui::FileDialogRequest&) { return gui::FileChoice{path, 1}; });
    compare.CompareWithFileClick();
    const QStringList fileRows = Rows(compare.differences());
    QCOMPARE(fileRows.size(), 2);
    QVERIFY2(fileRows[0].startsWith("Реле / Реле №02 / "), qPrintable(fileRows[0]));
    QVERIFY2(fileRows[1].startsWith("Реле / Реле №04 / "), qPrintable(fileRows[1]));
    QVERIFY2(fileRows[1].endsWith(" / 9 - Лампа"), qPrintable(fileRows[1]));
    QCOMPARE(w.StatusText(), QString("Конфигурация отличается от файла."));

    // A file of another firmware is no comparison, and says so.
    const QString old = dir.file("old.dmp");
    QVERIFY(SaveRelayFile(old.toStdString(), {}, 100));
    compare.SetFileDialogProvider([&](const gui::FileDialogRequest&) { return gui::FileChoice{old, 1}; });
    compare.CompareWithFileClick();
    QVERIFY(Rows(compare.differences()).isEmpty());
    QVERIFY2(w.StatusText().startsWith("Разные версии конфигурации: 1.01 и 1.00"),
             qPrintable(w.StatusText()));

    // A file that fails its checks is refused with the message opening it gives.
    QFile broken(dir.file("broken.dmp"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray("\x03\x65", 2));
    broken.close();
    compare.SetFileDialogProvider(
        [&](const gui::FileDialogRequest&) { return gui::FileChoice{dir.file("broken.dmp"), 1}; });
    compare.CompareWithFileClick();
    QCOMPARE(prompt.Texts(), std::vector<std::string>{"Файл конфигурации запорчен!"});

    // A device that does not answer leaves everything as it was.
    prompt.asked.clear();
    sim.sim().WithBus([](sim::BusModel& b) {
      sim::Fault silent;
      silent.address = 5;
      b.AddFault(silent);
    });
    compare.CompareWithDeviceClick();
    QCOMPARE(prompt.Texts(), std::vector<std::string>{"Не возможно выполнить операцию.\nНет связи с указанным прибором!"});
    QCOMPARE(w.StatusText(), QString("Сравнение не выполнено: прибор не прочитан."));
    QVERIFY(w.bus().DeviceImages(5)->current == before.current);
    QVERIFY(w.bus().modules[5].ConfigLoaded);
  }

  void aWriteIsVerifiedByReadingItBack() {
    Rig rig(sim::MakeDevice(20, kTypeRFan, 100, 0));
    auto& [sim, dir, w, prompt] = rig;
    QVERIFY(!sim.port().empty());
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(SearchAndRead(w, 20));
    const Field& field = FanTimerField();
    const std::size_t cell = BitsOf(field, 0).front().byte;

    // A change, written: the write asks and tells as it always did, and offers the verification
    // beside; the device holds what was written.
    std::vector<uint8_t>& image = w.bus().DeviceImages(20)->current;
    image[cell] = static_cast<uint8_t>(image[cell] == 7 ? 8 : 7);
    Select(w, DeviceNode(w, 20));
    Action(w, "ToolButtonWriteModule")->trigger();
    // Beside the write's question, what it is about to change.
    QVERIFY(w.compareCommands().differences());
    const QStringList pending = Rows(w.compareCommands().differences());
    QCOMPARE(pending.size(), 1);
    QVERIFY2(pending[0].contains(" / " + QString::number(image[cell])), qPrintable(pending[0]));
    QVERIFY(WaitIdle(w));
    const std::vector<std::string> asked{"Записать изменения в прибор?", "Изменения записаны успешно."};
    QVERIFY2(prompt.Texts() == asked, qPrintable(QString::fromStdString(Joined(prompt.Texts()))));
    QTRY_VERIFY(w.compareCommands().VerifyOffered());
    w.findChild<QPushButton*>("VerifyWrite")->click();
    QCOMPARE(w.StatusText(), QString("Проверка записи: прибор хранит записанное."));
    QVERIFY(!w.compareCommands().VerifyOffered());

    // The device now stores that byte wrong: the verification says so and shows the field.
    StoreWrong(sim, 20, cell);
    image[cell] = static_cast<uint8_t>(image[cell] + 2);
    w.MenuWriteModuleClick();
    QVERIFY(WaitIdle(w));
    QTRY_VERIFY(w.compareCommands().VerifyOffered());
    // Edited after the write: the verification still compares with what was written.
    const uint8_t written = image[cell];
    image[cell] = static_cast<uint8_t>(written + 5);
    w.compareCommands().VerifyWrite();
    image[cell] = written;
    QVERIFY(w.StatusText().startsWith("Проверка записи: прибор хранит не то"));
    QVERIFY(w.StatusText().contains("(различий: 1)"));
    QVERIFY(w.compareCommands().differences());
    const QStringList rows = Rows(w.compareCommands().differences());
    QCOMPARE(rows.size(), 1);
    QVERIFY2(rows[0].contains(QString::fromUtf8(_(field.caption)).remove(QRegularExpression(" *:$"))),
             qPrintable(rows[0]));
    QCOMPARE(int{SimMemory(sim, 20)[cell]}, image[cell] ^ 1);
  }

  // The relay module keeps a check value: a byte it stores wrong fails it on the read-back, and
  // the verification still names the field; it asks only for what the write sent.
  void aVerificationReadsBackWhatWasSentAndNamesTheDamageWhenTheCheckValueFails() {
    Rig rig(sim::MakeDevice(5, kTypeDena, 101, 0));
    auto& [sim, dir, w, prompt] = rig;
    QVERIFY(!sim.port().empty());
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    sim.sim().ClearTrace();
    QVERIFY(SearchAndRead(w, 5));
    const std::size_t wholeRead = sim.TraceLines("rx").size();  // the search's polls among them
    const std::size_t cell = dena::Program101(1) - dena::kArea101;
    StoreWrong(sim, 5, cell);
    std::vector<uint8_t>& image = w.bus().DeviceImages(5)->current;
    image[dena::Program101(1)] = 9;
    Select(w, DeviceNode(w, 5));
    w.MenuWriteModuleClick();
    QVERIFY(WaitIdle(w));
    QTRY_VERIFY(w.compareCommands().VerifyOffered());
    sim.sim().ClearTrace();
    w.findChild<QPushButton*>("VerifyWrite")->click();
    const std::size_t verifyRequests = sim.TraceLines("rx").size();
    QVERIFY2(verifyRequests > 0 && verifyRequests * 4 < wholeRead,
             qPrintable(QString("%1 of %2").arg(verifyRequests).arg(wholeRead)));
    const QString status = w.StatusText();
    QVERIFY2(status.startsWith("Проверка записи: прибор хранит не то, что записано (различий: 1)."), qPrintable(status));
    QVERIFY2(status.endsWith("Контрольная сумма прочитанной конфигурации не сходится."), qPrintable(status));
    QVERIFY(!status.contains("не прочитан"));
    const QStringList rows = Rows(w.compareCommands().differences());
    QCOMPARE(rows.size(), 1);
    QVERIFY2(rows[0].contains("Реле №02"), qPrintable(rows[0]));
    // The check value's own failure is no message box of the read's.
    for (const std::string& text : prompt.Texts())
      QVERIFY2(text.find("контрольной суммы") == std::string::npos, text.c_str());
  }

  // One way to show status: after a verification, a read and a write to another device the bar
  // says the last of them, and a hint shown over a command takes nothing older back.
  void theStatusBarTellsTheLatestTruth() {
    SimHarness sim({sim::MakeDevice(20, kTypeRFan, 100, 0), sim::MakeDevice(5, kTypeDena, 101, 0)});
    StartDirectory dir(Settings(sim.port()));
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(SearchAndRead(w, 20));
    auto* label = w.findChild<QLabel*>("StatusText");
    // What the person reads: the status bar's own message over the label, else the label.
    auto shown = [&] { return w.statusBar()->currentMessage().isEmpty() && label->isVisible() ? label->text()
                                                                                             : w.statusBar()->currentMessage(); };
    auto hover = [&](const char* action) {
      QStatusTipEvent tip(Action(w, action)->statusTip().isEmpty() ? QString("подсказка") : Action(w, action)->statusTip());
      QCoreApplication::sendEvent(&w, &tip);
      QStatusTipEvent gone{QString()};
      QCoreApplication::sendEvent(&w, &gone);
    };

    std::vector<uint8_t>& image = w.bus().DeviceImages(20)->current;
    const std::size_t cell = BitsOf(FanTimerField(), 0).front().byte;
    image[cell] = static_cast<uint8_t>(image[cell] == 7 ? 8 : 7);
    Select(w, DeviceNode(w, 20));
    w.MenuWriteModuleClick();
    QVERIFY(WaitIdle(w));
    QCOMPARE(shown(), QString("Конфигурация записана в прибор 20."));
    QTRY_VERIFY(w.compareCommands().VerifyOffered());
    QString during;  // while the device is read back
    QTimer::singleShot(0, &w, [&] { during = shown(); });
    w.findChild<QPushButton*>("VerifyWrite")->click();
    QCOMPARE(during, QString("Проверка записи: чтение из прибора 20 того, что записано..."));
    QCOMPARE(shown(), QString("Проверка записи: прибор хранит записанное."));
    hover("ToolButtonWriteModule");
    QCOMPARE(shown(), QString("Проверка записи: прибор хранит записанное."));

    Select(w, DeviceNode(w, 5));
    w.ReadModuleClick();
    QCOMPARE(shown(), QString("Чтение прибора 5..."));
    QVERIFY(WaitIdle(w));
    QCOMPARE(shown(), QString("Прибор 5 прочитан."));
    hover("ToolButtonReadModule");
    QCOMPARE(shown(), QString("Прибор 5 прочитан."));

    w.bus().DeviceImages(5)->current[dena::Program101(1)] = 9;
    w.MenuWriteModuleClick();
    QVERIFY(WaitIdle(w));
    QCOMPARE(shown(), QString("Конфигурация записана в прибор 5."));
    hover("ToolButtonWriteModule");
    QCOMPARE(shown(), QString("Конфигурация записана в прибор 5."));
    // The verification offered is the one of this write, and says that it reads back.
    QTRY_VERIFY(w.compareCommands().VerifyOffered());
    QVERIFY(w.findChild<QPushButton*>("VerifyWrite")->text().contains("5"));
  }

  // The preview beside a changes-only write: one row per changed value naming its element and
  // loop, and every byte the device then holds differently is in it, with the value it gets (the
  // write's own preparation: the check value). The window says what it shows and when; after the
  // write it says the list is no longer current, after the verification it shows its verdict;
  // Esc and its Close button close it.
  void theWritePreviewShowsWhatIsSentAndGoesOutOfDateAfterTheWrite() {
    Rig rig(sim::MakeDevice(7, kTypeVela, 101, 0));
    auto& [sim, dir, w, prompt] = rig;
    QVERIFY(!sim.port().empty());
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(SearchAndRead(w, 7));
    const Layout* layout = DeviceLayout(kTypeVela, 101);
    const FieldGroup& relays = *FindGroup(*layout->fields, "relays");
    const Field* delays = nullptr;
    for (const Field& f : relays.fields)
      if (std::string(f.key) == "delays_by_loop") delays = &f;
    QVERIFY(delays);
    std::vector<uint8_t>& image = w.bus().DeviceImages(7)->current;
    std::vector<std::size_t> cells;  // in the device's memory
    for (int loop : {0, 4, 9}) {
      const std::size_t cell = BitsOf(*delays, relays.first, loop).front().byte;
      uint8_t& value = image[layout->offset + cell];
      value = static_cast<uint8_t>(value == 7 ? 8 : 7);
      cells.push_back(cell);
    }
    const std::vector<uint8_t> before = SimMemory(sim, 7);
    Select(w, DeviceNode(w, 7));
    Action(w, "ToolButtonWriteModule")->trigger();
    gui::DifferencesWindow* window = w.compareCommands().differences();
    QVERIFY(window);
    QVERIFY(window->windowTitle().size() > 0);
    QVERIFY(window->findChild<QLabel*>("DifferencesTitle")->text().startsWith("Будет записано в прибор: "));
    QVERIFY(window->when()->text().startsWith("Составлено в "));
    QVERIFY(!window->staleNote()->isVisible());
    const QStringList rows = Rows(window);
    QStringList fieldRows, byteOffsets;
    for (const QString& row : rows) {
      if (row.startsWith("Байты вне элементов")) {
        byteOffsets << row.section(" / ", 2, 2) + "=" + row.section(" / ", 4, 4);
        // The only bytes the change moves beside its cells are the check value's, named so.
        QCOMPARE(row.section(" / ", 1, 1), QString("контрольная сумма"));
      }
      else
        fieldRows << row;
    }
    QCOMPARE(fieldRows.size(), 3);
    const char* loops[] = {"Шлейф №01", "Шлейф №05", "Шлейф №10"};
    for (int i = 0; i < 3; ++i) {
      QVERIFY2(fieldRows[i].startsWith("Реле / Реле №01 / "), qPrintable(fieldRows[i]));
      QVERIFY2(fieldRows[i].contains(QString("Задержки управления по шлейфам (сек), ") + loops[i]),
               qPrintable(fieldRows[i]));
    }
    QVERIFY(WaitIdle(w));
    // Every byte the device changed is in the preview, with the value it now holds.
    const std::vector<uint8_t> after = SimMemory(sim, 7);
    QCOMPARE(after.size(), before.size());
    int changedElsewhere = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
      if (after[i] == before[i] || std::find(cells.begin(), cells.end(), i) != cells.end()) continue;
      ++changedElsewhere;
      const QString expected = QString::asprintf("0x%04zX=0x%02X", i, after[i]);
      QVERIFY2(byteOffsets.contains(expected), qPrintable(expected + " not in " + byteOffsets.join(", ")));
    }
    QVERIFY(changedElsewhere > 0);  // the check value went with the change
    QCOMPARE(byteOffsets.size(), changedElsewhere);

    // Written: the list says it was drawn before, and is no longer current.
    QVERIFY(window->isVisible());
    QVERIFY(window->staleNote()->isVisible());
    QVERIFY2(window->staleNote()->text().startsWith("Составлено до записи в прибор 7 ("),
             qPrintable(window->staleNote()->text()));
    QVERIFY(!window->tree()->isEnabled());
    QTRY_VERIFY(w.compareCommands().VerifyOffered());
    w.compareCommands().VerifyWrite();
    QCOMPARE(w.StatusText(), QString("Проверка записи: прибор хранит записанное."));
    QVERIFY(window->findChild<QLabel*>("DifferencesTitle")->text().startsWith("Проверка записи: "));
    QVERIFY(!window->staleNote()->isVisible());
    QCOMPARE(window->summary()->text(), QString("Конфигурации совпадают."));
    QCOMPARE(Rows(window), QStringList{});

    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    window->show();
    window->findChild<QPushButton*>("DifferencesClose")->click();
    QVERIFY(!window->isVisible());
  }

  void theMonitorShowsTheFramesOfARead() {
    Rig rig(sim::MakeDevice(5, kTypeDena, 101, 0));
    auto& [sim, dir, w, prompt] = rig;
    QVERIFY(!sim.port().empty());
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    gui::BusMonitorDock* dock = w.compareCommands().monitor();
    QVERIFY(!dock->isVisible());
    QVERIFY(w.bus().link.observer.load() == nullptr);  // off: the link has nobody to tell
    Action(w, "ShowBusMonitor")->trigger();
    QVERIFY(dock->isVisible());
    QVERIFY(w.bus().link.observer.load() == &dock->monitor());

    QVERIFY(SearchAndRead(w, 5));
    dock->Poll();
    QTreeWidget* view = dock->view();
    QVERIFY(view->topLevelItemCount() > 10);
    // The read's block requests to 5 with their good replies, every request answered.
    int requests = 0, good = 0;
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
      QTreeWidgetItem* r = view->topLevelItem(i);
      if (r->text(2) != "005") continue;
      if (r->text(1) == "->") {
        ++requests;
        QCOMPARE(r->text(4), QString("отправлен"));
        QVERIFY2(r->text(5).startsWith("05 "), qPrintable(r->text(5)));
      } else if (r->text(4) == "норма") {
        ++good;
      }
    }
    QVERIFY(requests > 2);
    QCOMPARE(good, requests);

    // Paused, nothing new shows; cleared, nothing is left; saved, one line a frame.
    dock->SetPaused(true);
    const int shown = view->topLevelItemCount();
    Select(w, DeviceNode(w, 5));
    w.ReadModuleClick();
    QVERIFY(WaitIdle(w));
    dock->Poll();
    QCOMPARE(view->topLevelItemCount(), shown);
    dock->SetPaused(false);
    QVERIFY(view->topLevelItemCount() > shown);
    const QString saved = dir.file("frames.txt");
    QVERIFY(dock->SaveTo(saved));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()).count('\n'), view->topLevelItemCount());
    dock->ClearFrames();
    QCOMPARE(view->topLevelItemCount(), 0);

    Action(w, "ShowBusMonitor")->trigger();
    QVERIFY(w.bus().link.observer.load() == nullptr);
  }
};

QTEST_MAIN(CompareMonitorTest)
#include "compare_monitor_test.moc"
