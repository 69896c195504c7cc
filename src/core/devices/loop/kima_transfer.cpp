// Device read and write routines of the four-line module: 16-byte blocks through the
// addressed memory exchange (command 67 reads, 65 writes), then the single byte at 784.
#include "devices/loop/kima_transfer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "bus/transfer.h"
#include "devices/loop/kima.h"

namespace vestrel {

using namespace kima;

namespace {

constexpr uint8_t kBlockDataReply = 0x44;   // 'D'
constexpr uint8_t kBlockWriteReply = 0x42;  // 'B'
// After the last block the module needs time to store its memory: 50 steps of 100 ms.
constexpr int kSettleSteps = 50;
constexpr auto kSettleStep = std::chrono::milliseconds(100);

struct Block {
  uint16_t offset;
  int size;
};

Block BlockAt(int i) {
  if (i < kFullBlocks) return {static_cast<uint16_t>(kBlockSize * i), kBlockSize};
  return {static_cast<uint16_t>(kBlockSize * kFullBlocks), 1};
}

constexpr int kBlocks = kFullBlocks + 1;

}  // namespace

bool ReadKima100(Bus& bus, ModuleEntry& entry) {
  if (!IdentifyForTransfer(bus, entry)) return false;
  ImagePair& images = BeginDeviceRead(bus, entry, 1, kBlocks, 1);
  uint8_t reply[256] = {};
  for (int i = 0; i < kBlocks; ++i) {
    const Block b = BlockAt(i);
    if (!MustRead(bus, b.offset, static_cast<unsigned>(b.size))) {
      bus.progress.Step();
      continue;
    }
    const uint8_t wanted = static_cast<uint8_t>(b.size);
    std::memset(reply, 0, sizeof reply);
    if (!bus.link.in_out_data(entry.Address, kCmdBlockRead, b.size + 10, reply, 1, &wanted, 0,
                              b.offset))
      return FailTransfer(bus);
    if (reply[2] == kBlockDataReply) {
      // Never more than was asked for, whatever the count byte claims.
      const int count = std::min<int>(reply[3], b.size);
      std::memcpy(images.current.data() + b.offset, reply + 4, static_cast<std::size_t>(count));
    } else {
      bus.link.Resynchronise();  // not the reply to this request: the line may be out of step
    }
    bus.progress.Step();
  }
  if (!ChecksumOk(images.current.data())) {
    // A module whose memory fails its checksum is not taken as read: writing it back would
    // store a configuration that nobody has seen whole.
    ReportReadChecksumError(bus);
    return FailTransfer(bus);
  }
  return FinishDeviceRead(bus, entry, images);
}

void PrepareKima100(Bus& bus, const ModuleEntry& entry) {
  ImagePair* images = LoadedImages(bus, entry);
  if (!images) return;
  images->current[kAddress] = entry.Address;
  RenewChecksum(images->current.data());
}

bool WriteKima100(Bus& bus, ModuleEntry& entry) {
  ImagePair* images = LoadedImages(bus, entry);
  if (!images) return false;
  if (!BeginDeviceWrite(bus, entry, 1, kBlocks + kSettleSteps + 1, 1)) return false;
  uint8_t* current = images->current.data();
  const uint8_t* reference = images->reference.data();
  PrepareKima100(bus, entry);
  uint8_t reply[256] = {};
  for (int i = 0; i < kBlocks; ++i) {
    const Block b = BlockAt(i);
    const bool differs =
        std::memcmp(current + b.offset, reference + b.offset, static_cast<std::size_t>(b.size));
    if (MustSend(bus, entry.Address, differs != 0)) {
      std::memset(reply, 0, sizeof reply);
      if (!bus.link.in_out_data(entry.Address, kCmdBlockWrite, b.size + 10, reply, b.size,
                                current + b.offset, 0, b.offset) ||
          reply[2] != kBlockWriteReply)
        return FailTransfer(bus);
      NoteSent(bus, b.offset, static_cast<unsigned>(b.size));
    }
    bus.progress.Step();
  }
  for (int s = 0; s < kSettleSteps; ++s) {
    std::this_thread::sleep_for(kSettleStep);
    bus.progress.Step();
  }
  return FinishDeviceWrite(bus, entry, *images);
}

}  // namespace vestrel
