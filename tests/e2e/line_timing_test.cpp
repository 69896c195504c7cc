// Replies as real lines deliver them. Through a USB serial adapter: the simulator hands its replies over in bursts, as such an
// adapter does (its latency timer, 16 ms by default, or a full 62-byte packet releases them).
// A 69-byte block reply of the central unit then arrives as 62 bytes and, 16 ms later, 7 more:
// longer than five characters of quiet at 19200 or 38400 baud, so a read that ended at the
// link's own interval time-out would cut the reply and judge it wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>

#include "central/image.h"
#include "link/serial_port.h"
#include "support/bus_rig.h"
#include "simulator.h"

namespace vestrel::test {
namespace {

// Requests of a transfer sent again: each asks for another piece of memory, so one seen before
// was repeated because its reply was judged broken.
std::size_t RepeatedRequests(const BusRig& rig) {
  const std::vector<Request> requests = rig.Requests();
  std::set<std::string> distinct;
  for (const Request& r : requests) distinct.emplace(r.bytes.begin(), r.bytes.end());
  return requests.size() - distinct.size();
}

class ThroughUsbAdapter : public ::testing::TestWithParam<int> {};

TEST_P(ThroughUsbAdapter, TheCentralUnitReadsWithOneAttemptPerExchange) {
  // A run judges the link only while the simulator kept every reply's bursts closer together
  // than the read interval's floor: a simulator thread woken later than that (a machine loaded
  // by other work) opens a gap no adapter opens, and the cut that follows is no fault of the
  // link. Such a run is tried again. The margin leaves the system its own time to hand the
  // written bytes to the reading side of the pseudo-terminal, which a loaded machine delays too.
  const auto judgeable = std::chrono::milliseconds(kReadIntervalFloorMs - 8);
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE(run);
    sim::RunOptions options;
    options.usbBurstMs = 16;
    BusRig rig({sim::MakeDevice(127, 0, 200, 0)}, {}, options);
    ASSERT_FALSE(rig.sim.port().empty());
    rig.settings.BaudRate = GetParam();
    rig.settings.RepetRead = 1;  // a cut reply would be asked about at once
    rig.prompt.strict = false;   // ... and answered No
    rig.Enter(127);
    const bool read = rig.Read(127);
    if (rig.sim.sim().LongestGapInReply() >= judgeable) continue;
    const auto gapMs = std::chrono::duration_cast<std::chrono::milliseconds>(rig.sim.sim().LongestGapInReply());
    ASSERT_TRUE(read) << ::testing::PrintToString(rig.prompt.Texts()) << ", longest gap " << gapMs.count() << " ms";
    EXPECT_TRUE(rig.Shown().empty());
    EXPECT_TRUE(rig.bus.Module(127).ConfigLoaded);
    EXPECT_EQ(rig.bus.central.current, rig.Memory(127));
    EXPECT_EQ(RepeatedRequests(rig), 0u);
    return;
  }
  GTEST_SKIP() << "the simulator was woken too late in every run to judge the link";
}

INSTANTIATE_TEST_SUITE_P(Bauds, ThroughUsbAdapter, ::testing::Values(19200, 38400),
                         [](const auto& info) { return std::to_string(info.param); });

// At the line's own speed a read needs no second attempt, however late the host wakes the
// simulator: a late reply is late as a whole, never broken inside.
TEST(PacedLine, TheTwentyLoopModuleReadsWithOneAttemptPerExchange) {
  sim::RunOptions options;
  options.baud = 9600;
  options.pace = true;
  BusRig rig({sim::MakeDevice(5, 1, 101, 0)}, {}, options);
  ASSERT_FALSE(rig.sim.port().empty());
  rig.settings.BaudRate = 9600;
  rig.settings.RepetRead = 1;
  rig.Enter(5);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    rig.ClearTrace();
    ASSERT_TRUE(rig.Read(5));
    EXPECT_TRUE(rig.Shown().empty());
    EXPECT_EQ(RepeatedRequests(rig), 0u);
  }
}

// When the bytes of a reply are handed over.
TEST(ReleaseSchedule, PacedBytesAdapterBurstsAndFullPackets) {
  using std::chrono::microseconds;
  using std::chrono::milliseconds;
  const sim::Clock::time_point t0{};
  const microseconds byte(100);

  // Unpaced: everything at once.
  auto r = sim::ReleaseSchedule(69, t0, byte, false, 0);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].at, t0);
  EXPECT_EQ(r[0].upTo, 69u);

  // Paced: whole, when the last byte has crossed the line, so that the simulator's own stalls
  // never open a gap inside a frame.
  r = sim::ReleaseSchedule(3, t0, byte, true, 0);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].at, t0 + 3 * byte);
  EXPECT_EQ(r[0].upTo, 3u);

  // Through an adapter, unpaced: a full packet at once, the rest when the latency timer runs out.
  r = sim::ReleaseSchedule(69, t0, byte, false, 16);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].at, t0);
  EXPECT_EQ(r[0].upTo, 62u);
  EXPECT_EQ(r[1].at, t0 + milliseconds(16));
  EXPECT_EQ(r[1].upTo, 69u);

  // Paced through a 1 ms adapter: bursts of the bytes that came within each millisecond.
  r = sim::ReleaseSchedule(25, t0, byte, true, 1);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].at, t0 + byte + milliseconds(1));
  EXPECT_EQ(r[0].upTo, 11u);  // bytes due at 0.1 .. 1.1 ms
  EXPECT_EQ(r[1].at, t0 + 12 * byte + milliseconds(1));
  EXPECT_EQ(r[1].upTo, 22u);
  EXPECT_EQ(r[2].at, t0 + 23 * byte + milliseconds(1));
  EXPECT_EQ(r[2].upTo, 25u);
}

}  // namespace
}  // namespace vestrel::test
