// The main window against the device simulator on a pty: search, read and write on the worker
// threads, their questions on the GUI thread, stopping a search, a read that stops a search, and
// closing the window in the middle of a transfer.
#include <QElapsedTimer>
#include <csignal>
#include <QFile>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>

#include "app/application.h"
#include "bus/device_types.h"
#include "main_window_support.h"
#include "support/sim_harness.h"

using namespace vestrel;
using namespace vestrel::test;

namespace {

// Fast settings for the pty: short time-outs, one attempt per address while searching.
QByteArray Settings(const std::string& port, int timeout = 20, int baud = 115200) {
  return QByteArray::fromStdString(port + " " + std::to_string(baud) + " " + std::to_string(timeout) +
                                   " " + std::to_string(timeout) + " 1 1 2 0|");
}

std::vector<sim::Device> SmallBus() {
  return {sim::MakeDevice(2, 1, 101, 0), sim::MakeDevice(5, 3, 101, 0), sim::MakeDevice(20, 20, 100, 0),
          sim::MakeDevice(30, 1, 103, 0)};  // firmware the catalogue does not serve
}

// Counts timer ticks on the GUI thread: the window keeps serving its events meanwhile.
class Heartbeat {
 public:
  Heartbeat() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { ++ticks; });
    timer_.start(10);
  }
  int ticks = 0;

 private:
  QTimer timer_;
};

QString BarStyle(TMainW& w) { return w.findChild<QProgressBar*>("ProgressBar1")->styleSheet(); }

}  // namespace

class MainWindowBusTest : public QObject {
  Q_OBJECT

 private slots:
  void searchFillsTheTreeWhileTheWindowKeepsWorking() {
    SimHarness sim(SmallBus());
    QVERIFY(!sim.port().empty());
    StartDirectory dir(Settings(sim.port()));
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Heartbeat beat;
    Action(w, "SearchModules")->trigger();
    QVERIFY(w.TransferRunning());
    QCOMPARE(FlagsText(Shown(w)), FlagsText(Only({U::StopSearch})));
    QVERIFY(Action(w, "MenuStopSearch")->isEnabled());
    QVERIFY(!Action(w, "MenuSearch")->isEnabled());
    // The search's thread sets the bar up through the window's events.
    QTRY_VERIFY(BarStyle(w).contains("#000080"));
    QCOMPARE(w.findChild<QProgressBar*>("ProgressBar1")->maximum(), 128);
    QVERIFY(WaitIdle(w));
    QVERIFY2(beat.ticks > 20, qPrintable(QString::number(beat.ticks)));

    QCOMPARE(TopCaptions(w), (QStringList{"002 Ралеф-ВЕЛА ver.101", "005 Ралеф-ДЕНА ver.101",
                                          "020 Ралеф-ТАРВВ ver.100"}));
    QCOMPARE(DeviceNode(w, 5)->data(0, gui::kDataRole).toInt(), 0);
    QCOMPARE(int{w.bus().deviceCount}, 3);
    QVERIFY(prompt.asked.empty());
    QCOMPARE(w.findChild<QProgressBar*>("ProgressBar1")->value(), 0);
    QCOMPARE(FlagsText(Shown(w)),
             FlagsText(Only({U::NewModule, U::Search, U::OpenFile, U::SysParametr})));

    // A second search asks first; No keeps everything.
    prompt.answers = {false};
    w.SearchModuleClick();
    QCOMPARE(prompt.Texts(), std::vector<std::string>{"Есть обнаруженные приборы. Повторить поиск?"});
    QVERIFY(!w.TransferRunning());
    QCOMPARE(TopCaptions(w).size(), 3);
  }

  void readAndWriteThroughTheWindow() {
    SimHarness sim(SmallBus());
    StartDirectory dir(Settings(sim.port()));
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.SearchModuleClick();
    QVERIFY(WaitIdle(w));

    // A double click on a device that is not read reads it.
    Select(w, DeviceNode(w, 20));
    w.TreeView1DbClick();
    QVERIFY(w.TransferRunning());
    QCOMPARE(FlagsText(Shown(w)), FlagsText(UprElementFlags{}));
    QVERIFY(WaitIdle(w));
    QVERIFY(prompt.asked.empty());
    QVERIFY(w.bus().modules[20].ConfigLoaded);
    QVERIFY(!w.bus().modules[20].Busy);
    QCOMPARE(ChildCaptions(DeviceNode(w, 20)), QStringList{"Таймера"});
    QCOMPARE(RowCaptions(w.VisibleListView()), QStringList{"Таймера"});
    QCOMPARE(FlagsText(Shown(w)), "1110111111000");
    QVERIFY(BarStyle(w).contains("#000080"));
    // The read ends at position 0 of its 1-based range: the bar shows empty, not full.
    auto* bar = w.findChild<QProgressBar*>("ProgressBar1");
    QCOMPARE(bar->minimum(), 1);
    QCOMPARE(bar->value(), bar->minimum());

    // A second double click expands the node instead of reading again.
    w.TreeView1DbClick();
    QVERIFY(!w.TransferRunning());
    QVERIFY(DeviceNode(w, 20)->isExpanded());

    // Write one changed byte.
    auto& image = w.bus().images.Pair(ImageSlotOf(kTypeRFan), 20).current;
    image[10] = static_cast<uint8_t>(image[10] ^ 0x5A);
    const uint8_t value = image[10];
    sim.sim().ClearTrace();
    Action(w, "ToolButtonWriteModule")->trigger();
    QVERIFY(w.TransferRunning());
    QVERIFY(!Shown(w)[U::WriteModule]);
    QVERIFY(!Shown(w)[U::Search]);
    QVERIFY(WaitIdle(w));
    QCOMPARE(prompt.Texts(), (std::vector<std::string>{"Записать изменения в прибор?",
                                                      "Изменения записаны успешно."}));
    QCOMPARE(prompt.asked[1].icon, PromptIcon::Information);
    QVERIFY(BarStyle(w).contains("#ff0000"));
    uint8_t stored = 0;
    sim.sim().WithBus([&](sim::BusModel& b) { stored = b.Find(20)->memory[10]; });
    QCOMPARE(int{stored}, int{value});
    QCOMPARE(sim.TraceLines("rx 14 06 00 09").size(), std::size_t{1});  // the changed byte only
    QCOMPARE(FlagsText(Shown(w)), "1110111111000");

    // The question answered No: nothing goes on the bus.
    prompt.asked.clear();
    prompt.answers = {false};
    sim.sim().ClearTrace();
    w.MenuWriteModuleClick();
    QVERIFY(WaitIdle(w));
    QCOMPARE(prompt.Texts(), std::vector<std::string>{"Записать изменения в прибор?"});
    QVERIFY(sim.Trace().empty());
    QCOMPARE(FlagsText(Shown(w)), "1110111111000");

    // Reading again asks first.
    prompt.asked.clear();
    prompt.answers = {false};
    w.ReadModuleClick();
    QCOMPARE(prompt.Texts(), std::vector<std::string>{"Прибор уже прочитан. Перечитать?"});
    QVERIFY(!w.TransferRunning());
  }

  void aDeviceThatStopsAnsweringAndTheQuestionAnsweredNo() {
    SimHarness sim(SmallBus());
    StartDirectory dir(Settings(sim.port()));
    TMainW w;
    ScriptedPrompt prompt(w, false);
    w.SearchModuleClick();
    QVERIFY(WaitIdle(w));
    sim::Fault silent;
    silent.kind = sim::FaultKind::Silent;
    silent.address = 5;
    silent.command = 5;  // the byte reads after a good identify
    sim.sim().WithBus([&](sim::BusModel& b) { b.AddFault(silent); });
    Select(w, DeviceNode(w, 5));
    w.ReadModuleClick();
    QVERIFY(WaitIdle(w));
    QVERIFY(prompt.Asked("Прибор не отвечает. Продолжать?"));
    for (const PromptRequest& r : prompt.asked) QVERIFY(r.question);
    QVERIFY(!w.bus().modules[5].ConfigLoaded);
    QCOMPARE(DeviceNode(w, 5)->childCount(), 0);
    QCOMPARE(RowCaptions(w.VisibleListView()), QStringList{"Прибор не прочитан"});
    QCOMPARE(FlagsText(Shown(w)), "1110110101000");

    // A device that is gone: the read says so and changes nothing.
    prompt.asked.clear();
    sim.sim().WithBus([&](sim::BusModel& b) {
      b.ClearFaults();
      silent.command = -1;
      silent.address = 2;
      b.AddFault(silent);
    });
    Select(w, DeviceNode(w, 2));
    w.ReadModuleClick();
    QVERIFY(WaitIdle(w));
    QCOMPARE(prompt.Texts(), std::vector<std::string>{
                                 "Не возможно выполнить операцию.\nНет связи с указанным прибором!"});
    QCOMPARE(prompt.asked[0].caption, std::string("Ошибка связи"));
    QVERIFY(!w.bus().modules[2].ConfigLoaded);
  }

  void aWriteWhoseEndIsGivenUpIsNotReportedAsSuccess() {
    SimHarness sim(SmallBus());
    StartDirectory dir(Settings(sim.port()));
    TMainW w;
    ScriptedPrompt prompt(w);
    w.SearchModuleClick();
    QVERIFY(WaitIdle(w));
    Select(w, DeviceNode(w, 20));
    w.ReadModuleClick();
    QVERIFY(WaitIdle(w));
    QVERIFY(w.bus().modules[20].ConfigLoaded);
    sim::Fault silent;
    silent.kind = sim::FaultKind::Silent;
    silent.address = 20;
    silent.command = 23;  // the end of write
    sim.sim().WithBus([&](sim::BusModel& b) { b.AddFault(silent); });
    auto& image = w.bus().images.Pair(ImageSlotOf(kTypeRFan), 20).current;
    image[10] = static_cast<uint8_t>(image[10] ^ 0x5A);
    prompt.asked.clear();
    prompt.answers = {true, false};  // write: yes; the device does not respond, go on: no
    w.MenuWriteModuleClick();
    QVERIFY(WaitIdle(w));
    QCOMPARE(prompt.Texts(), (std::vector<std::string>{"Записать изменения в прибор?",
                                                      "Прибор не отвечает. Продолжать?",
                                                      "Ошибка записи изменений."}));
    QCOMPARE(prompt.asked[2].icon, PromptIcon::Error);
    // Not written: the next write still sends the change.
    QVERIFY(w.bus().images.Pair(ImageSlotOf(kTypeRFan), 20).reference[10] != image[10]);
  }

  void closingDuringAWriteAsksAndNeverCutsTheWrite() {
    // Paced, so that the write of the cabinet's 214 bytes lasts a good second.
    sim::RunOptions paced;
    paced.baud = 19200;
    paced.pace = true;
    SimHarness sim({sim::MakeDevice(20, 20, 100, 0)}, {}, paced);
    StartDirectory dir(Settings(sim.port(), 300));
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    QVERIFY(Declare(w, 20, 20, 0));
    Select(w, DeviceNode(w, 20));
    w.ReadModuleClick();
    QVERIFY(WaitIdle(w));
    QVERIFY(w.bus().modules[20].ConfigLoaded);
    auto& image = w.bus().images.Pair(ImageSlotOf(kTypeRFan), 20).current;
    for (std::size_t i = 0; i < 40; ++i) image[10 + i] = static_cast<uint8_t>(image[10 + i] ^ 0x5A);
    const std::vector<uint8_t> written = image;
    prompt.asked.clear();
    prompt.answers = {true, false, true};  // write: yes; wait for it: no, then yes
    w.MenuWriteModuleClick();
    QTRY_VERIFY_WITH_TIMEOUT(!sim.TraceLines("rx 14 06 00 09").empty(), 5000);
    // Not waiting keeps the window open and the write going.
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QVERIFY(w.TransferRunning());
    // Waiting closes the window once the write and its end have gone out.
    QVERIFY(w.close());
    QVERIFY(!w.TransferRunning());
    const std::string waitText =
        "Идет запись в прибор. Прервать её нельзя: прибор остался бы с половиной конфигурации. Дождаться "
        "окончания записи и закрыть программу?";
    QCOMPARE(prompt.Texts(), (std::vector<std::string>{"Записать изменения в прибор?", waitText, waitText,
                                                      "Изменения записаны успешно."}));
    QCOMPARE(sim.TraceLines("rx 14 06 00 17").size(), std::size_t{1});
    std::vector<uint8_t> memory;
    sim.sim().WithBus([&](sim::BusModel& b) { memory = b.Find(20)->memory; });
    QVERIFY(std::equal(memory.begin(), memory.end(), written.begin()));
  }

  void aPortThatIsGoneEndsTheReadWithAMessageNamingIt() {
    // The simulator as a program, paced so that the central unit's read takes a while, killed
    // by its pid in the middle of it.
    SimProcess sim({"--device", "127:0:200", "--pace", "--baud", "38400"});
    QVERIFY(sim.running());
    // The window's line speed only sets its time-outs here: a slow one gives a reply whose bytes
    // come late under load time enough to be read whole.
    StartDirectory dir(Settings(sim.link(), 100, 1200));
    TMainW w;
    ScriptedPrompt prompt(w, true);
    QVERIFY(Declare(w, 127, 0, 0));
    Select(w, DeviceNode(w, 127));
    w.ReadModuleClick();
    // Killed once the blocks come (the identify before them is over).
    auto* bar = w.findChild<QProgressBar*>("ProgressBar1");
    QTRY_VERIFY_WITH_TIMEOUT(w.bus().modules[127].Busy && bar->value() > 3, 10000);
    sim.Terminate(SIGKILL);
    QVERIFY(WaitIdle(w, 10000));
    const std::string lost = "Связь с портом потеряна: порт отключён или пропал.\n" + sim.link();
    std::string shown;
    for (const std::string& t : prompt.Texts()) shown += "[" + t + "]";
    QVERIFY2(prompt.Texts() == std::vector<std::string>{lost}, shown.c_str());
    QVERIFY(!prompt.asked[0].question);
    QVERIFY(!w.bus().modules[127].ConfigLoaded);
  }

  void stopEndsTheSearchAfterTheExchangeInProgress() {
    // Every silent address waits 300 ms: the stop comes in the middle of such a wait.
    SimHarness sim({sim::MakeDevice(1, 3, 100, 0), sim::MakeDevice(90, 3, 100, 0)});
    StartDirectory dir(Settings(sim.port(), 300));
    TMainW w;
    ScriptedPrompt prompt(w);
    w.SearchModuleClick();
    QTRY_VERIFY_WITH_TIMEOUT(DeviceNode(w, 1) != nullptr, 5000);
    // The poll of the silent address 2 has reached the line: the stop comes during its wait.
    QTRY_VERIFY_WITH_TIMEOUT(!sim.TraceLines("rx 02 ").empty(), 5000);
    QVERIFY(w.TransferRunning());
    QElapsedTimer t;
    t.start();
    QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier);  // the shortcut needs no focus
    Action(w, "StopSearchButt")->trigger();
    QVERIFY(WaitIdle(w, 3000));
    // The rest of the bus would take half a minute more.
    QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(TopCaptions(w), QStringList{"001 Ралеф-ДЕНА ver.100"});
    QVERIFY(!w.bus().searchRunning);
    QCOMPARE(FlagsText(Shown(w)),
             FlagsText(Only({U::NewModule, U::Search, U::OpenFile, U::SysParametr})));
    // The tree holds what was found before the stop, and the window says so.
    QCOMPARE(prompt.asked.size(), std::size_t{1});
    QVERIFY(!prompt.asked[0].question);
    QCOMPARE(prompt.asked[0].caption, std::string("Поиск приборов"));
    QVERIFY2(prompt.asked[0].text.rfind("Поиск приборов прерван на адресе ", 0) == 0, prompt.asked[0].text.c_str());
    QVERIFY(prompt.asked[0].text.find("Найдено приборов: 1.") != std::string::npos);
  }

  void aReadStopsARunningSearchFirst() {
    SimHarness sim({sim::MakeDevice(1, 20, 100, 0), sim::MakeDevice(90, 3, 100, 0)});
    StartDirectory dir(Settings(sim.port(), 300));
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.SearchModuleClick();
    QTRY_VERIFY_WITH_TIMEOUT(DeviceNode(w, 1) != nullptr, 5000);
    Select(w, DeviceNode(w, 1));
    // During the search the selection changes nothing: only the stop is offered.
    QCOMPARE(FlagsText(Shown(w)), FlagsText(Only({U::StopSearch})));
    QCOMPARE(RowCaptions(w.VisibleListView()), QStringList{"Прибор не прочитан"});
    w.TreeView1DbClick();
    QVERIFY(WaitIdle(w, 10000));
    QVERIFY(w.bus().modules[1].ConfigLoaded);
    QCOMPARE(ChildCaptions(DeviceNode(w, 1)), QStringList{"Таймера"});
    QCOMPARE(TopCaptions(w), QStringList{"001 Ралеф-ТАРВВ ver.100"});  // 90 was not reached
    QVERIFY(!w.bus().searchRunning);
    QVERIFY(!w.bus().readRunning);
    // The search the read stopped did not see the whole bus: said, then the read went on.
    QCOMPARE(prompt.asked.size(), std::size_t{1});
    QVERIFY(prompt.asked[0].text.find("Найдено приборов: 1.") != std::string::npos);
    QCOMPARE(FlagsText(Shown(w)), "1110111111000");
  }

  void whileAReadRunsTheDeviceIsBusyAndTheCommandsWait() {
    // A paced central unit read takes half a minute: long enough to look at the window
    // meanwhile, and far longer than closing the window may take.
    sim::RunOptions paced;
    paced.pace = true;
    paced.baud = 19200;
    SimHarness sim({sim::MakeDevice(127, 0, 200, 0), sim::MakeDevice(3, 3, 100, 0)}, {}, paced);
    StartDirectory dir(Settings(sim.port(), 100, 19200));
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(Declare(w, 127, 0, 0));
    QVERIFY(Declare(w, 3, 3, 0));
    Select(w, DeviceNode(w, 127));
    w.ReadModuleClick();
    QTRY_VERIFY_WITH_TIMEOUT(w.bus().modules[127].Busy, 5000);
    w.ReDrawList();
    QCOMPARE(RowCaptions(w.VisibleListView()), QStringList{"Идет чтение прибора..."});
    QCOMPARE(FlagsText(Shown(w)), FlagsText(UprElementFlags{}));
    Select(w, DeviceNode(w, 3));
    QCOMPARE(FlagsText(Shown(w)), FlagsText(UprElementFlags{}));
    // Commands that reach the read-running check refuse.
    w.ReadModuleClick();
    QCOMPARE(prompt.Texts(), std::vector<std::string>{"Уже идет чтение конфигурации прибора!"});
    w.SearchModuleClick();
    QCOMPARE(prompt.asked.back().text, std::string("Идет чтение конфигурации прибора!"));
    QVERIFY(w.TransferRunning());
    const std::string path = dir.file("VestrelML.ini").toStdString();
    // Closing stops the read at once and still writes the settings file.
    QFile::remove(dir.file("VestrelML.ini"));
    QElapsedTimer t;
    t.start();
    QVERIFY(w.close());
    QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!w.TransferRunning());
    QVERIFY(QFile::exists(dir.file("VestrelML.ini")));
    QVERIFY(!w.bus().modules[127].ConfigLoaded);
    QVERIFY(!w.bus().modules[127].Busy);
    QCOMPARE(prompt.asked.size(), std::size_t{2});  // nothing asked while closing
  }

  void closingDuringASearchWritesTheSettings() {
    SimHarness sim({sim::MakeDevice(1, 3, 100, 0)});
    StartDirectory dir(Settings(sim.port(), 300));
    {
      TMainW w;
      ScriptedPrompt prompt(w);
      w.show();
      w.SearchModuleClick();
      QTRY_VERIFY_WITH_TIMEOUT(DeviceNode(w, 1) != nullptr, 5000);
      w.settings().RepetReserve = 7;
      QElapsedTimer t;
      t.start();
      QVERIFY(w.close());
      QVERIFY(t.elapsed() < 5000);
      QVERIFY(!w.TransferRunning());
    }
    QFile f(dir.file("VestrelML.ini"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray::fromStdString(sim.port()) + " 115200 300 300 1 1 7 0|");
  }

  void destroyingTheWindowDuringATransferEndsIt() {
    SimHarness sim({sim::MakeDevice(1, 3, 100, 0)});
    StartDirectory dir(Settings(sim.port(), 300));
    auto w = std::make_unique<TMainW>();
    ScriptedPrompt prompt(*w);
    w->SearchModuleClick();
    // The search is on the line: its first poll has reached the simulator.
    QTRY_VERIFY_WITH_TIMEOUT(!sim.Trace().empty(), 5000);
    QVERIFY(w->TransferRunning());
    w.reset();  // must neither hang nor touch the freed window
    // Nothing may reach the freed window afterwards: what is queued runs now, and a short
    // bounded wait gives anything timed late its chance to show itself.
    QCoreApplication::processEvents();
    QTest::qWait(50);
  }
};

int main(int argc, char** argv) {
  vestrel::gui::Application app(argc, argv);
  MainWindowBusTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "main_window_bus_test.moc"
