// The settings dialog on the screen: what it shows when opened, the key filter of its numeric
// fields, the up-down arrows, and Apply, Ok and Cancel with scripted message boxes.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/about_box.h"
#include "app/i18n.h"
#include "app/qt_prompt.h"
#include "app/tune_system_dialog.h"

using vestrel::SystemSettings;
using vestrel::gui::PromptRequest;
using vestrel::gui::QtPrompt;
using vestrel::gui::TTuneSystem;

namespace fs = std::filesystem;

class TuneSystemTest : public QObject {
  Q_OBJECT

 private:
  // A system with ttyS0 and an FTDI adapter on ttyUSB0; `busy` names a device another
  // program holds.
  void MakeSystem() {
    // `root` stands for the file system's root inside the temporary directory; Dialog passes it to
    // SetPortSource, so ports are looked for under it.
    root = dir.path().toStdString();
    for (const char* n : {"ttyS0", "ttyUSB0"}) {
      fs::create_directories(root + "/dev");
      // An empty file is enough for a device path to exist.
      std::ofstream(root + "/dev/" + n) << "";
    }
    const std::string usb = root + "/sys/devices/usb1/1-1";
    fs::create_directories(usb + "/1-1:1.0/ttyUSB0");
    std::ofstream(usb + "/manufacturer") << "FTDI\n";
    std::ofstream(usb + "/product") << "FT232R USB UART\n";
    fs::create_directories(root + "/sys/class/tty/ttyUSB0");
    // The link is relative to root/sys/class/tty/ttyUSB0: three `..` steps reach root/sys, then
    // devices/usb1/1-1/1-1:1.0/ttyUSB0. The manufacturer and product files sit two levels above
    // that interface folder, under usb1/1-1. ttyS0 has no sys entry.
    fs::create_directory_symlink("../../../devices/usb1/1-1/1-1:1.0/ttyUSB0",
                                 root + "/sys/class/tty/ttyUSB0/device");
  }

  // Each call makes a new dialog parented to `main`; the caller owns it through a unique_ptr.
  TTuneSystem* Dialog() {
    auto* d = new TTuneSystem(settings, *prompt, &main);
    d->SetPortSource(root, [this](const std::string& path) {
      // A port counts as openable when its path exists and does not contain `busy`. For example,
      // busy = "ttyUSB0" rules out that device and leaves only ttyS0.
      return fs::exists(path) && (busy.empty() || path.find(busy) == std::string::npos);
    });
    return d;
  }

  template <class T>
  T* Find(QWidget* d, const char* name) {
    T* w = d->findChild<T*>(QString::fromLatin1(name));
    // qFatal stops the whole run, so a renamed widget cannot show up as a later null dereference.
    if (!w) qFatal("no %s", name);
    return w;
  }

  QLineEdit* Edit(QWidget* d, const char* name) { return Find<QLineEdit>(d, name); }
  void Click(QWidget* d, const char* name) { QTest::mouseClick(Find<QPushButton>(d, name), Qt::LeftButton); }
  // The up-down widget is found by its name, and the arrow inside it by the child name "up" or
  // "down".
  void Arrow(QWidget* d, const char* upDown, const char* arrow) {
    QTest::mouseClick(Find<QWidget>(d, upDown)->findChild<QToolButton*>(QString::fromLatin1(arrow)),
                      Qt::LeftButton);
  }

  QTemporaryDir dir;
  std::string root;
  std::string busy;
  QWidget main;
  // Created in init and deleted in cleanup, so each test gets a fresh prompt and answer provider.
  QtPrompt* prompt = nullptr;
  std::vector<PromptRequest> asked;
  // The dialog writes its results into this object; the tests read it after Apply or Ok.
  SystemSettings settings;

 private slots:
  void initTestCase() {
    vestrel::UseLanguage("");
    MakeSystem();
    // Shown at a known size, so the centring check has real geometry to compare against.
    main.resize(800, 600);
    main.show();
  }

  void init() {
    // Parsed fresh for every test, so what one test stores never reaches the next. When opened,
    // the dialog shows 5000 and 0 as 1000 and 1.
    settings = vestrel::ParseSettings("ttyUSB0 19200 350 5000 0 4 2 2|");
    busy.clear();
    asked.clear();
    prompt = new QtPrompt(&main);
    // Every message is recorded and answered yes, so a test can check that none was shown.
    prompt->SetAnswerProvider([this](const PromptRequest& r) {
      asked.push_back(r);
      return true;
    });
  }

  void cleanup() { delete prompt; }

  void openingShowsTheSettingsAndThePortsThatOpen() {
    std::unique_ptr<TTuneSystem> d(Dialog());
    d->Open();
    QVERIFY(d->isVisible());
    QVERIFY(!d->isModal());
    QVERIFY(d->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(d->windowTitle(), QStringLiteral("Настройка системы"));

    auto* ports = Find<QComboBox>(d.get(), "SelectUart");
    QCOMPARE(ports->count(), 2);
    QCOMPARE(ports->itemText(0), QStringLiteral("ttyS0"));
    QCOMPARE(ports->itemText(1), QStringLiteral("ttyUSB0 \u2014 FTDI FT232R USB UART"));
    // Index 1 is ttyUSB0, the settings' port.
    QCOMPARE(ports->currentIndex(), 1);
    // The file's values, kept within the up-down ranges: not the form's first texts.
    QCOMPARE(Edit(d.get(), "TimeOutRead")->text(), QStringLiteral("350"));
    QCOMPARE(Edit(d.get(), "TimeOutWrite")->text(), QStringLiteral("1000"));
    QCOMPARE(Edit(d.get(), "RepetSearch")->text(), QStringLiteral("1"));
    QCOMPARE(Edit(d.get(), "RepetRead")->text(), QStringLiteral("4"));
    QVERIFY(Find<QCheckBox>(d.get(), "WritePriborChange")->isChecked());
    QCOMPARE(Find<QComboBox>(d.get(), "SetLanguage")->currentIndex(), 2);
    QCOMPARE(Find<QComboBox>(d.get(), "SetLanguage")->itemText(3), QStringLiteral("Английский"));
    QVERIFY(!Find<QGroupBox>(d.get(), "RadioGroup1")->isVisible());
    // The dialog sits over the middle of the main window.
    QVERIFY(qAbs(d->frameGeometry().center().x() - main.frameGeometry().center().x()) <= 2);
  }

  void theNumericFieldsTakeDigitsAndBackspaceOnly() {
    std::unique_ptr<TTuneSystem> d(Dialog());
    d->Open();
    QLineEdit* timeOut = Edit(d.get(), "TimeOutRead");
    timeOut->clear();
    // The letters, minus and space are dropped; the final 4 is refused as a fourth digit.
    QTest::keyClicks(timeOut, "1a2-3 4");
    QCOMPARE(timeOut->text(), QStringLiteral("123"));  // three digits at most
    QTest::keyClick(timeOut, Qt::Key_Backspace);
    QCOMPARE(timeOut->text(), QStringLiteral("12"));
    QLineEdit* repeat = Edit(d.get(), "RepetRead");
    repeat->clear();
    QTest::keyClicks(repeat, "x78");
    // RepetRead takes one digit, so after x is dropped only the 7 stays.
    QCOMPARE(repeat->text(), QStringLiteral("7"));
    // Pasting goes by the same rule.
    QApplication::clipboard()->setText(QStringLiteral("5b"));
    timeOut->clear();
    timeOut->paste();
    // The whole paste is refused when any character is not a digit, rather than keeping the 5.
    QCOMPARE(timeOut->text(), QString());
  }

  void theArrowsStepWithinTheirRange() {
    std::unique_ptr<TTuneSystem> d(Dialog());
    d->Open();
    QLineEdit* timeOut = Edit(d.get(), "TimeOutRead");
    // setText bypasses the key filter; 999 is the largest value three digits allow.
    timeOut->setText(QStringLiteral("999"));
    Arrow(d.get(), "UDTimeoutRead", "up");
    QCOMPARE(timeOut->text(), QStringLiteral("1000"));  // only the arrows reach 1000
    Arrow(d.get(), "UDTimeoutRead", "up");
    QCOMPARE(timeOut->text(), QStringLiteral("1000"));
    QLineEdit* repeat = Edit(d.get(), "RepetSearch");
    repeat->setText(QStringLiteral("0"));
    QTest::keyClick(repeat, Qt::Key_Down);
    // Down from 0 gives 1, the minimum, rather than going below it; Up then steps to 2.
    QCOMPARE(repeat->text(), QStringLiteral("1"));
    QTest::keyClick(repeat, Qt::Key_Up);
    QCOMPARE(repeat->text(), QStringLiteral("2"));
    Click(d.get(), "ButtonApply");
    QCOMPARE(settings.TimeOutRead, 1000);
    QCOMPARE(settings.RepetSearch, 2);
  }

  void applyStoresOkStoresAndClosesCancelDrops() {
    std::unique_ptr<TTuneSystem> d(Dialog());
    d->Open();
    const SystemSettings before = settings;

    Edit(d.get(), "TimeOutRead")->setText(QStringLiteral("120"));
    Find<QCheckBox>(d.get(), "WritePriborChange")->setChecked(false);
    Click(d.get(), "ButtonCancel");
    QVERIFY(!d->isVisible());
    // Cancel stores nothing: the formatted line matches the copy taken at opening.
    QCOMPARE(vestrel::FormatSettings(settings), vestrel::FormatSettings(before));
    QVERIFY(settings.WriteChangesOnly);

    // Opened again it shows the settings, not what was typed and dropped.
    d->Open();
    QCOMPARE(Edit(d.get(), "TimeOutRead")->text(), QStringLiteral("350"));
    QVERIFY(Find<QCheckBox>(d.get(), "WritePriborChange")->isChecked());

    Find<QComboBox>(d.get(), "SelectUart")->setCurrentIndex(0);
    Edit(d.get(), "TimeOutRead")->setText(QStringLiteral("120"));
    Edit(d.get(), "RepetRead")->setText(QStringLiteral("0"));  // below the arrows' minimum
    Click(d.get(), "ButtonApply");
    // Apply stores but keeps the dialog open.
    QVERIFY(d->isVisible());
    QCOMPARE(settings.PortName, std::string("ttyS0"));
    QCOMPARE(settings.TimeOutRead, 120);
    // Apply stores a typed 0 even though the arrows never go below 1.
    QCOMPARE(settings.RepetRead, 0);
    QCOMPARE(settings.BaudRate, 19200);

    Find<QCheckBox>(d.get(), "WritePriborChange")->setChecked(false);
    Find<QComboBox>(d.get(), "SetLanguage")->setCurrentIndex(3);
    Click(d.get(), "ButtonOk");
    QVERIFY(!d->isVisible());
    QVERIFY(!settings.WriteChangesOnly);
    QCOMPARE(settings.LanguageIndex, 3);
    // Port ttyS0, 19200 kept, 120 typed, and 1000 and 1 from the values clamped at opening.
    // RepetRead is 0 and the language is index 3.
    QCOMPARE(vestrel::FormatSettings(settings), std::string("ttyS0 19200 120 1000 1 0 2 3|"));
    // The language takes effect at the next start only.
    QCOMPARE(vestrel::CurrentLanguage(), std::string());
    // No message was shown during any of these steps.
    QVERIFY(asked.empty());
  }

  void anEmptyFieldIsAConversionErrorAndOkStaysOpen() {
    std::unique_ptr<TTuneSystem> d(Dialog());
    d->Open();
    Edit(d.get(), "TimeOutRead")->setText(QStringLiteral("77"));
    Edit(d.get(), "TimeOutWrite")->clear();
    Edit(d.get(), "RepetSearch")->setText(QStringLiteral("5"));
    Click(d.get(), "ButtonOk");
    // Ok stores the fields in order and stops at the first one that fails, showing a single error;
    // fields before it are already written.
    QCOMPARE(asked.size(), std::size_t{1});
    QVERIFY(!asked[0].question);
    QCOMPARE(asked[0].caption, std::string("Ошибка"));
    QCOMPARE(asked[0].text, std::string("\"\" не является целым числом."));
    QVERIFY(d->isVisible());
    QCOMPARE(settings.TimeOutRead, 77);      // before the empty field: stored
    QCOMPARE(settings.TimeOutWrite, 5000);   // the empty field and all after it: not
    QCOMPARE(settings.RepetSearch, 0);
  }

  void aBusyPortIsNotListedAndOkStoresCom1() {
    busy = "ttyUSB0";
    std::unique_ptr<TTuneSystem> d(Dialog());
    d->Open();
    auto* ports = Find<QComboBox>(d.get(), "SelectUart");
    QCOMPARE(ports->count(), 1);
    // Nothing is selected because the settings' port is not in the list.
    QCOMPARE(ports->currentIndex(), -1);
    Click(d.get(), "ButtonOk");
    QCOMPARE(settings.PortName, std::string("COM1"));
  }

  // With VESTREL_SHOTS set to a folder, pictures of the dialog (Russian keys and English) and
  // of the about box are saved there to be looked at.
  void picturesForTheEye() {
    const QString shots = QString::fromLocal8Bit(qgetenv("VESTREL_SHOTS"));
    if (shots.isEmpty()) QSKIP("VESTREL_SHOTS is not set");
    for (const char* language : {"", "EN", "UK"}) {
      // Translations are loaded from the build folder's locale directory.
      vestrel::UseLanguage(language, VESTREL_BIN_DIR "/locale");
      std::unique_ptr<TTuneSystem> d(Dialog());
      d->Open();
      QVERIFY(d->grab().save(shots + QStringLiteral("/tune_system_%1.png").arg(language)));
      vestrel::gui::TAboutBox about(&main);
      about.show();
      QVERIFY(about.grab().save(shots + QStringLiteral("/about_%1.png").arg(language)));
    }
    // Goes back to the default language for any test that runs after this one.
    vestrel::UseLanguage("");
  }
};

QTEST_MAIN(TuneSystemTest)
#include "tune_system_test.moc"
