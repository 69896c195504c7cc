#include "central/transfer.h"

#include <cstring>

#include "app/i18n.h"
#include "bus/transfer.h"
#include "central/image.h"
#include "central/image100.h"

namespace vestrel {

namespace central {

bool ForEachBlock(const std::function<bool(uint8_t kind, uint16_t start, int count)>& block) {
  return ForEachBlock(kTransferRegions, block);
}

bool ForEachBlock(std::span<const TransferRegion> regions,
                  const std::function<bool(uint8_t kind, uint16_t start, int count)>& block) {
  for (const TransferRegion& r : regions) {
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

int BlockCount100() {
  int n = 0;
  ForEachBlock(kTransferRegions100, [&](uint8_t, uint16_t, int) { return ++n > 0; });
  return n;
}

void CompactBeforeStoring(Bus& bus) {
  if (!bus.settings.NoSorting) CompactImage(bus.central.current.data(), bus.events);
}

std::vector<uint8_t> StoredImage100(Bus& bus) {
  CompactBeforeStoring(bus);
  const uint8_t* image = bus.central.current.data();
  if (LoopBeyond100(image) >= 0) {
    bus.prompt.Message(_("Внимание"), _("Прибор версии 1.00 вмещает не более 512 шлейфов."),
                       PromptIcon::Warning);
    return {};
  }
  return Image100From(image, bus.central.load100.data());
}

namespace {

// The identify exchange goes to the address with its top bit clear.
bool IdentifyCentralUnit(Bus& bus, const ModuleEntry& entry) {
  ModuleEntry target = entry;
  target.Address = static_cast<uint8_t>(entry.Address & 0x7F);
  return IdentifyForTransfer(bus, target);
}

// Reads the regions' blocks into `memory` (indexed by memory address), stepping the progress
// bar; false when an exchange was given up.
bool ReadRegions(Bus& bus, const ModuleEntry& entry, std::span<const TransferRegion> regions, uint8_t* memory) {
  return ForEachBlock(regions, [&](uint8_t kind, uint16_t start, int count) {
    if (!MustRead(bus, start, static_cast<unsigned>(count))) {
      bus.progress.Step();
      return true;
    }
    uint8_t reply[256] = {};
    const uint8_t wanted = static_cast<uint8_t>(count);
    if (!bus.link.in_out_data(entry.Address, kCmdBlockRead, count + 10, reply, 1, &wanted, kind,
                              start))
      return false;
    if (reply[2] == kReplyBlockRead) {
      // Never more than was asked for: a longer count must not spill past the block.
      const int got = reply[3] < count ? reply[3] : count;
      std::memcpy(memory + start, reply + 4, got);
    } else {
      bus.link.Resynchronise();  // not the reply to this request: the line may be out of step
    }
    bus.progress.Step();
    return true;
  });
}

// Sends the blocks of `memory` that differ from `reference` (all of them when the write must
// send everything); false when one was given up or not acknowledged.
bool WriteRegions(Bus& bus, const ModuleEntry& entry, std::span<const TransferRegion> regions,
                  const uint8_t* memory, const uint8_t* reference) {
  return ForEachBlock(regions, [&](uint8_t kind, uint16_t start, int count) {
    if (MustSend(bus, entry.Address, std::memcmp(memory + start, reference + start, count) != 0)) {
      uint8_t reply[256] = {};
      if (!bus.link.in_out_data(entry.Address, kCmdBlockWrite, count + 10, reply, count,
                                memory + start, kind, start))
        return false;
      if (reply[2] != kReplyBlockWritten) {
        bus.link.Resynchronise();
        return false;
      }
      NoteSent(bus, start, static_cast<unsigned>(count));
    }
    bus.progress.Step();
    return true;
  });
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
  if (!ReadRegions(bus, entry, kTransferRegions, image)) return FailTransfer(bus);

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

void PrepareCentralUnit(Bus& bus, const ModuleEntry&) {
  central::CompactBeforeStoring(bus);
  central::StampChecksum(bus.central.current.data());
}

bool WriteCentralUnit(Bus& bus, ModuleEntry& entry) {
  using namespace central;
  if (!entry.ConfigLoaded) return false;
  if (!IdentifyCentralUnit(bus, entry)) return false;
  BeginNotingSent(bus, entry.Address);
  ProgressWriting(bus.progress);
  bus.progress.SetRange(1, kProgressMax);
  bus.progress.SetPosition(1);

  uint8_t* image = bus.central.current.data();
  PrepareCentralUnit(bus, entry);

  if (!WriteRegions(bus, entry, kTransferRegions, image, bus.central.reference.data()))
    return FailTransfer(bus);

  // The central unit takes no end-of-write command.
  bus.central.reference = bus.central.current;
  bus.progress.SetPosition(0);
  bus.fullWrite[entry.Address & 0x7F] = false;
  return true;
}

// A firmware 1.00 unit: the 1.052 edition's central unit. Its memory is read whole into the
// 1.00 buffer and edited as the 2.00 image it converts to; a write moves the image back into
// the memory last read and sends the blocks that differ. The memory has no check value.
bool ReadCentralUnit100(Bus& bus, ModuleEntry& entry) {
  using namespace central;
  if (!IdentifyCentralUnit(bus, entry)) return false;
  bus.events.ClearDeviceChildren(entry.Address);
  ProgressReading(bus.progress);
  bus.progress.SetRange(1, BlockCount100());
  bus.progress.SetPosition(1);
  entry.ConfigLoaded = 0;

  // A verification's read starts from the memory written; another read from nothing.
  std::vector<uint8_t> memory = bus.readOnly ? bus.central.load100 : std::vector<uint8_t>(kImage100Size, 0);
  if (!ReadRegions(bus, entry, kTransferRegions100, memory.data())) return FailTransfer(bus);

  bus.central.load100 = memory;
  bus.central.reference100 = memory;
  ChangeVer(bus.central, 100);
  bus.central.reference = bus.central.current;
  bus.progress.SetPosition(0);
  bus.events.EnableWrite();
  bus.events.AddGroupNodes(entry);
  entry.ConfigLoaded = 1;
  return true;
}

bool WriteCentralUnit100(Bus& bus, ModuleEntry& entry) {
  using namespace central;
  if (!entry.ConfigLoaded) return false;
  const std::vector<uint8_t> memory = StoredImage100(bus);
  if (memory.empty()) return false;
  if (!IdentifyCentralUnit(bus, entry)) return false;
  BeginNotingSent(bus, entry.Address);
  ProgressWriting(bus.progress);
  bus.progress.SetRange(1, BlockCount100());
  bus.progress.SetPosition(1);

  if (!WriteRegions(bus, entry, kTransferRegions100, memory.data(), bus.central.reference100.data()))
    return FailTransfer(bus);

  bus.central.load100 = memory;
  bus.central.reference100 = memory;
  bus.central.reference = bus.central.current;
  bus.progress.SetPosition(0);
  bus.fullWrite[entry.Address & 0x7F] = false;
  return true;
}

}  // namespace vestrel
