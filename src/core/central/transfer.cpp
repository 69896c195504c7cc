#include "central/transfer.h"

#include <cstring>

#include "bus/routines.h"
#include "bus/transfer.h"
#include "central/image.h"

namespace vestrel {

namespace central {

bool ForEachBlock(const std::function<bool(uint8_t kind, uint16_t start, int count)>& block) {
  for (const TransferRegion& r : kTransferRegions) {
    for (int offset = 0; offset < r.size; offset += kBlockSize) {
      const int count = r.size - offset < kBlockSize ? r.size - offset : kBlockSize;
      if (!block(r.kind, static_cast<uint16_t>(r.start + offset), count)) return false;
    }
  }
  return true;
}

int BlockCount() {
  int n = 0;
  ForEachBlock([&](uint8_t, uint16_t, int) { return ++n > 0; });
  return n;
}

namespace {

// The identify exchange goes to the address with its top bit clear.
bool IdentifyCentralUnit(Bus& bus, const ModuleEntry& entry) {
  ModuleEntry target = entry;
  target.Address = static_cast<uint8_t>(entry.Address & 0x7F);
  return IdentifyForTransfer(bus, target);
}

}  // namespace
}  // namespace central

bool ReadCentralUnit(Bus& bus, ModuleEntry& entry) {
  using namespace central;
  if (!IdentifyCentralUnit(bus, entry)) return false;
  bus.events.ClearDeviceChildren(entry.Address);
  ProgressReading(bus.progress);
  bus.progress.SetRange(1, kProgressMax);
  bus.progress.SetPosition(1);
  entry.ConfigLoaded = 0;

  uint8_t* image = bus.central.current.data();
  const bool transferred = ForEachBlock([&](uint8_t kind, uint16_t start, int count) {
    uint8_t reply[256] = {};
    const uint8_t wanted = static_cast<uint8_t>(count);
    if (!bus.link.in_out_data(entry.Address, kCmdBlockRead, count + 10, reply, 1, &wanted, kind,
                              start))
      return false;
    if (reply[2] == kReplyBlockRead) {
      // Never more than was asked for: a longer count must not spill past the block.
      const int got = reply[3] < count ? reply[3] : count;
      std::memcpy(image + start, reply + 4, got);
    }
    bus.progress.Step();
    return true;
  });
  if (!transferred) return FailTransfer(bus);

  if (!ChecksumValid(image)) {
    // The central unit's message is shown as it stands, without the catalogue.
    bus.prompt.Message("Ошибка", "Ошибка контрольной суммы прочитанной конфигурации!",
                       PromptIcon::Error);
    return FailTransfer(bus);
  }
  bus.central.reference = bus.central.current;
  bus.progress.SetPosition(0);
  bus.events.EnableWrite();
  if (entry.Version == 200) bus.events.AddGroupNodes(entry);
  entry.ConfigLoaded = 1;
  return true;
}

bool WriteCentralUnit(Bus& bus, ModuleEntry& entry) {
  using namespace central;
  if (!entry.ConfigLoaded) return false;
  if (!IdentifyCentralUnit(bus, entry)) return false;
  ProgressWriting(bus.progress);
  bus.progress.SetRange(1, kProgressMax);
  bus.progress.SetPosition(1);

  uint8_t* image = bus.central.current.data();
  CompactImage(image, bus.events);
  StampChecksum(image);

  const uint8_t* reference = bus.central.reference.data();
  const bool transferred = ForEachBlock([&](uint8_t kind, uint16_t start, int count) {
    if (MustSend(bus, entry.Address, std::memcmp(image + start, reference + start, count) != 0)) {
      uint8_t reply[256] = {};
      if (!bus.link.in_out_data(entry.Address, kCmdBlockWrite, count + 10, reply, count,
                                image + start, kind, start) ||
          reply[2] != kReplyBlockWritten)
        return false;
    }
    bus.progress.Step();
    return true;
  });
  if (!transferred) return FailTransfer(bus);

  // The central unit takes no end-of-write command.
  bus.central.reference = bus.central.current;
  bus.progress.SetPosition(0);
  bus.fullWrite[entry.Address & 0x7F] = false;
  return true;
}

}  // namespace vestrel
