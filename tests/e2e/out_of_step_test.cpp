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
#include <vector>

#include "bus/bus.h"
#include "central/image.h"
#include "compare/verify.h"
#include "link/monitor.h"
#include "link/serial_port.h"
#include "support/bus_rig.h"
#include "support/reply_timing.h"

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

// Every exchange waits for the adapter's latency timer (20 ms), so the transfers are kept short:
// the twenty-loop module is read whole and written where it changed; the central unit (1028
// blocks, some forty seconds through such an adapter) gets its image as a read would leave it,
// a write of the blocks that changed and the read-back of those blocks.
TEST_P(BrokenRepliesBehindAdapter, ReadAndWriteNeedOneAttemptPerBrokenReplyAndTheTraceHoldsTheWire) {
  const auto& [t, baud] = GetParam();
  // The link is judged by what happened on the wire (as in the other timing tests): a sound
  // reply that the host handed over so late that the read ended inside it is a cause of its
  // own, one more attempt, and a question if it met a broken reply's second attempt (answered
  // Yes); it never excuses a broken reply the wire gives no cause for.
  sim::RunOptions options;
  options.usbBurstMs = 20;
  BusRig rig({sim::MakeDevice(t.address, t.type, t.version, 0)},
             {OneInNine(sim::FaultKind::Garbage, t.address, 2), OneInNine(sim::FaultKind::Short, t.address, 5),
              OneInNine(sim::FaultKind::Long, t.address, 8)},
             options);
  ASSERT_FALSE(rig.sim.port().empty());
  rig.settings.BaudRate = baud;
  rig.settings.RepetRead = 2;  // one more attempt per broken reply, then a question
  rig.prompt.answers.assign(2000, true);  // ... that only a late host brings, answered Yes
  rig.settings.WriteChangesOnly = true;
  FrameMonitor monitor;
  TimedFrames frames(&monitor);
  rig.bus.link.observer = &frames;
  ModuleEntry& entry = rig.Enter(t.address);
  const bool central = t.address == 127;

  bool read = true;
  if (central) {
    rig.bus.central.current = rig.bus.central.reference = rig.Memory(t.address);
    entry.ConfigLoaded = 1;
    rig.bus.link.activeRepeat = rig.settings.RepetRead;  // as the read would have left it
  } else {
    read = rig.Read(t.address);
  }
  // Changes in eight places, for a write of several blocks or a few dozen bytes.
  uint8_t* image =
      central ? rig.bus.central.current.data()
              : rig.bus.images.Pair(ImageSlotOf(t.type), t.address).current.data() + t.bufferOffset;
  const std::size_t step = central ? 0x200 : 12, from = central ? central::kOpaqueArea : 20;
  for (std::size_t i = 0; i < 8; ++i)
    for (std::size_t k = 0; k < 3; ++k) image[from + i * step + k] ^= 0x55;
  const bool written = read && rig.Write(t.address);
  const compare::Verification back = written ? compare::VerifyWrite(rig.bus, t.address) : compare::Verification{};
  rig.bus.link.observer = nullptr;

  const PortTimeouts timeouts = LinkTimeouts(baud, rig.settings.TimeOutRead, rig.settings.TimeOutWrite);
  const BrokenReplies broken = JudgeBrokenReplies(frames.entries, rig.sim.sim().Handovers(),
                                                  std::chrono::milliseconds(timeouts.readConstant));
  EXPECT_EQ(broken.unexplained, std::vector<std::string>{});
  ASSERT_TRUE(read) << ::testing::PrintToString(rig.Shown());
  ASSERT_TRUE(written) << ::testing::PrintToString(rig.Shown());
  // The write's own question and message; anything else asked was the link's question after
  // a reply the host handed over late.
  std::vector<std::string> own;
  for (const std::string& text : rig.Shown())
    if (text == "Записать изменения в прибор?" || text == "Изменения записаны успешно.") own.push_back(text);
  EXPECT_EQ(own, (std::vector<std::string>{"Записать изменения в прибор?", "Изменения записаны успешно."}));
  if (broken.ByLateHost() == 0) {
    EXPECT_EQ(rig.Shown(), own);
  }
  EXPECT_TRUE(back.Holds());
  // The device holds the image.
  const std::vector<uint8_t> memory = rig.Memory(t.address);
  if (central) {
    EXPECT_EQ(rig.bus.central.current, memory);
  } else {
    const ImagePair* images = rig.bus.DeviceImages(t.address);
    ASSERT_TRUE(images);
    ASSERT_GE(images->current.size(), t.bufferOffset + memory.size());
    EXPECT_TRUE(std::equal(memory.begin(), memory.end(), images->current.begin() + static_cast<long>(t.bufferOffset)));
  }

  // One attempt more for every broken reply, and each kind of fault was met.
  std::size_t repeated = 0, discarded = 0;
  std::vector<uint8_t> sent, received;
  for (const FrameRecord& r : monitor.Since(0)) {
    if (r.verdict == FrameVerdict::Repeated) ++repeated;
    if (r.verdict == FrameVerdict::Discarded) ++discarded;
    std::vector<uint8_t>& to = r.sent ? sent : received;
    to.insert(to.end(), r.bytes.begin(), r.bytes.end());
  }
  // Every reply a fault changed was judged broken (unless a late host mixed it up with another
  // one), and the request was sent once more for every broken reply.
  EXPECT_EQ(repeated, broken.Count());
  if (broken.ByLateHost() == 0) {
    EXPECT_EQ(broken.altered, FaultsHit(rig));
  } else {
    EXPECT_LE(broken.altered, FaultsHit(rig));
  }
  for (const char* kind : {"# fault garbage", "# fault short", "# fault long"}) {
    bool met = false;
    for (const std::string& line : rig.sim.TraceLines("tx ")) met = met || line.find(kind) != std::string::npos;
    EXPECT_TRUE(met) << kind;
  }
  // The observer saw every byte that crossed the line, in both directions, the ones thrown
  // away among them.
  EXPECT_EQ(sent, WireBytes(rig, "rx "));
  EXPECT_EQ(received, WireBytes(rig, "tx "));
  EXPECT_GT(discarded, 0u);
}

INSTANTIATE_TEST_SUITE_P(Bauds, BrokenRepliesBehindAdapter,
                         ::testing::Combine(::testing::ValuesIn(kTargets), ::testing::Values(9600, 38400)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace vestrel::test
