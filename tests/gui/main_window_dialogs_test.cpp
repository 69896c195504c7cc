// The main window's commands that open the settings dialog, the add-device window and the
// about box, in a temporary start-up directory.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <cstdlib>

#include "app/about_box.h"
#include "app/i18n.h"
#include "app/tune_system_dialog.h"
#include "bus/new_module_dialog.h"
#include "mainwindow/main_window.h"

using vestrel::gui::TAboutBox;
using vestrel::gui::TMainW;
using vestrel::gui::TTuneSystem;
using vestrel::gui::TW_NewModule;

// Each test slot runs with the working directory set to a fresh temporary directory by init and
// set back by cleanup, so the settings file the window writes lands there and can be read back.
class MainWindowDialogsTest : public QObject {
  Q_OBJECT

  static QAction* Action(QWidget& w, const char* name) {
    auto* a = w.findChild<QAction*>(QString::fromLatin1(name));
    // qFatal ends the whole run instead of returning null, so a renamed action stops every test at
    // that point.
    if (!a) qFatal("no action %s", name);
    return a;
  }
  static void Click(QWidget* w, const char* name) {
    QTest::mouseClick(w->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
  }

 private slots:
  void init() {
    // The locale variables are cleared and LANG is set to C, so the language the window shows does
    // not depend on the machine's environment.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
    setenv("LANG", "C", 1);
    dir_ = std::make_unique<QTemporaryDir>();
    // The old directory is kept so that cleanup can go back to it.
    start_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_->path()));
  }

  void cleanup() {
    // The process leaves the temporary directory before dir_.reset deletes it.
    QDir::setCurrent(start_);
    dir_.reset();
    vestrel::UseLanguage("");
  }

  void addDeviceCommandDeclaresIntoTheTree() {
    TMainW w;
    w.show();
    Action(w, "ToolButtonNewModule")->trigger();
    auto* d = w.findChild<TW_NewModule*>();
    QVERIFY(d && d->isVisible());
    // After ButtSet and then ButtOk the window has closed and the tree holds two devices,
    // captioned with addresses 001 and 002.
    Click(d, "ButtSet");
    Click(d, "ButtOk");
    QVERIFY(!d->isVisible());
    auto* tree = w.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    QVERIFY(tree);
    QCOMPARE(tree->topLevelItemCount(), 2);
    // Sorting by the first column fixes the order, so the captions can be compared by index.
    tree->sortItems(0, Qt::AscendingOrder);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("001 Ралеф-ВЕЛА ver.101"));
    QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("002 Ралеф-ВЕЛА ver.101"));
    QVERIFY(!tree->topLevelItem(0)->icon(0).isNull());

    // The menu item opens the same window again, at the next free address.
    Action(w, "MenuAddModule")->trigger();
    // The menu command shows the existing window again rather than making a second one. Its
    // address field shows 3, one past the two addresses already used.
    QCOMPARE(w.findChildren<TW_NewModule*>().size(), qsizetype{1});
    QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("AddressModule"))->text(), QStringLiteral("3"));
    w.close();
  }

  void settingsCommandEditsTheSettingsOfTheRun() {
    {
      TMainW w;
      w.show();
      Action(w, "SystemParametr")->trigger();
      auto* d = w.findChild<TTuneSystem*>();
      QVERIFY(d && d->isVisible());
      d->findChild<QLineEdit*>(QStringLiteral("TimeOutRead"))->setText(QStringLiteral("450"));
      Click(d, "ButtonOk");
      QVERIFY(!d->isVisible());
      QCOMPARE(w.settings().TimeOutRead, 450);
      // The toolbar button shows the same dialog again, and only one TTuneSystem exists.
      Action(w, "ToolButtonSysParametr")->trigger();
      QVERIFY(d->isVisible());
      QCOMPARE(w.findChildren<TTuneSystem*>().size(), qsizetype{1});
      w.close();
    }
    QFile ini(dir_->path() + "/VestrelML.ini");
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The saved line carries the 450 entered above as its third field. The other fields are
    // compared as they stand.
    QCOMPARE(ini.readAll(), QByteArray("COM1 9600 450 200 2 2 2 0|"));
  }

  void aboutShowsVersionAndBuild() {
    TMainW w;
    w.show();
    QString version, build;
    // The about box is modal, so trigger returns only when it closes. This zero-delay timer fires
    // inside the box's event loop, reads both labels and presses OK. With no modal box, the lambda
    // does nothing and the checks below fail.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
      if (!box) return;
      version = box->findChild<QLabel*>(QStringLiteral("Version"))->text();
      build = box->findChild<QLabel*>(QStringLiteral("Build"))->text();
      Click(box, "OKButton");
    });
    Action(w, "About")->trigger();
    QCOMPARE(version, QStringLiteral("Версия 2.010"));
    // The build label must be the word followed by digits only; on a mismatch the label's text is
    // printed.
    QVERIFY2(QRegularExpression(QStringLiteral("^Сборка \\d+$")).match(build).hasMatch(),
             qPrintable(build));
    w.close();
  }

  // With VESTREL_SHOTS set to a folder, the window with declared devices and the settings
  // dialog over it (with this system's ports) are saved there to be looked at.
  void picturesForTheEye() {
    const QString shots = QString::fromLocal8Bit(qgetenv("VESTREL_SHOTS"));
    if (shots.isEmpty()) QSKIP("VESTREL_SHOTS is not set");
    TMainW w;
    // A fixed size gives pictures of the same dimensions on every run.
    w.resize(1000, 640);
    w.show();
    Action(w, "ToolButtonNewModule")->trigger();
    auto* d = w.findChild<TW_NewModule*>();
    for (const char* type : {"Ралеф-УЛМА", "Ралеф-ГИРА", "Ралеф-ДЕНА", "Ралеф-KIMA", "Ралеф-ТАРВВ",
                             "Ралеф-ТАРВН", "Ралеф-ТАРВЗ", "Ралеф-СИРА", "Ралеф-ВЕЛА"}) {
      auto* tip = d->findChild<QComboBox*>(QStringLiteral("Tip"));
      tip->setCurrentIndex(tip->findText(QString::fromUtf8(type)));
      // setCurrentIndex does not emit activated, so the signal is sent by hand, as a user's choice
      // would send it. ButtSet then declares one device of that type.
      emit tip->activated(tip->currentIndex());
      Click(d, "ButtSet");
    }
    d->close();
    // save returns false if the picture cannot be written, which fails the test.
    QVERIFY(w.grab().save(shots + QStringLiteral("/main_window_declared.png")));
    Action(w, "SystemParametr")->trigger();
    auto* tune = w.findChild<TTuneSystem*>();
    QVERIFY(tune->grab().save(shots + QStringLiteral("/tune_system_real_ports.png")));
    w.close();
  }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QString start_;
};

// QTEST_MAIN supplies main, which creates the application object and runs the slots above.
QTEST_MAIN(MainWindowDialogsTest)
#include "main_window_dialogs_test.moc"
