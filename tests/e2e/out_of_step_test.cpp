// Broken replies behind a USB serial adapter. The adapter hands a reply over in bursts, so the
// rest of a garbled or over-long reply may arrive after the read has ended: the link waits
// for the line to go quiet and throws that rest away before it asks again, and the next reply
// is read in step. Every byte received is still seen by the link's observer (the trace and the
// monitor), the thrown-away ones as such.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <tuple>

#include "link/monitor.h"
#include "link/serial_port.h"
#include "support/bus_rig.h"

namespace vestrel::test {
namespace {

// The central unit moves its memory in blocks, the twenty-loop module byte by byte.
struct Target {
  const char* name;
  uint8_t address, type, version;
  std::size_t bufferOffset;  // where the device's memory lies in the configurator's buffer
};
const Target kTargets[] = {{"CentralUnit", 127, 0, 200, 0}, {"TwentyLoopModule", 5, 1, 101, 214}};

sim::Fault OneInNine(sim::FaultKind kind, uint8_t address, int phase) {
  sim::Fault f;
  f.kind = kind;
  f.address = address;
  f.every = 9;
  f.phase = phase;
  return f;
}

// The bytes of the simulator's trace lines that start with `prefix` ("rx " or "tx "), in order.
std::vector<uint8_t> WireBytes(const BusRig& rig, const std::string& prefix) {
  std::vector<uint8_t> out;
  for (const std::string& line : rig.sim.TraceLines(prefix)) {
    const auto hash = line.find('#');
    std::istringstream in(line.substr(prefix.size(), hash == std::string::npos ? std::string::npos : hash - prefix.size()));
    std::string hex;
    while (in >> hex) out.push_back(static_cast<uint8_t>(std::stoul(hex, nullptr, 16)));
  }
  return out;
}

std::size_t FaultsHit(const BusRig& rig) {
  std::size_t n = 0;
  for (const std::string& line : rig.sim.TraceLines("tx "))
    if (line.find("# fault") != std::string::npos) ++n;
  return n;
}

void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

class BrokenRepliesBehindAdapter : public ::testing::TestWithParam<std::tuple<Target, int>> {};

TEST_P(BrokenRepliesBehindAdapter, ReadAndWriteNeedOneAttemptPerBrokenReplyAndTheTraceHoldsTheWire) {
  const auto& [t, baud] = GetParam();
  // As in the other timing tests: a run where the host woke the simulator so late that a sound
  // reply had a gap longer than the read interval's floor judges the host, not the link.
  const auto judgeable = std::chrono::milliseconds(kReadIntervalFloorMs - 8);
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    sim::RunOptions options;
    options.usbBurstMs = 20;
    BusRig rig({sim::MakeDevice(t.address, t.type, t.version, 0)},
               {OneInNine(sim::FaultKind::Garbage, t.address, 2), OneInNine(sim::FaultKind::Short, t.address, 5),
                OneInNine(sim::FaultKind::Long, t.address, 8)},
               options);
    ASSERT_FALSE(rig.sim.port().empty());
    rig.settings.BaudRate = baud;
    rig.settings.RepetRead = 2;         // one more attempt per broken reply, then a question
    rig.settings.WriteChangesOnly = false;
    FrameMonitor monitor;
    rig.bus.link.observer = &monitor;
    rig.Enter(t.address);

    const bool read = rig.Read(t.address);
    // The device's memory changes behind the configurator's back, so the write has to mend it.
    rig.WithDevice(t.address, [](sim::Device& d) {
      for (std::size_t i = 16; i < d.memory.size() && i < 48; ++i) d.memory[i] ^= 0x55;
    });
    const bool written = read && rig.Write(t.address);
    rig.bus.link.observer = nullptr;
    if (rig.sim.sim().LongestGapInReply() >= judgeable) continue;

    ASSERT_TRUE(read) << ::testing::PrintToString(rig.Shown());
    ASSERT_TRUE(written) << ::testing::PrintToString(rig.Shown());
    // The write command's own success message, and no question.
    EXPECT_EQ(rig.Shown(), std::vector<std::string>{"Изменения записаны успешно."});
    // The device holds the image, the mended bytes too.
    const std::vector<uint8_t> memory = rig.Memory(t.address);
    if (t.address == 127) {
      EXPECT_EQ(rig.bus.central.current, memory);
    } else {
      const ImagePair* images = rig.bus.DeviceImages(t.address);
      ASSERT_TRUE(images);
      ASSERT_GE(images->current.size(), t.bufferOffset + memory.size());
      EXPECT_TRUE(std::equal(memory.begin(), memory.end(), images->current.begin() + static_cast<long>(t.bufferOffset)));
    }

    // One attempt more for every broken reply, and each kind of fault was met.
    const std::vector<FrameRecord> frames = monitor.Since(0);
    std::size_t repeated = 0, discarded = 0;
    std::vector<uint8_t> sent, received;
    for (const FrameRecord& r : frames) {
      if (r.verdict == FrameVerdict::Repeated) ++repeated;
      if (r.verdict == FrameVerdict::Discarded) ++discarded;
      (r.sent ? sent : received).insert((r.sent ? sent : received).end(), r.bytes.begin(), r.bytes.end());
    }
    EXPECT_GE(FaultsHit(rig), 3u);
    EXPECT_EQ(repeated, FaultsHit(rig));
    for (const char* kind : {"# fault garbage", "# fault short", "# fault long"}) {
      bool met = false;
      for (const std::string& line : rig.sim.TraceLines("tx ")) met = met || line.find(kind) != std::string::npos;
      EXPECT_TRUE(met) << kind;
    }
    // The observer saw every byte that crossed the line, in both directions.
    EXPECT_EQ(sent, WireBytes(rig, "rx "));
    EXPECT_EQ(received, WireBytes(rig, "tx "));
    EXPECT_GT(discarded, 0u);
    return;
  }
  GTEST_SKIP() << "the simulator was woken too late in every run to judge the link";
}

INSTANTIATE_TEST_SUITE_P(Bauds, BrokenRepliesBehindAdapter,
                         ::testing::Combine(::testing::ValuesIn(kTargets), ::testing::Values(9600, 38400)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace vestrel::test
