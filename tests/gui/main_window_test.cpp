// The main window against its settings file, in a temporary start-up directory.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QtTest>
#include <cstdlib>

#include "app/application.h"
#include "app/i18n.h"
#include "mainwindow/element_list_view.h"
#include "mainwindow/main_window.h"

using vestrel::gui::TMainW;

namespace {

// Returns the marker text "<missing>" when the file cannot be opened, so a comparison against
// expected contents fails showing that marker rather than an empty array that could pass by
// accident.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll();
}

// Truncates any earlier file before writing. QVERIFY and QCOMPARE inside this helper only return
// from the helper, so the calling test goes on, but the failure is still recorded.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(f.write(bytes), bytes.size());
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // A bare environment: the automatic language finds nothing it knows.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
    setenv("LANG", "C", 1);
    // Each test gets a fresh temporary directory and makes it current, because the window looks
    // for VestrelML.ini in the current directory; start_ keeps the old one for cleanup.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    start_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_->path()));
  }

  // The current directory is restored before dir_ is reset, so the temporary directory is not
  // deleted while it is still current. The language is cleared so a language chosen by one test's
  // settings does not carry into the next test.
  void cleanup() {
    QDir::setCurrent(start_);
    dir_.reset();
    vestrel::UseLanguage("");
  }

  void withoutSettingsFileTheDefaultsAreWrittenAtClose() {
    {
      TMainW w;
      // The settings path is taken from the current directory when the window is built, so here it
      // lies inside the test's own directory.
      QCOMPARE(w.settingsPath(), (dir_->path() + "/VestrelML.ini").toStdString());
      QCOMPARE(QString::fromStdString(w.settings().PortName), QString("COM1"));
      QVERIFY(w.settings().WriteChangesOnly);
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      // While the window is open no file exists yet; the defaults are written only at close, and
      // the file is read after the window's scope ends.
      QVERIFY(!QFile::exists(ini()));
      w.close();
    }
    // The default record is the port, the baud rate, six numbers and a closing '|'; the last
    // number 0 is the automatic language.
    QCOMPARE(ReadAll(ini()), QByteArray("COM1 9600 200 200 2 2 2 0|"));
  }

  // Each row pairs what lies on disk before start with what the window writes back at close.
  void settingsFileRoundTrip_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("custom values") << QByteArray("COM7 19200 150 300 5 3 9 3|")
                                   << QByteArray("COM7 19200 150 300 5 3 9 3|");
    QTest::newRow("pseudo-terminal path") << QByteArray("/tmp/vestrel-demo.x/bus 115200 1000 0 9 1 0 2|")
                                          << QByteArray("/tmp/vestrel-demo.x/bus 115200 1000 0 9 1 0 2|");
    // Fields that are not given are filled with the defaults, and the '|' terminator is added.
    QTest::newRow("only port and baud rate") << QByteArray("COM3 4800")
                                             << QByteArray("COM3 4800 200 200 2 2 2 0|");
    QTest::newRow("language above 3 becomes automatic") << QByteArray("COM1 9600 200 200 2 2 2 7|")
                                                        << QByteArray("COM1 9600 200 200 2 2 2 0|");
    // The last three fields keep only their low byte: 257 becomes 1 and 258 becomes 2. The fifth
    // field, also 2, stays as it is.
    QTest::newRow("8-bit fields keep their low byte") << QByteArray("COM1 9600 200 200 2 257 258 258|")
                                                      << QByteArray("COM1 9600 200 200 2 1 2 2|");
    // Repeated separators and a CR LF ending are accepted; the written record uses single spaces
    // and ends in '|'.
    QTest::newRow("double spaces and a line end") << QByteArray("COM2  19200 100 100 3 3 3 1\r\n")
                                                  << QByteArray("COM2 19200 100 100 3 3 3 1|");
    // A non-numeric baud rate reads as 0, and the fields after it are still parsed in place.
    QTest::newRow("text reads as zero") << QByteArray("COM4 fast 200 200 2 2 2 0|")
                                        << QByteArray("COM4 0 200 200 2 2 2 0|");
  }

  // The window lives in its own scope, so it is closed and destroyed before the file is read back.
  void settingsFileRoundTrip() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    WriteAll(ini(), before);
    {
      TMainW w;
      w.show();
      w.close();
    }
    QCOMPARE(ReadAll(ini()), after);
  }

  // The current directory moves after construction, yet the record goes to the path fixed at
  // start; TimeOutRead is the third field, hence the 500.
  void changedSettingsAreWrittenToThePathFixedAtStart() {
    TMainW w;
    w.settings().PortName = "COM5";
    w.settings().TimeOutRead = 500;
    QTemporaryDir elsewhere;
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    w.close();
    QVERIFY(!QFile::exists(elsewhere.path() + "/VestrelML.ini"));
    QCOMPARE(ReadAll(ini()), QByteArray("COM5 9600 500 200 2 2 2 0|"));
  }

  // A directory with the file's name makes the write fail. The answer provider aborts the whole
  // run through qFatal if any message is shown, so the failure must stay silent; close still
  // returns true and the directory is left untouched.
  void unwritableSettingsFileIsSilent() {
    QVERIFY(QDir().mkdir("VestrelML.ini"));  // a folder where the file should go
    TMainW w;
    w.prompt().SetAnswerProvider([](const vestrel::gui::PromptRequest&) {
      qFatal("the window must not ask anything");
      return false;
    });
    w.show();
    QVERIFY(w.close());
    QVERIFY(QFileInfo(ini()).isDir());
  }

  // Ctrl+Q is sent to the window itself and must reach the QuitMainW action. QTRY_VERIFY keeps
  // processing events until the window is hidden, and the defaults must then be on disk.
  void quitMenuClosesTheWindowAndWritesTheFile() {
    TMainW w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* quit = w.findChild<QAction*>("QuitMainW");
    QVERIFY(quit);
    QCOMPARE(quit->shortcut(), QKeySequence("Ctrl+Q"));
    // The text is Russian because init leaves an environment language the program does not know.
    QCOMPARE(quit->text(), QString("&Выйти"));
    QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(ReadAll(ini()), QByteArray("COM1 9600 200 200 2 2 2 0|"));
  }

  // The last settings field picks the language: 1 Russian, 2 Ukrainian, 3 English. An empty row
  // writes no file, and the automatic language, finding nothing it knows, gives Russian.
  void captionAndTitle_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("fileMenu");
    QTest::addColumn<QString>("tab");
    QTest::newRow("automatic, unknown system language")
        << QByteArray() << "Настройка системы пожарной сигнализации (Vestrel v2.010)" << "&Файл"
        << "Свойства";
    QTest::newRow("Russian") << QByteArray("COM1 9600 200 200 2 2 2 1|")
                             << "Настройка системы пожарной сигнализации (Vestrel v2.010)"
                             << "&Файл" << "Свойства";
    QTest::newRow("Ukrainian") << QByteArray("COM1 9600 200 200 2 2 2 2|")
                               << "Налаштування системи пожежної сигналізації (Vestrel v2.010)"
                               << "&Файл" << "Властивості";
    QTest::newRow("English") << QByteArray("COM1 9600 200 200 2 2 2 3|")
                             << "Fire alarm system setup (Vestrel v2.010)" << "&File" << "Properties";
  }

  void captionAndTitle() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, caption);
    QFETCH(QString, fileMenu);
    QFETCH(QString, tab);
    if (!settings.isEmpty()) WriteAll(ini(), settings);
    // The application name is the same in every row, whatever language the window then takes.
    QCOMPARE(QApplication::applicationName(), QString("Ралеф-АПС v2.010"));
    TMainW w;
    QCOMPARE(w.windowTitle(), caption);
    QCOMPARE(w.menuBar()->actions().value(0)->text(), fileMenu);
    auto* pages = w.findChild<QTabWidget*>("PageControl1");
    QVERIFY(pages);
    QCOMPARE(pages->tabText(0), tab);
    // Qt's own texts (here a label of the file dialogs) speak the same language, where Qt's
    // translations are installed.
    const QString qtText = QCoreApplication::translate("QFileDialog", "File &name:");
    const QString qtFiles = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // English rows require Qt's text to stay untranslated. Other rows are checked only when both
    // qtbase_ru and qtbase_uk catalogues are installed; the text must then differ and contain no
    // Latin letter.
    if (fileMenu == "&File")
      QCOMPARE(qtText, QString("File &name:"));
    else if (QFile::exists(qtFiles + "/qtbase_ru.qm") && QFile::exists(qtFiles + "/qtbase_uk.qm"))
      QVERIFY2(qtText != "File &name:" && !qtText.contains(QRegularExpression("[A-Za-z]")), qPrintable(qtText));
  }

  // LANG is set after init has cleared it, so the automatic language finds uk_UA and picks
  // Ukrainian, which CurrentLanguage reports as "UK".
  void automaticLanguageFollowsTheSystem() {
    setenv("LANG", "uk_UA.UTF-8", 1);
    TMainW w;
    QCOMPARE(w.windowTitle(), QString("Налаштування системи пожежної сигналізації (Vestrel v2.010)"));
    QCOMPARE(QString::fromStdString(vestrel::CurrentLanguage()), QString("UK"));
  }

  // None of these argument lists turns frame scrambling on, whether the switch is absent, in upper
  // case or repeated.
  void codeSwitchLeavesFrameScramblingOff() {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"/code"}, {"/CODE"}, {"/code", "/code"}}) {
      TMainW w(args);
      QVERIFY(!w.scrambleFrames());
    }
  }

  void layoutHasTreeListsAndProgressBar() {
    TMainW w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* tree = w.findChild<QTreeWidget*>("TreeView1");
    QVERIFY(tree);
    QCOMPARE(tree->width(), 225);
    QCOMPARE(tree->indentation(), 35);
    QCOMPARE(tree->topLevelItemCount(), 0);
    auto* pages = w.findChild<QTabWidget*>("PageControl1");
    QVERIFY(pages);
    QCOMPARE(pages->tabPosition(), QTabWidget::South);
    QCOMPARE(pages->count(), 1);
    QVERIFY(pages->x() > tree->x());

    // listViews must return the lists in exactly this order, not just the same set.
    const QStringList names{"ListView1",       "ListViewShsVELA", "ListViewGIRA",
                            "ListViewRele",    "ListViewReleKIMA", "ListViewInput",
                            "ListViewLogic",   "ListViewLogicKIMA", "ListViewTimer"};
    QStringList found;
    for (auto* view : w.listViews()) found << view->objectName();
    QCOMPARE(found, names);
    auto* rele = w.findChild<vestrel::gui::ElementListView*>("ListViewRele");
    QVERIFY(rele);
    QCOMPARE(rele->headerItem()->text(2), QString("Время управления"));
    QCOMPARE(rele->selectionMode(), QAbstractItemView::ExtendedSelection);

    // Exactly one list shows; SetListView switches.
    auto visible = [&] {
      QStringList shown;
      for (auto* view : w.listViews())
        if (view->isVisible()) shown << view->objectName();
      return shown;
    };
    // Before any switch, ListView1 is the list shown.
    QCOMPARE(w.VisibleListView()->objectName(), QString("ListView1"));
    QCOMPARE(visible(), QStringList{"ListView1"});
    w.SetListView(rele);
    QCOMPARE(visible(), QStringList{"ListViewRele"});

    auto* bar = w.findChild<QProgressBar*>("ProgressBar1");
    QVERIFY(bar);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    // The progress bar must start no higher than the bottom edge of the tab widget, so it sits
    // below the pages.
    QVERIFY(bar->geometry().top() >= pages->geometry().bottom());
  }

  // The items are added as 03, 01, 02 and read back as 01 first and 03 last, so the list orders
  // rows by the text of column 0 as they are inserted.
  void elementListsSortByCaptionText() {
    TMainW w;
    auto* list = w.findChild<vestrel::gui::ElementListView*>("ListView1");
    QVERIFY(list);
    list->SetColumns({"Наименование"});
    QCOMPARE(list->headerItem()->text(0), QString("Наименование"));
    for (const char* caption : {"(03) Зоны", "(01) Типы приборов", "(02) Приборы"})
      list->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(caption)}));
    QCOMPARE(list->topLevelItem(0)->text(0), QString("(01) Типы приборов"));
    QCOMPARE(list->topLevelItem(2)->text(0), QString("(03) Зоны"));
  }

 private:
  // Valid only between init and cleanup, because cleanup resets dir_.
  QString ini() const { return dir_->path() + "/VestrelML.ini"; }

  std::unique_ptr<QTemporaryDir> dir_;
  QString start_;
};

// The program's own Application is created before the test object, so every window is built under
// it; captionAndTitle checks the application name it leaves.
int main(int argc, char** argv) {
  vestrel::gui::Application app(argc, argv);
  MainWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
