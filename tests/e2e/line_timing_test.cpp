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
#include <vector>

#include "central/image.h"
#include "link/serial_port.h"
#include "support/bus_rig.h"
#include "support/reply_timing.h"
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

// The link is judged by what happened on the wire, never by how soon the host woke the
// simulator: a read may end inside a reply only after the line was quiet for twice the
// adapter's latency timer since the last hand-over it got (or after the read's whole time),
// and every reply it found broken is asked about at once (one attempt), answered Yes and sent
// again. On a quiet machine no reply is broken at all.
TEST_P(ThroughUsbAdapter, TheCentralUnitReadsWithOneAttemptPerExchange) {
  sim::RunOptions options;
  options.usbBurstMs = 16;
  BusRig rig({sim::MakeDevice(127, 0, 200, 0)}, {}, options);
  ASSERT_FALSE(rig.sim.port().empty());
  rig.settings.BaudRate = GetParam();
  rig.settings.RepetRead = 1;  // a cut reply is asked about at once ...
  rig.prompt.answers.assign(2000, true);  // ... and the read goes on
  TimedFrames frames;
  rig.bus.link.observer = &frames;
  rig.Enter(127);
  const bool read = rig.Read(127);
  rig.bus.link.observer = nullptr;

  const PortTimeouts timeouts = LinkTimeouts(GetParam(), rig.settings.TimeOutRead, rig.settings.TimeOutWrite);
  const BrokenReplies broken = JudgeBrokenReplies(frames.entries, rig.sim.sim().Handovers(),
                                                  std::chrono::milliseconds(timeouts.readConstant));
  EXPECT_EQ(broken.unexplained, std::vector<std::string>{});
  EXPECT_EQ(broken.altered, 0u);
  ASSERT_TRUE(read) << ::testing::PrintToString(rig.prompt.Texts());
  EXPECT_TRUE(rig.bus.Module(127).ConfigLoaded);
  EXPECT_EQ(rig.bus.central.current, rig.Memory(127));
  // One question and one request sent again for every broken reply, nothing else.
  EXPECT_EQ(rig.Shown().size(), broken.Count()) << ::testing::PrintToString(rig.Shown());
  EXPECT_EQ(RepeatedRequests(rig), broken.Count());
  // The replies did come in the adapter's bursts: block replies in two hand-overs.
  std::size_t split = 0;
  for (const sim::Handover& h : rig.sim.sim().Handovers()) split += h.upTo < h.size ? 1 : 0;
  EXPECT_GT(split, 1000u);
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
