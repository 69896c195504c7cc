// The bus search against the simulator over a pseudo-terminal.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "bus/nodes.h"
#include "bus/search.h"
#include "bus/transfer.h"
#include "support/bus_rig.h"

namespace vestrel::test {
namespace {

// The demonstration bus plus what a search must pass over: an unknown type, a known type with
// an unknown firmware, and a device that never answers.
std::vector<sim::Device> BusWithStrangers() {
  std::vector<sim::Device> devices = sim::DemoDevices();
  devices.push_back(sim::MakeDevice(30, 7, 100, 0));   // empty catalogue row
  devices.push_back(sim::MakeDevice(31, 1, 103, 0));   // twenty-loop module of no known firmware
  devices.push_back(sim::MakeDevice(32, 5, 200, 5));   // second-generation panel with five panels
  devices.push_back(sim::MakeDevice(40, 22, 100, 0));  // silent
  devices.push_back(sim::MakeDevice(126, 2, 101, 9));  // 1.00 panel with one extension
  return devices;
}

sim::Fault SilentAt(int address) {
  sim::Fault f;
  f.kind = sim::FaultKind::Silent;
  f.address = address;
  return f;
}

std::vector<int> PolledAddresses(const BusRig& rig) {
  std::vector<int> polled;
  for (const Request& r : rig.Requests()) {
    EXPECT_EQ(r.command(), kCmdIdentify);
    EXPECT_EQ(r.arg1(), 255);
    EXPECT_EQ(r.arg2(), 255);
    polled.push_back(r.address());
  }
  return polled;
}

class BusSearch : public ::testing::Test {
 protected:
  BusSearch() : rig(BusWithStrangers(), {SilentAt(40)}) {
    // A silent address costs the read time-out: keep it short, a pty answers at once.
    rig.settings.TimeOutRead = 40;
  }
  BusRig rig;
};

TEST_F(BusSearch, FindsEveryKnownDeviceInAddressOrderWithItsCaption) {
  ASSERT_TRUE(BeginSearchCommand(rig.bus));
  EXPECT_EQ(rig.events.treeCleared, 1);
  const SearchOutcome outcome = RunSearch(rig.bus);
  const int found = outcome.found;
  EXPECT_TRUE(outcome.complete);
  EXPECT_EQ(outcome.stoppedAt, 0);

  // Every address once, 127 first; the silent one too, and nothing was asked.
  std::vector<int> expectedOrder{127};
  for (int a = 1; a <= 126; ++a) expectedOrder.push_back(a);
  EXPECT_EQ(PolledAddresses(rig), expectedOrder);
  EXPECT_TRUE(rig.prompt.shown.empty());

  struct Expected {
    uint8_t address, type, version, panels;
    const char* caption;
  };
  const Expected expected[] = {
      {127, 0, 200, 0, "127 Ралеф-УЛМА ver.200"},
      {1, 1, 100, 0, "001 Ралеф-ВЕЛА ver.100"},
      {2, 1, 101, 0, "002 Ралеф-ВЕЛА ver.101"},
      {3, 2, 100, 2, "003 Ралеф-ГИРА/192 ver.100"},  // firmware 102: 1.00 with two extensions
      {4, 2, 104, 2, "004 Ралеф-ГИРА/192 ver.104"},  // 1.04 names its panels in byte 2
      {5, 3, 100, 0, "005 Ралеф-ДЕНА ver.100"},
      {6, 3, 101, 0, "006 Ралеф-ДЕНА ver.101"},
      {7, 4, 100, 0, "007 Ралеф-KIMA ver.100"},
      {8, 5, 200, 2, "008 Ралеф-СИРА/124 ver.200"},
      {20, 20, 100, 0, "020 Ралеф-ТАРВВ ver.100"},
      {21, 21, 100, 0, "021 Ралеф-ТАРВН ver.100"},
      {22, 22, 100, 0, "022 Ралеф-ТАРВЗ ver.100"},
      {32, 5, 200, 5, "032 Ралеф-СИРА/304 ver.200"},
      {126, 2, 100, 1, "126 Ралеф-ГИРА/128 ver.100"},
  };
  ASSERT_EQ(found, static_cast<int>(std::size(expected)));
  EXPECT_EQ(rig.bus.deviceCount, found);
  ASSERT_EQ(rig.events.foundEntries.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Expected& x = expected[i];
    SCOPED_TRACE(x.caption);
    const ModuleEntry& reported = rig.events.foundEntries[i];
    EXPECT_EQ(reported.Address, x.address) << "reported in polling order";
    const ModuleEntry& e = rig.bus.Module(x.address);
    EXPECT_EQ(e.Address, x.address);
    EXPECT_EQ(e.Type, x.type);
    EXPECT_EQ(e.Version, x.version);
    EXPECT_EQ(e.VersionSlot, FindVersionSlot(x.type, x.version));
    EXPECT_EQ(e.PanelCount, x.panels);
    EXPECT_EQ(e.ConfigLoaded, 0);
    EXPECT_EQ(e.Busy, 0);
    EXPECT_EQ(EntryName(e), CatalogueRow(x.type).Name);
    EXPECT_EQ(DeviceCaption(e), x.caption);
  }
  // Skipped devices have no record, and no progress step; every other address one step.
  for (uint8_t a : {30, 31, 40}) EXPECT_EQ(rig.bus.Module(a).Address, 0) << int{a};
  EXPECT_EQ(rig.progress.steps, 127 - 2);
  EXPECT_EQ(rig.progress.position, 0);

  // The end of search: port closed, flag clear, stop off and search on.
  EXPECT_FALSE(rig.port->IsOpen());
  EXPECT_FALSE(rig.bus.searchRunning);
  EXPECT_TRUE(rig.bus.upr[UprElementFlags::Search]);
  EXPECT_TRUE(rig.bus.upr[UprElementFlags::NewModule]);
  EXPECT_FALSE(rig.bus.upr[UprElementFlags::StopSearch]);
  EXPECT_FALSE(rig.bus.upr[UprElementFlags::SaveFile]);

  // A second search asks first; No keeps every device.
  rig.prompt.answers.push_back(false);
  EXPECT_FALSE(BeginSearchCommand(rig.bus));
  EXPECT_EQ(rig.Shown().back(), "Есть обнаруженные приборы. Повторить поиск?");
  EXPECT_EQ(rig.bus.deviceCount, found);
  EXPECT_EQ(rig.bus.Module(7).Type, 4);
}

TEST_F(BusSearch, AStopIsHonouredBeforeTheNextAddress) {
  // The stop comes while the device at 4 is being entered; the search ends before asking 5.
  rig.events.onFound = [&](const ModuleEntry& e) {
    if (e.Address == 4) RequestSearchStop(rig.bus);
  };
  ASSERT_TRUE(BeginSearchCommand(rig.bus));
  EXPECT_TRUE(rig.bus.upr[UprElementFlags::StopSearch]);
  EXPECT_FALSE(rig.bus.upr[UprElementFlags::Search]);
  const SearchOutcome outcome = RunSearch(rig.bus);
  EXPECT_EQ(outcome.found, 5);
  EXPECT_FALSE(outcome.complete);
  EXPECT_EQ(outcome.stoppedAt, 5);
  EXPECT_EQ(PolledAddresses(rig), (std::vector<int>{127, 1, 2, 3, 4}));
  // What was found is not the whole bus, and the search's end says so.
  EXPECT_TRUE(rig.prompt.shown.empty());
  EXPECT_EQ(outcome.code, OutcomeCode::Failed);
  ASSERT_EQ(outcome.notices.size(), 1u);
  EXPECT_EQ(outcome.notices[0].Caption(), "Поиск приборов");
  EXPECT_EQ(outcome.notices[0].Text(), "Поиск приборов прерван на адресе 5. Найдено приборов: 5.");
  EXPECT_EQ(rig.bus.Module(4).Type, 2);
  EXPECT_EQ(rig.bus.Module(5).Address, 0);
  EXPECT_FALSE(rig.port->IsOpen());
  EXPECT_FALSE(rig.bus.searchRunning);
  EXPECT_TRUE(rig.bus.upr[UprElementFlags::Search]);
}

TEST_F(BusSearch, AStopDuringASilentWaitEndsAfterThatExchange) {
  // Addresses 9 to 19 are silent; the stop arrives while the search waits on one of them.
  std::atomic<bool> lastFound{false};
  rig.events.onFound = [&](const ModuleEntry& e) {
    if (e.Address == 8) lastFound = true;
  };
  ASSERT_TRUE(BeginSearchCommand(rig.bus));
  std::thread search([&] { RunSearch(rig.bus); });
  for (int i = 0; i < 2000 && !lastFound; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  RequestSearchStop(rig.bus);
  const std::size_t askedBeforeStop = rig.Requests().size();
  search.join();
  const std::vector<int> polled = PolledAddresses(rig);
  ASSERT_GE(polled.size(), 10u);
  EXPECT_LE(polled.size(), askedBeforeStop + 1) << "only the exchange under way at the stop";
  EXPECT_EQ(rig.bus.deviceCount, 9) << "devices up to 8 kept";
  EXPECT_FALSE(rig.port->IsOpen());
  EXPECT_FALSE(rig.bus.searchRunning);
}

TEST(BusSearchQuestions, AGarbledBusAsksAndNoEndsTheSearchKeepingWhatWasFound) {
  // The panel at 3 answers with a broken frame every time. A bad checksum makes it an empty
  // address; a wrong length asks after the attempts, and No ends the search.
  sim::Fault f;
  f.kind = sim::FaultKind::Checksum;
  f.address = 3;
  BusRig rig(sim::DemoDevices(), {f});
  rig.settings.RepetSearch = 2;
  rig.settings.TimeOutRead = 40;
  rig.events.onFound = [&](const ModuleEntry& e) {
    if (e.Address == 4) RequestSearchStop(rig.bus);
  };
  ASSERT_TRUE(BeginSearchCommand(rig.bus));
  const SearchOutcome stopped = RunSearch(rig.bus);
  EXPECT_EQ(PolledAddresses(rig), (std::vector<int>{127, 1, 2, 3, 3, 4}));
  // A broken identify reply counts as no device, without a question.
  EXPECT_TRUE(rig.Shown().empty());
  ASSERT_EQ(stopped.notices.size(), 1u);
  EXPECT_EQ(stopped.notices[0].Text(), "Поиск приборов прерван на адресе 5. Найдено приборов: 4.");
  rig.prompt.Clear();
  EXPECT_EQ(rig.bus.Module(3).Address, 0);
  EXPECT_EQ(rig.bus.Module(4).Address, 4);

  rig.ClearTrace();
  rig.events.onFound = nullptr;
  sim::Fault length;
  length.kind = sim::FaultKind::Length;
  length.address = 3;
  rig.sim.sim().WithBus([&](sim::BusModel& b) {
    b.ClearFaults();
    b.AddFault(length);
  });
  rig.prompt.answers = {true, false};  // search again: yes; interference: no
  ASSERT_TRUE(BeginSearchCommand(rig.bus));
  const SearchOutcome outcome = RunSearch(rig.bus);
  EXPECT_FALSE(outcome.complete);
  EXPECT_EQ(outcome.stoppedAt, 3);
  ASSERT_EQ(rig.prompt.shown.size(), 2u);
  EXPECT_EQ(rig.prompt.shown[1].caption, "Ошибка данных при приеме");
  EXPECT_EQ(rig.prompt.shown[1].text, "В потоке обмена ПОМЕХИ! Продолжать?");
  ASSERT_EQ(outcome.notices.size(), 1u);
  EXPECT_EQ(outcome.notices[0].Text(), "Поиск приборов прерван на адресе 3. Найдено приборов: 3.");
  const std::vector<int> polled = PolledAddresses(rig);
  EXPECT_EQ(polled, (std::vector<int>{127, 1, 2, 3, 3}));
  EXPECT_EQ(rig.bus.deviceCount, 3);
  EXPECT_EQ(rig.bus.Module(2).Address, 2);
  EXPECT_FALSE(rig.port->IsOpen());
}

}  // namespace
}  // namespace vestrel::test
