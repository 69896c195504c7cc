// A device read on its worker thread while the person keeps working in the window: the lists
// are drawn from what the window holds, the device being read shows as being read, an edit of
// another device made meanwhile survives the read's end, and the read's result arrives whole.
// Built with ThreadSanitizer, this is also the test that finds the window and a worker touching
// one configuration at once.
#include <QtTest>

#include "bus/device_types.h"
#include "main_window_support.h"
#include "support/sim_harness.h"

using namespace vestrel;
using namespace vestrel::test;

namespace {

QByteArray Settings(const std::string& port) {
  // 9600 baud: the read lasts long enough for the clicks in between.
  return QByteArray::fromStdString(port + " 9600 40 40 1 1 2 0|");
}

}  // namespace

class WorkerHandoverTest : public QObject {
  Q_OBJECT

  // The twenty-loop module's image as a read with nobody clicking gives it.
  static std::vector<uint8_t> readAlone(SimHarness& sim) {
    TMainW w;
    ScriptedPrompt prompt(w);
    if (!SearchAndRead(w, 2)) return {};
    return w.bus().images.Pair(ImageSlotOf(kTypeVela), 2).current;
  }

 private slots:
  void theListsAreDrawnWhileADeviceIsRead() {
    SimHarness sim({sim::MakeDevice(2, 1, 101, 0), sim::MakeDevice(20, 20, 100, 0)});
    QVERIFY(!sim.port().empty());
    StartDirectory dir(Settings(sim.port()));
    TMainW w;
    ScriptedPrompt prompt(w);
    QVERIFY(SearchAndRead(w, 20));
    std::vector<uint8_t>& fan = w.bus().images.Pair(ImageSlotOf(kTypeRFan), 20).current;
    const std::vector<uint8_t> fanBefore = fan;

    Select(w, DeviceNode(w, 2));
    w.ReadModuleClick();
    QVERIFY(w.TransferRunning());
    // The device being read says so; the other one is there to be looked at and changed.
    int seenBusy = 0;
    for (int i = 0; w.TransferRunning() && i < 400; ++i) {
      Select(w, DeviceNode(w, i % 2 ? 2 : 20));
      if (i % 2 && RowCaptions(w.VisibleListView()) == QStringList{"Идет чтение прибора..."}) ++seenBusy;
      if (i == 10) fan[40] = static_cast<uint8_t>(fan[40] ^ 0x5A);  // as a window's Apply would
      QTest::qWait(5);
    }
    QVERIFY(WaitIdle(w));
    QVERIFY(seenBusy > 0);
    QVERIFY(w.bus().modules[2].ConfigLoaded);
    QVERIFY(!w.bus().modules[2].Busy);
    // The whole image arrived: the read's check value holds over it.
    QVERIFY(w.bus().images.Pair(ImageSlotOf(kTypeVela), 2).current == readAlone(sim));
    // The edit of the other device made during the read is still there.
    std::vector<uint8_t> expected = fanBefore;
    expected[40] = static_cast<uint8_t>(expected[40] ^ 0x5A);
    QCOMPARE(w.bus().images.Pair(ImageSlotOf(kTypeRFan), 20).current, expected);
    Select(w, DeviceNode(w, 2));
    QVERIFY(RowCaptions(w.VisibleListView()) != QStringList{"Идет чтение прибора..."});
    QVERIFY(!RowCaptions(w.VisibleListView()).isEmpty());
  }

  // The search fills the window's table as it finds devices; a device found so far can be
  // looked at while the search goes on, and the stop of the search stays on meanwhile.
  void theListsAreDrawnWhileTheBusIsSearched() {
    SimHarness sim({sim::MakeDevice(2, 1, 101, 0), sim::MakeDevice(20, 20, 100, 0), sim::MakeDevice(90, 3, 101, 0)});
    StartDirectory dir(Settings(sim.port()));
    TMainW w;
    ScriptedPrompt prompt(w);
    w.SearchModuleClick();
    QVERIFY(w.TransferRunning());
    int looked = 0;
    for (int i = 0; w.TransferRunning() && i < 2000; ++i) {
      for (int a : {2, 20}) {
        if (QTreeWidgetItem* node = DeviceNode(w, a)) {
          Select(w, node);
          if (RowCaptions(w.VisibleListView()) == QStringList{"Прибор не прочитан"} && Shown(w)[U::StopSearch]) ++looked;
        }
      }
      QTest::qWait(5);
    }
    QVERIFY(WaitIdle(w));
    QVERIFY(looked > 0);
    QCOMPARE(int{w.bus().deviceCount}, 3);
    for (int a : {2, 20, 90}) QCOMPARE(int{w.bus().modules[a].Address}, a);
    QCOMPARE(int{w.bus().modules[90].Type}, 3);
  }
};

QTEST_MAIN(WorkerHandoverTest)
#include "worker_handover_test.moc"
