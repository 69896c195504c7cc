// Read and write routines of the indicator panels. Version 1.00 moves single bytes through the
// block exchange, in the range order that depends on the panel count; version 1.04 and the
// second-generation panel move 16-byte blocks and carry a checksum over their area.
#include "devices/panel/panel_routines.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/i18n.h"
#include "bus/transfer.h"
#include "devices/panel/panel_image.h"

namespace vestrel {
namespace {

constexpr uint8_t kBlockData = 0x44;     // 'D': a block read reply carries data
constexpr uint8_t kBlockWritten = 0x42;  // 'B': a block write was taken
constexpr int kBlockSize = 16;
constexpr int kEndWaits = 30;             // before the end-of-write command
constexpr auto kEndWaitStep = std::chrono::milliseconds(100);

// One byte of the 1.00 area at its device address, through the block exchange.
bool ReadPanelByte(Bus& bus, uint8_t address, int offset, uint8_t& value) {
  uint8_t reply[64] = {};
  const uint8_t wanted = 1;
  if (!bus.link.in_out_data(address, kCmdBlockRead, 21, reply, 1, &wanted, 0,
                            static_cast<uint16_t>(offset)))
    return false;
  value = reply[4];
  return true;
}

bool WritePanelByte(Bus& bus, uint8_t address, int offset, uint8_t value) {
  uint8_t reply[64] = {};
  return bus.link.in_out_data(address, kCmdBlockWrite, 21, reply, 1, &value, 0,
                              static_cast<uint16_t>(offset));
}

// Reads `count` bytes at device address `offset` into `area + offset`. A reply that does not
// carry data leaves the block as it was. The count the device names is bounded by what was
// asked for and by what the reply holds, so a wrong count cannot run past the area.
bool ReadPanelBlock(Bus& bus, uint8_t address, uint8_t* area, int offset, int count) {
  uint8_t reply[64] = {};
  const uint8_t wanted = static_cast<uint8_t>(count);
  if (!bus.link.in_out_data(address, kCmdBlockRead, count + 10, reply, 1, &wanted, 0,
                            static_cast<uint16_t>(offset)))
    return false;
  if (reply[2] == kBlockData) {
    const int inReply = std::max(0, static_cast<int>(reply[1]) - 4);
    const int n = std::min({static_cast<int>(reply[3]), count, inReply});
    std::copy(reply + 4, reply + 4 + n, area + offset);
  } else {
    bus.link.Resynchronise();  // not the reply to this request: the line may be out of step
  }
  return true;
}

bool WritePanelBlock(Bus& bus, uint8_t address, const uint8_t* area, int offset, int count) {
  uint8_t reply[64] = {};
  return bus.link.in_out_data(address, kCmdBlockWrite, count + 10, reply, count, area + offset,
                              0, static_cast<uint16_t>(offset)) &&
         reply[2] == kBlockWritten;
}

// The blocks of an area: 16 bytes each, the last one shorter when the size asks for it.
template <typename F>
bool ForEachBlock(std::size_t size, F&& f) {
  for (int offset = 0; offset < static_cast<int>(size); offset += kBlockSize) {
    if (!f(offset, std::min(kBlockSize, static_cast<int>(size) - offset))) return false;
  }
  return true;
}

bool ReadPanelBlocks(Bus& bus, ModuleEntry& entry, std::size_t areaOffset, std::size_t areaSize,
                     int progressMax) {
  if (!IdentifyForTransfer(bus, entry, GiraIdentityMatches)) return false;
  ImagePair& images = BeginDeviceRead(bus, entry, 1, progressMax, 1);
  uint8_t* area = images.current.data() + areaOffset;
  const bool read = ForEachBlock(areaSize, [&](int offset, int count) {
    if (MustRead(bus, static_cast<unsigned>(offset), static_cast<unsigned>(count)) &&
        !ReadPanelBlock(bus, entry.Address, area, offset, count))
      return false;
    bus.progress.Step();
    return true;
  });
  if (!read) return FailTransfer(bus);
  if (!GiraAreaChecksumOk(area, areaSize)) {
    bus.prompt.Message(_("Ошибка"), _("Ошибка контрольной суммы прочитанной конфигурации!"),
                       PromptIcon::Error);
    return FailTransfer(bus);
  }
  return FinishDeviceRead(bus, entry, images);
}

// The panel's own address and the area's check value, as a block write sends them.
void PreparePanelArea(Bus& bus, const ModuleEntry& entry, std::size_t areaOffset, std::size_t areaSize) {
  ImagePair* images = bus.DeviceImages(entry.Address);
  if (!entry.ConfigLoaded || !images || images->current.size() < areaOffset + areaSize) return;
  StampGiraArea(images->current.data() + areaOffset, areaSize, entry.Address);
}

bool WritePanelBlocks(Bus& bus, ModuleEntry& entry, std::size_t areaOffset, std::size_t areaSize,
                      int progressMax) {
  ImagePair* images = bus.DeviceImages(entry.Address);
  if (!entry.ConfigLoaded || !images || images->current.size() < areaOffset + areaSize) return false;
  if (!BeginDeviceWrite(bus, entry, 1, progressMax, 1, GiraIdentityMatches)) return false;
  uint8_t* area = images->current.data() + areaOffset;
  const uint8_t* reference = images->reference.data() + areaOffset;
  PreparePanelArea(bus, entry, areaOffset, areaSize);
  const bool written = ForEachBlock(areaSize, [&](int offset, int count) {
    const bool differs = !std::equal(area + offset, area + offset + count, reference + offset);
    if (MustSend(bus, entry.Address, differs)) {
      if (!WritePanelBlock(bus, entry.Address, area, offset, count)) return false;
      NoteSent(bus, static_cast<unsigned>(offset), static_cast<unsigned>(count));
    }
    bus.progress.Step();
    return true;
  });
  if (!written) return FailTransfer(bus);
  // The panel stores the blocks while it waits; it takes the end of write only afterwards.
  for (int i = 0; i < kEndWaits; ++i) {
    std::this_thread::sleep_for(kEndWaitStep);
    bus.progress.Step();
  }
  return FinishDeviceWrite(bus, entry, *images);
}

}  // namespace

bool ReadGira100(Bus& bus, ModuleEntry& entry) {
  if (!IdentifyForTransfer(bus, entry, GiraIdentityMatches)) return false;
  const int n = entry.PanelCount;
  ImagePair& images = BeginDeviceRead(bus, entry, 1, Gira100TransferCount(n), 1);
  uint8_t* area = images.current.data() + kGira100Offset;
  for (const auto& [first, last] : Gira100TransferRanges(n)) {
    for (int offset = first; offset <= last; ++offset) {
      if (MustRead(bus, static_cast<unsigned>(offset), 1) && !ReadPanelByte(bus, entry.Address, offset, area[offset]))
        return FailTransfer(bus);
      bus.progress.Step();
    }
  }
  return FinishDeviceRead(bus, entry, images);
}

bool WriteGira100(Bus& bus, ModuleEntry& entry) {
  ImagePair* images = bus.DeviceImages(entry.Address);
  if (!entry.ConfigLoaded || !images || images->current.size() < kGira100Offset + kGira100Size) return false;
  const int n = entry.PanelCount;
  if (!BeginDeviceWrite(bus, entry, 1, Gira100TransferCount(n), 1, GiraIdentityMatches))
    return false;
  const uint8_t* area = images->current.data() + kGira100Offset;
  const uint8_t* reference = images->reference.data() + kGira100Offset;
  for (const auto& [first, last] : Gira100TransferRanges(n)) {
    for (int offset = first; offset <= last; ++offset) {
      if (MustSend(bus, entry.Address, area[offset] != reference[offset])) {
        if (!WritePanelByte(bus, entry.Address, offset, area[offset])) return FailTransfer(bus);
        NoteSent(bus, static_cast<unsigned>(offset), 1);
      }
      bus.progress.Step();
    }
  }
  return FinishDeviceWrite(bus, entry, *images);
}

bool ReadGira104(Bus& bus, ModuleEntry& entry) {
  return ReadPanelBlocks(bus, entry, kGira104Offset, kGira104Size, 48);
}

void PrepareGira104(Bus& bus, const ModuleEntry& entry) {
  PreparePanelArea(bus, entry, kGira104Offset, kGira104Size);
}
void PrepareGira200(Bus& bus, const ModuleEntry& entry) {
  PreparePanelArea(bus, entry, kGira200Offset, kGira200Size);
}

bool WriteGira104(Bus& bus, ModuleEntry& entry) {
  return WritePanelBlocks(bus, entry, kGira104Offset, kGira104Size, 79);
}

bool ReadGira200(Bus& bus, ModuleEntry& entry) {
  return ReadPanelBlocks(bus, entry, kGira200Offset, kGira200Size, 79);
}

bool WriteGira200(Bus& bus, ModuleEntry& entry) {
  return WritePanelBlocks(bus, entry, kGira200Offset, kGira200Size, 110);
}

}  // namespace vestrel
