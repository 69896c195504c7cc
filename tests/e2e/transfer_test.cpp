// Reading and writing every device type and firmware version against the simulator over a
// pseudo-terminal: the image equals the device memory, the frames on the line are exactly the
// ones the device's memory map asks for, and a write sends what changed (or everything when
// it must).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>

#include "bus/nodes.h"
#include "bus/read_write.h"
#include "link/checksum.h"
#include "bus/transfer.h"
#include "compare/sources.h"
#include "support/bus_rig.h"
#include "support/device_kinds.h"

namespace vestrel::test {
namespace {

constexpr uint8_t kCentralAddress = 127;
constexpr uint8_t kModuleAddress = 5;

uint8_t AddressOf(const DeviceKind& k) { return k.type == 0 ? kCentralAddress : kModuleAddress; }

// The configurator's copy of the device memory (current or reference buffer).
std::vector<uint8_t> ImageArea(Bus& bus, const DeviceKind& k, uint8_t address, bool reference = false) {
  const std::vector<uint8_t>* buffer = nullptr;
  if (k.type == 0) {
    buffer = reference ? &bus.central.reference : &bus.central.current;
  } else {
    ImagePair* p = bus.DeviceImages(address);
    if (!p) return {};
    buffer = reference ? &p->reference : &p->current;
  }
  if (buffer->size() < k.bufferOffset + k.memorySize) return {};
  return {buffer->begin() + static_cast<long>(k.bufferOffset),
          buffer->begin() + static_cast<long>(k.bufferOffset + k.memorySize)};
}

uint8_t& ImageByte(Bus& bus, const DeviceKind& k, uint8_t address, std::size_t memoryOffset) {
  if (k.type == 0) return bus.central.current[memoryOffset];
  return bus.DeviceImages(address)->current[k.bufferOffset + memoryOffset];
}

// A transfer request: which memory piece it moves, and for a write the bytes it carries.
struct Piece {
  int offset = -1, count = 0;
  std::vector<uint8_t> data;
  bool operator==(const Piece& o) const { return offset == o.offset && count == o.count; }
};

std::ostream& operator<<(std::ostream& os, const Piece& p) { return os << p.offset << "+" << p.count; }

// The pieces of the read (write) requests of a kind in the order they were sent; a request of
// any other shape fails the test.
std::vector<Piece> TransferPieces(const DeviceKind& k, const std::vector<Request>& requests, bool write) {
  std::vector<Piece> out;
  for (const Request& r : requests) {
    Piece p;
    if (k.moves == Moves::Bytes) {
      const int expected = write ? kCmdWriteByte : kCmdReadByte;
      if (r.bytes.size() != 7 || r.command() != expected) continue;
      p.offset = r.arg1() - k.firstCell;
      p.count = 1;
      if (write) p.data = {r.arg2()};
    } else {
      const int expected = write ? kCmdBlockWrite : kCmdBlockRead;
      if (r.bytes.size() < 9 || r.command() != expected) continue;
      EXPECT_EQ(r.bytes[6], 0) << "memory kind";
      p.offset = r.word();
      if (write) {
        p.data = r.BlockData();
        p.count = static_cast<int>(p.data.size());
      } else {
        EXPECT_EQ(r.bytes.size(), 9u);
        p.count = r.bytes[7];
      }
    }
    out.push_back(p);
  }
  return out;
}

std::vector<Piece> Pieces(const std::vector<std::pair<int, int>>& units) {
  std::vector<Piece> out;
  for (const auto& [offset, count] : units) out.push_back({offset, count, {}});
  return out;
}

// The pieces a write must send: those whose bytes differ between the old and new reference,
// or all of them.
std::vector<Piece> ChangedPieces(const DeviceKind& k, const std::vector<uint8_t>& before,
                                 const std::vector<uint8_t>& after, bool all) {
  std::vector<Piece> out;
  for (const auto& [offset, count] : TransferUnits(k)) {
    if (all || !std::equal(before.begin() + offset, before.begin() + offset + count, after.begin() + offset))
      out.push_back({offset, count, {}});
  }
  return out;
}

class DeviceTransfer : public ::testing::TestWithParam<DeviceKind> {};

TEST_P(DeviceTransfer, ReadGivesTheDeviceMemoryInTheDevicesOrder) {
  const DeviceKind& k = GetParam();
  const uint8_t address = AddressOf(k);
  const std::vector<uint8_t> memory = PatternMemory(k, address);
  BusRig rig({DeviceWithMemory(address, k.type, k.version, k.variant, memory)});
  ModuleEntry& entry = rig.Enter(address);

  ASSERT_TRUE(rig.Read(address)) << testing::PrintToString(rig.Shown());
  EXPECT_TRUE(rig.Shown().empty());
  EXPECT_TRUE(entry.ConfigLoaded);
  EXPECT_EQ(entry.Busy, 0);
  EXPECT_FALSE(rig.bus.readRunning);
  EXPECT_FALSE(rig.port->IsOpen());

  // Identify first, then exactly the device's pieces in its order, nothing else.
  const std::vector<Request> requests = rig.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].command(), kCmdIdentify);
  EXPECT_EQ(requests[0].address(), address);
  const std::vector<Request> rest(requests.begin() + 1, requests.end());
  EXPECT_EQ(TransferPieces(k, rest, false), Pieces(TransferUnits(k)));
  EXPECT_EQ(rest.size(), TransferUnits(k).size());
  for (const Request& r : requests) EXPECT_EQ(r.address(), address);

  // The moved bytes equal the memory; bytes the version does not move stay zero.
  const std::vector<uint8_t> image = ImageArea(rig.bus, k, address);
  ASSERT_EQ(image.size(), memory.size());
  std::vector<bool> moved(memory.size());
  for (const auto& [offset, count] : TransferUnits(k))
    for (int i = 0; i < count; ++i) moved[offset + i] = true;
  for (std::size_t i = 0; i < memory.size(); ++i)
    ASSERT_EQ(image[i], moved[i] ? memory[i] : 0) << "memory offset " << i;
  EXPECT_EQ(ImageArea(rig.bus, k, address, true), image) << "the reference copy follows the read";

  // Progress: navy, one step per piece, back to 0 at the end; the group nodes are there.
  EXPECT_EQ(rig.progress.blue, 128);
  EXPECT_EQ(rig.progress.red, 0);
  EXPECT_EQ(rig.progress.minimum, 1);
  EXPECT_EQ(rig.progress.maximum, k.readProgressMax);
  EXPECT_EQ(rig.progress.steps, static_cast<int>(TransferUnits(k).size()));
  EXPECT_EQ(rig.progress.position, 0);
  EXPECT_EQ(rig.events.groups[address], DeviceGroups(entry).size());
  EXPECT_EQ(rig.events.writeEnabled, 1);
  EXPECT_TRUE(rig.bus.upr[UprElementFlags::WriteModule]);
}

TEST_P(DeviceTransfer, WriteSendsWhatChangedOrEverythingWhenItMust) {
  const DeviceKind& k = GetParam();
  const uint8_t address = AddressOf(k);
  BusRig rig({DeviceWithMemory(address, k.type, k.version, k.variant, PatternMemory(k, address, true))});
  rig.Enter(address);
  ASSERT_TRUE(rig.Read(address));
  const bool endOfWrite = k.type != 0;
  int endsSeen = 0;
  auto endsOfWrite = [&] {
    int n = 0;
    rig.WithDevice(address, [&](sim::Device& d) { n = d.writesEnded; });
    return n;
  };

  // Each write: identify first, the pieces, then command 23 (none for the central unit); the
  // reference copy and the device memory equal the image afterwards.
  auto write = [&](const char* what, bool all) {
    SCOPED_TRACE(what);
    const std::vector<uint8_t> before = ImageArea(rig.bus, k, address, true);
    rig.ClearTrace();
    rig.prompt.Clear();
    rig.progress = CountingProgress{};
    ASSERT_TRUE(rig.Write(address));
    EXPECT_EQ(rig.Shown(), std::vector<std::string>({"Записать изменения в прибор?", "Изменения записаны успешно."}));
    const std::vector<uint8_t> after = ImageArea(rig.bus, k, address, true);
    EXPECT_EQ(after, ImageArea(rig.bus, k, address)) << "reference := current";
    const std::vector<Request> requests = rig.Requests();
    ASSERT_GE(requests.size(), endOfWrite ? 2u : 1u);
    EXPECT_EQ(requests.front().command(), kCmdIdentify);
    const std::vector<Request> body(requests.begin() + 1, requests.end() - (endOfWrite ? 1 : 0));
    const std::vector<Piece> sent = TransferPieces(k, body, true);
    EXPECT_EQ(sent, ChangedPieces(k, before, after, all));
    EXPECT_EQ(sent.size(), body.size()) << "nothing but the pieces between identify and the end";
    for (const Piece& p : sent)
      EXPECT_TRUE(std::equal(p.data.begin(), p.data.end(), after.begin() + p.offset)) << "piece " << p;
    if (endOfWrite) {
      EXPECT_EQ(requests.back().command(), kCmdEndOfWrite);
      EXPECT_EQ(requests.back().arg1(), 0);
      EXPECT_EQ(requests.back().arg2(), 0);
      ++endsSeen;
    }
    EXPECT_EQ(endsOfWrite(), endsSeen);
    const std::vector<uint8_t> memory = rig.Memory(address);
    for (const auto& [offset, count] : TransferUnits(k))
      for (int i = 0; i < count; ++i) ASSERT_EQ(memory[offset + i], after[offset + i]) << "offset " << offset + i;
    EXPECT_EQ(rig.progress.red, 255);
    EXPECT_EQ(rig.progress.minimum, 1);
    EXPECT_EQ(rig.progress.maximum, k.writeProgressMax);
    EXPECT_EQ(rig.progress.position, 0);
    EXPECT_FALSE(rig.bus.fullWrite[address]);
    EXPECT_FALSE(rig.port->IsOpen());
  };

  write("no edits: identify (and command 23) only", false);
  EXPECT_TRUE(TransferPieces(k, rig.Requests(), true).empty());

  ImageByte(rig.bus, k, address, k.editAt) ^= 0x5A;
  write("one edit", false);
  const std::vector<Piece> sent = TransferPieces(k, rig.Requests(), true);
  ASSERT_FALSE(sent.empty());
  EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [&](const Piece& p) {
    return p.offset <= static_cast<int>(k.editAt) && static_cast<int>(k.editAt) < p.offset + p.count;
  }));
  // The edited piece plus those of a checksum (and nothing when there is none).
  EXPECT_LE(sent.size(), k.checksumAt >= 0 ? 3u : 1u);
  if (k.checksumAt >= 0) {
    const std::vector<uint8_t> memory = rig.Memory(address);
    const std::size_t at = static_cast<std::size_t>(k.checksumAt);
    EXPECT_EQ(memory[at] | (memory[at + 1] << 8), ImageCrc16(memory.data(), at)) << "checksum stamped";
  }

  rig.bus.fullWrite[address] = true;
  write("full-write flag", true);

  rig.settings.WriteChangesOnly = false;
  write("only changes off", true);

  rig.settings.WriteChangesOnly = true;
  write("changes only again, nothing changed", false);
  EXPECT_TRUE(TransferPieces(k, rig.Requests(), true).empty());
}

// What a write will send, known before it runs (the write preview): the current image put
// through the write's own preparation (own address, check values, compaction) on a copy. The
// device then holds exactly that, and the configuration is not touched by asking.
TEST_P(DeviceTransfer, WhatAWriteWillSendIsKnownBeforeItRuns) {
  const DeviceKind& k = GetParam();
  const uint8_t address = AddressOf(k);
  BusRig rig({DeviceWithMemory(address, k.type, k.version, k.variant, PatternMemory(k, address, true))});
  rig.Enter(address);
  ASSERT_TRUE(rig.Read(address));
  ImageByte(rig.bus, k, address, k.editAt) ^= 0x5A;
  const std::vector<uint8_t> image = ImageArea(rig.bus, k, address);
  const std::optional<compare::Snapshot> toWrite = compare::SnapshotToWrite(rig.bus, address);
  ASSERT_TRUE(toWrite);
  EXPECT_EQ(ImageArea(rig.bus, k, address), image) << "the configuration stays as it was";
  ASSERT_TRUE(rig.Write(address));
  const std::vector<uint8_t> memory = rig.Memory(address);
  std::size_t compared = 0;
  for (const auto& [offset, count] : TransferUnits(k))
    for (int i = 0; i < count; ++i) {
      const std::size_t at = static_cast<std::size_t>(offset + i);
      if (at >= toWrite->memory.size()) continue;
      ASSERT_EQ(int{toWrite->memory[at]}, int{memory[at]}) << "offset " << at;
      ++compared;
    }
  EXPECT_GT(compared, k.editAt);
}

TEST_P(DeviceTransfer, AnotherTypeOrVersionAtTheAddressChangesNothing) {
  const DeviceKind& k = GetParam();
  const uint8_t address = AddressOf(k);
  BusRig rig({DeviceWithMemory(address, k.type, k.version, k.variant, PatternMemory(k, address))});
  ModuleEntry& entry = rig.Enter(address);
  ASSERT_TRUE(rig.Read(address));
  const std::vector<uint8_t> image = ImageArea(rig.bus, k, address);
  const std::size_t groups = rig.events.groups[address];

  // The device is replaced by one of another firmware.
  rig.WithDevice(address, [&](sim::Device& d) { d.version = static_cast<uint8_t>(k.version + 1); });
  rig.ClearTrace();
  rig.prompt.answers.push_back(true);  // read again?
  ASSERT_TRUE(BeginReadCommand(rig.bus, address));
  EXPECT_FALSE(rig.Read(address));
  EXPECT_EQ(rig.Shown().back(),
            "Не возможно выполнить операцию!\nПрибор с указанным адресом имеет другой тип или версию.");
  EXPECT_EQ(rig.prompt.shown.back().caption, "Ошибка идентификации прибора");
  EXPECT_EQ(rig.Requests().size(), 1u) << "identify only";
  EXPECT_TRUE(entry.ConfigLoaded);
  EXPECT_EQ(ImageArea(rig.bus, k, address), image);
  EXPECT_EQ(rig.events.groups[address], groups);

  // A write is refused the same way, before any byte goes out.
  rig.ClearTrace();
  ImageByte(rig.bus, k, address, k.editAt) ^= 1;
  EXPECT_FALSE(rig.Write(address));
  EXPECT_EQ(rig.Shown().back(), "Ошибка записи изменений.");
  EXPECT_EQ(rig.Requests().size(), 1u);
}

// Both copies the configurator holds of a device, whole (empty when it has no buffers).
std::vector<std::vector<uint8_t>> HeldCopies(Bus& bus, const DeviceKind& k, uint8_t address) {
  if (k.type == 0) return {bus.central.current, bus.central.reference};
  const ImagePair* p = bus.DeviceImages(address);
  if (!p) return {};
  return {p->current, p->reference};
}

TEST_P(DeviceTransfer, AStoppedReadLeavesTheDeviceAsItWas) {
  const DeviceKind& k = GetParam();
  const uint8_t address = AddressOf(k);
  BusRig rig({DeviceWithMemory(address, k.type, k.version, k.variant, PatternMemory(k, address))});
  ModuleEntry& entry = rig.Enter(address);
  // The person stops the read while the frame numbered `at` is on the line.
  struct StopAtFrame : LinkObserver {
    Bus* bus = nullptr;
    int at = 0, sent = 0;
    void Frame(const FrameEvent& e) override {
      if (e.sent && ++sent == at) RequestReadStop(*bus);
    }
  } stopper;
  stopper.bus = &rig.bus;
  auto stopAtFrame = [&rig, &stopper](int at) {
    stopper.at = at;
    stopper.sent = 0;
    rig.bus.link.observer = &stopper;
  };

  // Never read before: it stays not read, with the buffers it had, and nothing more is sent or
  // said once the stop came.
  std::vector<std::vector<uint8_t>> before = HeldCopies(rig.bus, k, address);
  stopAtFrame(3);
  ASSERT_TRUE(BeginReadCommand(rig.bus, address));
  EXPECT_FALSE(rig.Read(address));
  EXPECT_TRUE(ReadStopped(rig.bus));
  EXPECT_FALSE(entry.ConfigLoaded);
  EXPECT_FALSE(entry.Busy);
  EXPECT_EQ(HeldCopies(rig.bus, k, address), before);
  EXPECT_EQ(rig.Requests().size(), 3u);
  EXPECT_TRUE(rig.prompt.shown.empty());
  EXPECT_EQ(rig.events.groups.count(address), 0u);

  // The next read is not stopped by the last one's stop.
  rig.bus.link.observer = nullptr;
  ASSERT_TRUE(BeginReadCommand(rig.bus, address));
  ASSERT_TRUE(rig.Read(address));
  EXPECT_FALSE(ReadStopped(rig.bus));

  // Read and edited, not written: a stopped read again keeps the edit, the reference copy, the
  // full-write flag and the group nodes.
  ImageByte(rig.bus, k, address, k.editAt) ^= 0x21;
  rig.bus.fullWrite[address] = true;
  before = HeldCopies(rig.bus, k, address);
  const std::size_t groups = rig.events.groups[address];
  ASSERT_GT(groups, 0u);
  rig.ClearTrace();
  rig.prompt.answers.push_back(true);  // read again?
  ASSERT_TRUE(BeginReadCommand(rig.bus, address));
  const std::size_t asked = rig.prompt.shown.size();
  stopAtFrame(2);
  EXPECT_FALSE(rig.Read(address));
  EXPECT_TRUE(ReadStopped(rig.bus));
  EXPECT_TRUE(entry.ConfigLoaded);
  EXPECT_FALSE(entry.Busy);
  EXPECT_TRUE(rig.bus.fullWrite[address]);
  EXPECT_EQ(HeldCopies(rig.bus, k, address), before);
  EXPECT_EQ(rig.events.groups[address], groups);
  EXPECT_EQ(rig.Requests().size(), 2u);
  EXPECT_EQ(rig.prompt.shown.size(), asked);
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, DeviceTransfer, ::testing::ValuesIn(AllDeviceKinds()),
                         [](const auto& info) { return KindName(info.param); });

// The devices whose memory carries a checksum refuse a read whose checksum fails: the device
// stays not loaded and cannot be written.
class ChecksumAfterRead : public ::testing::TestWithParam<DeviceKind> {};

TEST_P(ChecksumAfterRead, AMismatchLeavesTheDeviceNotLoaded) {
  const DeviceKind& k = GetParam();
  const uint8_t address = AddressOf(k);
  std::vector<uint8_t> memory = PatternMemory(k, address);
  std::vector<sim::Fault> faults;
  if (k.type == 0) {
    // The unit's own memory goes bad as the first frame reaches it.
    sim::Fault f;
    f.kind = sim::FaultKind::MemoryChecksum;
    f.address = address;
    faults.push_back(f);
  } else {
    memory[static_cast<std::size_t>(k.checksumAt)] ^= 0x01;
  }
  BusRig rig({DeviceWithMemory(address, k.type, k.version, k.variant, memory)}, faults);
  ModuleEntry& entry = rig.Enter(address);

  EXPECT_FALSE(rig.Read(address));
  ASSERT_EQ(rig.prompt.shown.size(), 1u);
  EXPECT_EQ(rig.prompt.shown[0].caption, "Ошибка");
  EXPECT_EQ(rig.prompt.shown[0].text, "Ошибка контрольной суммы прочитанной конфигурации!");
  EXPECT_FALSE(entry.ConfigLoaded);
  EXPECT_EQ(rig.progress.position, 0);
  EXPECT_EQ(rig.events.writeEnabled, 0);
  EXPECT_EQ(rig.events.groups.count(address), 0u);
  EXPECT_FALSE(rig.bus.upr[UprElementFlags::WriteModule]);
  EXPECT_FALSE(rig.bus.upr[UprElementFlags::SaveFile]);

  // The write is refused without a frame.
  rig.ClearTrace();
  rig.prompt.Clear();
  EXPECT_FALSE(rig.Write(address));
  EXPECT_TRUE(rig.Requests().empty());
  EXPECT_EQ(rig.Shown().back(), "Ошибка записи изменений.");
}

std::vector<DeviceKind> CheckedKinds() {
  std::vector<DeviceKind> out;
  for (const DeviceKind& k : AllDeviceKinds())
    if (k.checksumAt >= 0) out.push_back(k);
  return out;
}

INSTANTIATE_TEST_SUITE_P(CheckedDevices, ChecksumAfterRead, ::testing::ValuesIn(CheckedKinds()),
                         [](const auto& info) { return KindName(info.param); });

// A block device that answers a block without its acknowledgement ("D" for a read, "B" for a
// write) has not moved that block: a read goes on and finds the block missing by the checksum,
// a write stops there and fails, keeping the reference copy and the full-write flag.
class BlockRefusal : public ::testing::TestWithParam<DeviceKind> {};

TEST_P(BlockRefusal, AnUnacknowledgedBlockIsNotTakenAsMoved) {
  const DeviceKind& k = GetParam();
  const uint8_t address = AddressOf(k);
  auto refuse = [&](uint8_t command, int first) {
    sim::Fault f;
    f.kind = sim::FaultKind::Refuse;
    f.address = address;
    f.command = command;
    f.first = first;
    return f;
  };
  const std::vector<uint8_t> memory = PatternMemory(k, address, true);
  {
    BusRig rig({DeviceWithMemory(address, k.type, k.version, k.variant, memory)},
               {refuse(kCmdBlockRead, 1)});
    ModuleEntry& entry = rig.Enter(address);
    EXPECT_FALSE(rig.Read(address));
    EXPECT_EQ(rig.Shown(), std::vector<std::string>{"Ошибка контрольной суммы прочитанной конфигурации!"});
    EXPECT_EQ(rig.Requests().size(), TransferUnits(k).size() + 1) << "the read goes on, without retries";
    EXPECT_FALSE(entry.ConfigLoaded);
    EXPECT_EQ(rig.events.groups.count(address), 0u);
  }

  BusRig rig({DeviceWithMemory(address, k.type, k.version, k.variant, memory)});
  ModuleEntry& entry = rig.Enter(address);
  ASSERT_TRUE(rig.Read(address));
  const std::vector<uint8_t> read = ImageArea(rig.bus, k, address, true);
  ImageByte(rig.bus, k, address, k.editAt) ^= 0x5A;
  rig.sim.sim().WithBus([&](sim::BusModel& b) { b.AddFault(refuse(kCmdBlockWrite, 0)); });
  rig.bus.fullWrite[address] = true;
  rig.ClearTrace();
  rig.prompt.Clear();
  EXPECT_FALSE(rig.Write(address));
  EXPECT_EQ(rig.Shown(), std::vector<std::string>({"Записать изменения в прибор?", "Ошибка записи изменений."}));
  const std::vector<Request> requests = rig.Requests();
  ASSERT_EQ(requests.size(), 2u) << "identify and the first block, no retry, no end of write";
  EXPECT_EQ(requests[1].command(), kCmdBlockWrite);
  EXPECT_EQ(ImageArea(rig.bus, k, address, true), read) << "the reference copy stays as read";
  EXPECT_TRUE(rig.bus.fullWrite[address]);
  EXPECT_TRUE(entry.ConfigLoaded);
  EXPECT_EQ(rig.progress.position, 0);
}

std::vector<DeviceKind> BlockKinds() {
  std::vector<DeviceKind> out;
  for (const DeviceKind& k : AllDeviceKinds())
    if (k.moves == Moves::Blocks) out.push_back(k);
  return out;
}

INSTANTIATE_TEST_SUITE_P(BlockDevices, BlockRefusal, ::testing::ValuesIn(BlockKinds()),
                         [](const auto& info) { return KindName(info.param); });

// A 1.04 or second-generation panel is given three seconds, in thirty steps of the bar, to store
// what it was sent before the end of write; the other devices are not.
TEST(DeviceTransfer, ThePanelsPauseBeforeTheEndOfWrite) {
  struct Case {
    const char* kind;
    bool pause;
  };
  const Case cases[] = {
      {"CentralUnit", false}, {"Panel100ThreeExtensions", false}, {"Panel104", true}, {"SecondGenerationPanel", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto& kinds = AllDeviceKinds();
    const auto k = std::find_if(kinds.begin(), kinds.end(), [&](const DeviceKind& d) { return KindName(d) == c.kind; });
    ASSERT_NE(k, kinds.end());
    const uint8_t address = AddressOf(*k);
    BusRig rig({DeviceWithMemory(address, k->type, k->version, k->variant, PatternMemory(*k, address, true))});
    rig.Enter(address);
    ASSERT_TRUE(rig.Read(address));

    // Nothing changed: identify and the end of write are all that go out, so the time is the
    // pause.
    rig.progress = CountingProgress{};
    rig.ClearTrace();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(rig.Write(address));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LE(rig.Requests().size(), 2u);
    EXPECT_EQ(rig.progress.steps, static_cast<int>(TransferUnits(*k).size()) + (c.pause ? 30 : 0));
    EXPECT_EQ(rig.progress.position, 0);
    if (c.pause) {
      EXPECT_GE(took, std::chrono::milliseconds(3000));
    } else {
      EXPECT_LT(took, std::chrono::milliseconds(2000));
    }
  }
}

TEST(DeviceTransfer, NothingAnsweringTheIdentifyIsNoConnection) {
  BusRig rig({sim::MakeDevice(20, 20, 100, 0)});
  ModuleEntry& entry = rig.Enter(20);
  rig.sim.sim().WithBus([](sim::BusModel& b) {
    sim::Fault f;
    f.kind = sim::FaultKind::Silent;
    f.address = 20;
    b.AddFault(f);
  });
  EXPECT_FALSE(rig.Read(20));
  ASSERT_EQ(rig.prompt.shown.size(), 1u) << "the empty identify reply asks nothing";
  EXPECT_EQ(rig.prompt.shown[0].caption, "Ошибка связи");
  EXPECT_EQ(rig.prompt.shown[0].text, "Не возможно выполнить операцию.\nНет связи с указанным прибором!");
  EXPECT_EQ(rig.Requests().size(), 2u) << "RepetRead identify attempts";
  EXPECT_FALSE(entry.ConfigLoaded);
}

TEST(DeviceTransfer, AWriteOfAConfigurationNeverLoadedSendsNothing) {
  BusRig rig({sim::MakeDevice(21, 21, 100, 0)});
  rig.Enter(21);
  EXPECT_FALSE(rig.Write(21));
  EXPECT_EQ(rig.Shown().back(), "Ошибка записи изменений.");
  EXPECT_TRUE(rig.Requests().empty());
}

}  // namespace
}  // namespace vestrel::test
