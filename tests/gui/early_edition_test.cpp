// The 1.052 edition's window against the simulator's firmware 1.00 central unit: its title, the
// settings dialog's "Не сортировать ЗОНы и ШСы:", and the yellow window with a warning for a
// caption after a central unit read while the sorting is off (and its normal look again after a
// read with the sorting on).
#include <QCheckBox>
#include <QPalette>
#include <QtTest>

#include "app/application.h"
#include "app/edition.h"
#include "app/tune_system_dialog.h"
#include "central/central_commands.h"
#include "central/tw_ulma_property.h"
#include "main_window_support.h"
#include "support/sim_harness.h"

using namespace vestrel;
using namespace vestrel::test;

namespace {

QByteArray Settings(const std::string& port) { return QByteArray::fromStdString(port + " 115200 20 20 1 1 2 0|"); }

const QString kCaption = QStringLiteral("Настройка системы пожарной сигнализации (Vestrel v1.052)");
const QString kWarning =
    QStringLiteral("Внимание! Зоны и шлейфы не сортируются: режим только для Ралеф-УЛМА серии 1.00");

bool Yellow(TMainW& w) { return w.palette().color(QPalette::Window) == QColor(Qt::yellow); }

}  // namespace

class EarlyEditionWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void theSettingsDialogHoldsTheSortingSwitchForTheRun() {
    StartDirectory dir;
    TMainW w;
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Ралеф-АПС v1.052"));
    QCOMPARE(w.windowTitle(), kCaption);
    w.SystemParametrClick();
    auto* tune = w.findChild<gui::TTuneSystem*>();
    QVERIFY(tune);
    auto* box = tune->findChild<QCheckBox*>("NoSorting");
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Не сортировать ЗОНы и ШСы:"));
    QVERIFY(!box->isChecked());
    box->setChecked(true);
    tune->ButtonOkClick();
    QVERIFY(w.settings().NoSorting);
    // Held for the run only: the settings file keeps its eight fields.
    QCOMPARE(QByteArray::fromStdString(FormatSettings(w.settings())), QByteArray("COM1 9600 200 200 2 2 2 0|"));
  }

  void aCentralUnitReadShowsWhetherTheSortingIsOff() {
    SimHarness sim({sim::MakeDevice(127, 0, 100, 0), sim::MakeDevice(3, 3, 101, 0)});
    StartDirectory dir(Settings(sim.port()));
    TMainW w;
    ScriptedPrompt prompt(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.SearchModuleClick();
    QVERIFY(WaitIdle(w));
    QCOMPARE(TopCaptions(w), (QStringList{"003 Ралеф-ДЕНА ver.101", "127 Ралеф-УЛМА ver.100"}));

    w.settings().NoSorting = true;
    // Another device's read changes nothing.
    Select(w, DeviceNode(w, 3));
    w.ReadModuleClick();
    QVERIFY(WaitIdle(w));
    QCOMPARE(w.windowTitle(), kCaption);
    QVERIFY(!Yellow(w));

    Select(w, DeviceNode(w, 127));
    w.ReadModuleClick();
    QVERIFY(WaitIdle(w));
    QVERIFY(prompt.asked.empty());
    QVERIFY(w.bus().modules[127].ConfigLoaded);
    QCOMPARE(ChildCaptions(DeviceNode(w, 127)),
             (QStringList{"(02) Приборы", "(03) Зоны", "(05) Реле", "(06) Пароли"}));
    QCOMPARE(w.windowTitle(), kWarning);
    QVERIFY(Yellow(w));

    // Its property window has the address and the clock, none of the unit settings that a 1.00
    // memory does not keep.
    Action(w, "MenuPropertyModule")->trigger();
    QWidget* ulma = w.centralCommands().ulmaProperty();
    QVERIFY(ulma && ulma->isVisible());
    QVERIFY(ulma->findChild<QWidget*>("AddressModule")->isVisible());
    QVERIFY(!ulma->findChild<QWidget*>("AlertTune")->isVisible());
    QVERIFY(!ulma->findChild<QWidget*>("ButtOk")->isVisible());
    ulma->close();

    w.settings().NoSorting = false;
    w.ReadModuleClick();
    QVERIFY(WaitIdle(w));
    QCOMPARE(w.windowTitle(), kCaption);
    QVERIFY(!Yellow(w));
  }
};

int main(int argc, char** argv) {
  // As Vestrel1052_ML's main: the edition before anything else.
  vestrel::SetEdition(vestrel::Edition::V1052);
  vestrel::gui::Application app(argc, argv);
  EarlyEditionWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "early_edition_test.moc"
