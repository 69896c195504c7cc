// A noisy line during reads and writes: faults the attempts absorb pass without a question and
// leave the image right; faults that persist reach their own question, where Yes tries again
// and No gives up.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <tuple>

#include "bus/read_write.h"
#include "bus/transfer.h"
#include "support/bus_rig.h"
#include "support/device_kinds.h"

namespace vestrel::test {
namespace {

const DeviceKind& Kind(const char* name) {
  for (const DeviceKind& k : AllDeviceKinds())
    if (std::string(k.name) == name) return k;
  throw std::runtime_error(name);
}

// A byte-command device (the 7-byte exchange) and a block device (the block exchange).
struct Target {
  const char* kind;
  uint8_t address;
  int readCommand, writeCommand;
};
const Target kTargets[] = {
    {"ValveCabinet", 22, kCmdReadByte, kCmdWriteByte},
    {"Panel104", 9, kCmdBlockRead, kCmdBlockWrite},
};

struct FaultCase {
  const char* name;
  sim::FaultKind kind;
  int every, first;
  const char* question;  // when it persists
  const char* caption;
};
const FaultCase kFaults[] = {
    {"Silent", sim::FaultKind::Silent, 1, 0, "Прибор не отвечает. Продолжать?", "Ошибка связи при приеме"},
    {"Checksum", sim::FaultKind::Checksum, 1, 0, "Контрольная сумма не совпадает. Продолжать?",
     "Ошибка данных при приеме"},
    {"Length", sim::FaultKind::Length, 1, 0, "В потоке обмена ПОМЕХИ! Продолжать?", "Ошибка данных при приеме"},
    {"Garbage", sim::FaultKind::Garbage, 1, 0, nullptr, "Ошибка данных при приеме"},
};

std::vector<uint8_t> Area(Bus& bus, const DeviceKind& k, uint8_t address) {
  const ImagePair* p = bus.DeviceImages(address);
  return {p->current.begin() + static_cast<long>(k.bufferOffset),
          p->current.begin() + static_cast<long>(k.bufferOffset + k.memorySize)};
}

sim::Fault MakeFault(const FaultCase& c, const Target& t, int command, int every, int first) {
  sim::Fault f;
  f.kind = c.kind;
  f.address = t.address;
  f.command = command;
  f.every = every;
  f.first = first;
  return f;
}

// Readable parameters in the test listing.
void PrintTo(const Target& t, std::ostream* os) { *os << t.kind; }
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

using Param = std::tuple<Target, FaultCase>;
class LineFaults : public ::testing::TestWithParam<Param> {};

TEST_P(LineFaults, OccasionalFaultsAreRetriedWithoutQuestions) {
  const auto& [t, c] = GetParam();
  const DeviceKind& k = Kind(t.kind);
  const std::vector<uint8_t> memory = PatternMemory(k, t.address);
  // Once (the fifth read frame: of the first five, only the fifth) and every seventh.
  BusRig rig({DeviceWithMemory(t.address, k.type, k.version, k.variant, memory)},
             {MakeFault(c, t, t.readCommand, 5, 5), MakeFault(c, t, t.readCommand, 7, 0)});
  rig.Enter(t.address);
  ASSERT_TRUE(rig.Read(t.address)) << testing::PrintToString(rig.Shown());
  EXPECT_TRUE(rig.prompt.shown.empty()) << testing::PrintToString(rig.Shown());
  EXPECT_EQ(Area(rig.bus, k, t.address), memory);
  // Every spoilt reply cost one more request.
  int reads = 0;
  for (const Request& r : rig.Requests()) reads += r.command() == t.readCommand;
  const int pieces = static_cast<int>(TransferUnits(k).size());
  EXPECT_GT(reads, pieces);

  // The same on the way back: every fourth write frame spoilt.
  rig.sim.sim().WithBus([&](sim::BusModel& b) {
    b.ClearFaults();
    b.AddFault(MakeFault(c, t, t.writeCommand, 4, 0));
  });
  rig.bus.fullWrite[t.address] = true;
  rig.prompt.Clear();
  ASSERT_TRUE(rig.Write(t.address));
  EXPECT_EQ(rig.Shown(), std::vector<std::string>({"Записать изменения в прибор?", "Изменения записаны успешно."}));
  const std::vector<uint8_t> written = rig.Memory(t.address);
  EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.begin() + static_cast<long>(k.memorySize)),
            Area(rig.bus, k, t.address));
}

TEST_P(LineFaults, APersistingFaultAsksAndYesTriesAgain) {
  const auto& [t, c] = GetParam();
  const DeviceKind& k = Kind(t.kind);
  const std::vector<uint8_t> memory = PatternMemory(k, t.address);
  // The fault hits the first eleven frames of the command: at two attempts per question the
  // first piece asks five times (Yes each time), then its twelfth frame passes.
  sim::Fault hit = MakeFault(c, t, t.readCommand, 1, 11);
  BusRig rig({DeviceWithMemory(t.address, k.type, k.version, k.variant, memory)}, {hit});
  rig.prompt.answers = {true, true, true, true, true, true};
  rig.Enter(t.address);
  ASSERT_TRUE(rig.Read(t.address));
  ASSERT_EQ(rig.prompt.shown.size(), 5u) << testing::PrintToString(rig.Shown());
  for (const auto& s : rig.prompt.shown) {
    EXPECT_TRUE(s.question);
    EXPECT_EQ(s.caption, c.caption);
    if (c.question) {
      EXPECT_EQ(s.text, c.question);
    }
  }
  EXPECT_EQ(rig.prompt.answers.size(), 1u);
  EXPECT_EQ(Area(rig.bus, k, t.address), memory);
}

TEST_P(LineFaults, APersistingFaultAnsweredNoGivesUp) {
  const auto& [t, c] = GetParam();
  const DeviceKind& k = Kind(t.kind);
  BusRig rig({DeviceWithMemory(t.address, k.type, k.version, k.variant, PatternMemory(k, t.address))});
  ModuleEntry& entry = rig.Enter(t.address);
  ASSERT_TRUE(rig.Read(t.address));

  // The write: the first write frame never gets through; No leaves the image, its reference
  // and the full-write flag as they were.
  rig.sim.sim().WithBus([&](sim::BusModel& b) { b.AddFault(MakeFault(c, t, t.writeCommand, 1, 0)); });
  rig.bus.fullWrite[t.address] = true;
  rig.prompt.Clear();
  rig.prompt.answers = {true, false};  // write: yes; the question: no
  rig.ClearTrace();
  const Result written = WriteCommand(rig.bus, t.address);
  EXPECT_EQ(written.code, OutcomeCode::Failed);
  ASSERT_EQ(rig.prompt.shown.size(), 2u) << testing::PrintToString(rig.Shown());
  EXPECT_EQ(rig.prompt.shown[1].caption, c.caption);
  if (c.question) {
    EXPECT_EQ(rig.prompt.shown[1].text, c.question);
  }
  ASSERT_EQ(written.notices.size(), 1u);
  EXPECT_EQ(written.notices[0].text, "Ошибка записи изменений.");
  int writes = 0;
  for (const Request& r : rig.Requests()) writes += r.command() == t.writeCommand;
  EXPECT_EQ(writes, rig.settings.RepetRead) << "the repeat count, then the question";
  EXPECT_TRUE(rig.bus.fullWrite[t.address]);
  EXPECT_EQ(rig.bus.DeviceImages(t.address)->reference, rig.bus.DeviceImages(t.address)->current);
  EXPECT_EQ(rig.progress.position, 0);

  // The read: No at the first question leaves the device not loaded.
  rig.sim.sim().WithBus([&](sim::BusModel& b) {
    b.ClearFaults();
    b.AddFault(MakeFault(c, t, t.readCommand, 1, 0));
  });
  rig.prompt.Clear();
  rig.prompt.answers = {false};
  EXPECT_FALSE(rig.Read(t.address));
  ASSERT_EQ(rig.prompt.shown.size(), 1u) << "no message of the read after the question";
  EXPECT_EQ(rig.prompt.shown[0].caption, c.caption);
  EXPECT_FALSE(entry.ConfigLoaded);
  EXPECT_FALSE(rig.bus.upr[UprElementFlags::WriteModule]);
  EXPECT_FALSE(rig.port->IsOpen());
}

INSTANTIATE_TEST_SUITE_P(ByteAndBlockExchanges, LineFaults,
                         ::testing::Combine(::testing::ValuesIn(kTargets), ::testing::ValuesIn(kFaults)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).kind) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace vestrel::test
