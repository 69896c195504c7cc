// What the main window tells the person and what it lets them do while a transfer runs: the
// status bar after a search, a read, a stopped read and the file commands; a read stopped half
// way that leaves the device as it was; the element commands held off during a write; the
// open command that takes a file for what it is, whatever filter the dialog showed.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QFile>
#include <QLabel>
#include <QHeaderView>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QtTest>

#include "app/application.h"
#include "bus/device_types.h"
#include "main_window_support.h"
#include "support/sim_harness.h"

using namespace vestrel;
using namespace vestrel::test;

namespace {

QByteArray Settings(const std::string& port, int baud = 115200, int timeout = 20) {
  return QByteArray::fromStdString(port + " " + std::to_string(baud) + " " + std::to_string(timeout) + " " +
                                   std::to_string(timeout) + " 1 1 2 0|");
}

QString Status(TMainW& w) { return w.findChild<QLabel*>("StatusText")->text(); }

// A bus paced at 9600 baud: a cabinet's 214 single-byte exchanges take about three seconds.
sim::RunOptions Paced() {
  sim::RunOptions o;
  o.pace = true;
  o.baud = 9600;
  return o;
}

// A ventilation cabinet at address 20 on that bus, declared in a shown window and selected.
struct SlowCabinet {
  SlowCabinet() {
    w.show();
    Declare(w, 20, 20, 0);
    Select(w, DeviceNode(w, 20));
  }
  SimHarness sim{{sim::MakeDevice(20, 20, 100, 0)}, {}, Paced()};
  StartDirectory dir{Settings(sim.port(), 9600, 200)};
  TMainW w;
  ScriptedPrompt prompt{w};
};

// The file dialogs answer with these choices, in order.
void AnswerFiles(TMainW& w, std::vector<gui::FileChoice> choices) {
  auto queue = std::make_shared<std::deque<gui::FileChoice>>(choices.begin(), choices.end());
  w.SetFileDialogProvider([queue](const gui::FileDialogRequest&) -> std::optional<gui::FileChoice> {
    if (queue->empty()) return std::nullopt;
    gui::FileChoice c = queue->front();
    queue->pop_front();
    return c;
  });
}

bool AnotherWindowShows(TMainW& w) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top != &w && top->isVisible() && !top->inherits("QMenu")) return true;
  return false;
}

}  // namespace

class MainWindowFeedbackTest : public QObject {
  Q_OBJECT

 private slots:
  void theStatusBarSaysWhatHappened() {
    SimHarness sim({sim::MakeDevice(5, 3, 101, 0), sim::MakeDevice(20, 20, 100, 0)});
    StartDirectory dir(Settings(sim.port(), 115200, 40));
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    w.SearchModuleClick();
    QCOMPARE(Status(w), QString("Поиск приборов..."));
    QVERIFY(WaitIdle(w));
    QCOMPARE(Status(w), QString("Поиск приборов завершен. Найдено приборов: 2"));

    Select(w, DeviceNode(w, 20));
    w.ReadModuleClick();
    QCOMPARE(Status(w), QString("Чтение прибора 20..."));
    QVERIFY(WaitIdle(w));
    QCOMPARE(Status(w), QString("Прибор 20 прочитан."));

    // A device file, then the CSV tables with a device that has none: nothing written, and said.
    const QString saved = dir.file("20.dmp");
    const QString csv = dir.file("20.csv");
    AnswerFiles(w, {{saved, 1}, {csv, 3}});
    w.SaveFileClick();
    QVERIFY(QFile::exists(saved));
    QCOMPARE(Status(w), "Конфигурация сохранена в файле " + saved);
    w.SaveFileClick();
    QVERIFY(!QFile::exists(csv));
    // (A loaded machine may have made the line ask a question before; the last box is this one.)
    QCOMPARE(prompt.asked.back().text,
             std::string("Таблица CSV сохраняется только для центрального прибора. Выберите его в дереве приборов."));
    QCOMPARE(prompt.asked.back().icon, PromptIcon::Warning);
    QCOMPARE(Status(w), "Файл " + csv + " не сохранен.");

    // A read that nothing answers is said to have failed, with an error box before it.
    QVERIFY(Declare(w, 9, 3, 1));
    Select(w, DeviceNode(w, 9));
    w.ReadModuleClick();
    QVERIFY(WaitIdle(w));
    QCOMPARE(Status(w), QString("Чтение прибора 9 не выполнено."));
    QCOMPARE(prompt.asked.back().text, std::string("Не возможно выполнить операцию.\nНет связи с указанным прибором!"));
    QCOMPARE(prompt.asked.back().icon, PromptIcon::Error);
  }

  // A port that does not open says nothing about the bus: the search names the port and why,
  // never "Найдено приборов: 0".
  void aPortThatDoesNotOpenIsNotAnEmptyBus() {
    const std::string port = "/dev/vestrel-no-such-port";
    StartDirectory dir(Settings(port));
    TMainW w;
    ScriptedPrompt prompt(w);
    w.SearchModuleClick();
    QVERIFY(WaitIdle(w));
    const QString status = Status(w);
    QVERIFY2(!status.contains("Найдено приборов"), qPrintable(status));
    QCOMPARE(status, QString("Поиск приборов не выполнен: порт %1 не открыт. %2")
                         .arg(QString::fromStdString(port), QString::fromStdString(prompt.asked.back().text)));
    QCOMPARE(prompt.asked.back().icon, PromptIcon::Error);
    QVERIFY(!prompt.asked.back().text.empty());
    QCOMPARE(Tree(w)->topLevelItemCount(), 0);
    // A read of a device declared by hand says the same after its own sentence.
    QVERIFY(Declare(w, 9, 3, 1));
    Select(w, DeviceNode(w, 9));
    w.ReadModuleClick();
    QVERIFY(WaitIdle(w));
    QCOMPARE(Status(w), QString("Чтение прибора 9 не выполнено. Порт %1 не открыт. %2")
                            .arg(QString::fromStdString(port), QString::fromStdString(prompt.asked.back().text)));
  }

  void aStoppedReadLeavesImageReferenceAndTreeAsTheyWere() {
    SlowCabinet bench;
    TMainW& w = bench.w;
    ScriptedPrompt& prompt = bench.prompt;
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QAction* stop = Action(w, "StopReadButt");
    QVERIFY(!stop->isEnabled());
    w.ReadModuleClick();
    QVERIFY(stop->isEnabled());
    QVERIFY(WaitIdle(w));
    QVERIFY(!stop->isEnabled());

    // An edit that was neither written nor saved, and the group node of the timers selected.
    ImagePair& pair = w.bus().images.Pair(ImageSlotOf(kTypeRFan), 20);
    pair.current[7] ^= 0x44;
    const std::vector<uint8_t> current = pair.current;
    const std::vector<uint8_t> reference = pair.reference;
    Select(w, GroupNode(w, 20, "Таймера"));
    const QStringList rows = RowCaptions(w.VisibleListView());

    prompt.answers = {true};  // read again
    w.ReadModuleClick();
    QCOMPARE(prompt.Texts(), std::vector<std::string>{"Прибор уже прочитан. Перечитать?"});
    // Under way: the list says so, the bar shows how far and, after a second, how long is left.
    auto* bar = w.findChild<QProgressBar*>("ProgressBar1");
    QTRY_VERIFY_WITH_TIMEOUT(bar->text().contains("осталось"), 5000);
    QVERIFY(bar->text().contains('%'));
    QCOMPARE(RowCaptions(w.VisibleListView()), QStringList{"Идет чтение прибора..."});
    QCOMPARE(ChildCaptions(DeviceNode(w, 20)), QStringList{});
    stop->trigger();
    QVERIFY(WaitIdle(w, 5000));

    QCOMPARE(pair.current, current);
    QCOMPARE(pair.reference, reference);
    QVERIFY(w.bus().modules[20].ConfigLoaded);
    QVERIFY(!w.bus().modules[20].Busy);
    QCOMPARE(ChildCaptions(DeviceNode(w, 20)), QStringList{"Таймера"});
    QCOMPARE(Tree(w)->currentItem()->text(0), QString("Таймера"));
    QCOMPARE(RowCaptions(w.VisibleListView()), rows);
    QCOMPARE(Status(w), QString("Чтение прибора 20 остановлено, его конфигурация осталась прежней."));
    QCOMPARE(prompt.asked.size(), std::size_t{1});  // nothing asked after the stop
    QVERIFY(!stop->isEnabled());
    QCOMPARE(FlagsText(Shown(w)), FlagsText(Only({U::NewModule, U::Search, U::NewConfig, U::OpenFile,
                                                  U::SaveFile, U::ReadModule, U::WriteModule, U::SysParametr,
                                                  U::EditElement})));
    QCOMPARE(bar->text(), QString());
  }

  void elementCommandsStayOffWhileAWriteRuns() {
    SlowCabinet bench;
    TMainW& w = bench.w;
    ScriptedPrompt& prompt = bench.prompt;
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.NewModuleClick();  // a fresh configuration: the write sends every byte
    Select(w, GroupNode(w, 20, "Таймера"));
    QVERIFY(Action(w, "ToolButtonEdit")->isEnabled());

    const char* elementCommands[] = {"ToolButtonAdd", "ToolButtonEdit", "ToolButtonDelete", "Add", "Property", "Del"};
    // A window open on the timers closes as the write starts.
    ElementListView* list = w.VisibleListView();
    list->setCurrentItem(list->topLevelItem(0));
    w.PropertyClick(list);
    QVERIFY(AnotherWindowShows(w));
    // While the write's question waits, the bar does not say that the write runs.
    QStringList atQuestion;
    w.prompt().SetAnswerProvider([&](const PromptRequest& r) {
      prompt.asked.push_back(r);
      if (r.question) atQuestion << Status(w);
      return true;
    });
    w.MenuWriteModuleClick();
    QVERIFY(w.TransferRunning());
    QVERIFY(!AnotherWindowShows(w));
    QTRY_VERIFY_WITH_TIMEOUT(w.findChild<QProgressBar*>("ProgressBar1")->text().contains('%'), 5000);
    QCOMPARE(atQuestion, QStringList{QString()});
    QCOMPARE(Status(w), QString("Запись в прибор 20..."));
    // Moving about the tree during the write gives them back to no one.
    for (QTreeWidgetItem* node : {DeviceNode(w, 20), GroupNode(w, 20, "Таймера")}) {
      Select(w, node);
      for (const char* name : elementCommands) QVERIFY2(!Action(w, name)->isEnabled(), name);
    }
    // Nor does a double click open the row's window, through which an edit could reach the
    // image while it is sent.
    list = w.VisibleListView();
    list->setCurrentItem(list->topLevelItem(0));
    w.PropertyClick(list);
    w.ToolButtonEditClick();
    QVERIFY(!AnotherWindowShows(w));
    QVERIFY(w.TransferRunning());
    QVERIFY(WaitIdle(w));
    QCOMPARE(prompt.Texts(), (std::vector<std::string>{"Записать изменения в прибор?", "Изменения записаны успешно."}));
    QCOMPARE(Status(w), QString("Конфигурация записана в прибор 20."));
    QVERIFY(Action(w, "ToolButtonEdit")->isEnabled());
    QVERIFY(Action(w, "Property")->isEnabled());
  }

  void theOpenCommandTakesAFileForWhatItHolds_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("system");
    QTest::addColumn<int>("filter");
    QTest::newRow("system file, device filter") << "plan.sdmp" << true << 1;
    QTest::newRow("system file without extension, device filter") << "plan" << true << 1;
    QTest::newRow("device file, system filter") << "20.dmp" << false << 2;
  }

  void theOpenCommandTakesAFileForWhatItHolds() {
    QFETCH(QString, name);
    QFETCH(bool, system);
    QFETCH(int, filter);
    StartDirectory dir;
    const QString path = dir.file(name);
    {
      // The file is made by a window of its own.
      TMainW maker;
      ScriptedPrompt prompt(maker);
      QVERIFY(Declare(maker, 20, 20, 0));
      QVERIFY(Declare(maker, 5, 3, 1));
      Select(maker, DeviceNode(maker, 20));
      maker.NewModuleClick();
      maker.bus().images.Pair(ImageSlotOf(kTypeRFan), 20).current[3] = 0x3C;
      AnswerFiles(maker, {{path, system ? 2 : 1}});
      maker.SaveFileClick();
      QVERIFY(QFile::exists(path));
    }
    TMainW w;
    ScriptedPrompt prompt(w);
    QVERIFY(Declare(w, 20, 20, 0));
    Select(w, DeviceNode(w, 20));
    AnswerFiles(w, {{path, filter}});
    w.OpenFileClick();
    // Only the question a system file asks before it replaces the devices in the tree.
    QCOMPARE(prompt.Texts(), system ? std::vector<std::string>{"Заменить текущую конфигурацию системы!"}
                                    : std::vector<std::string>{});
    QCOMPARE(Status(w), "Конфигурация открыта из файла " + path);
    QCOMPARE(TopCaptions(w).size(), system ? 2 : 1);
    QVERIFY(w.bus().modules[20].ConfigLoaded);
    QCOMPARE(int{w.bus().images.Pair(ImageSlotOf(kTypeRFan), 20).current[3]}, 0x3C);
  }

  void theAddDeviceWindowTakesEnterAndSelectsWhatItAdded() {
    StartDirectory dir;
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(Declare(w, 1, 20, 0));
    w.ToolButtonNewModuleClick();
    auto* window = w.findChild<QDialog*>("W_NewModule");
    QVERIFY(window && window->isVisible());
    auto* address = window->findChild<QLineEdit*>("AddressModule");
    address->setFocus();
    address->selectAll();
    QTest::keyClicks(address, "42");
    QTest::keyClick(address, Qt::Key_Return);
    QVERIFY(!window->isVisible());
    QVERIFY(w.bus().modules[42].Address == 42);
    QCOMPARE(Tree(w)->currentItem(), DeviceNode(w, 42));
    QCOMPARE(RowCaptions(w.VisibleListView()), QStringList{"Прибор не прочитан"});
    QVERIFY(prompt.asked.empty());
  }

  void treeCaptionsStayWholeWhenTheScrollBarComes() {
    StartDirectory dir;
    TMainW w;
    w.resize(900, 360);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTreeWidget* tree = Tree(w);
    // Long captions, few enough for no scroll bar; the tree widens to them.
    for (uint8_t a = 1; a <= 5; ++a) QVERIFY(Declare(w, a, 5, 0, 2));
    QVERIFY(Declare(w, 127, 0, 0));
    Select(w, DeviceNode(w, 127));
    w.NewModuleClick();
    QTRY_VERIFY(tree->width() > 225);
    QVERIFY(!tree->verticalScrollBar()->isVisible());
    auto whole = [tree] { return tree->header()->sectionSize(0) <= tree->viewport()->width(); };
    QVERIFY(whole());
    // Opening the central unit's groups brings the scroll bar, which takes its width from the
    // captions: the tree widens again.
    DeviceNode(w, 127)->setExpanded(true);
    QTRY_VERIFY(tree->verticalScrollBar()->isVisible());
    QTRY_VERIFY2(whole(), qPrintable(QString("%1 > %2").arg(tree->header()->sectionSize(0)).arg(tree->viewport()->width())));
  }

  void tabGoesFromTheTreeToTheList() {
    StartDirectory dir;
    TMainW w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(Declare(w, 20, 20, 0));
    Select(w, DeviceNode(w, 20));
    Tree(w)->setFocus();
    QTRY_VERIFY(Tree(w)->hasFocus());
    QTest::keyClick(Tree(w), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.VisibleListView()));
  }
};

int main(int argc, char** argv) {
  vestrel::gui::Application app(argc, argv);
  MainWindowFeedbackTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "main_window_feedback_test.moc"
