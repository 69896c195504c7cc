// Device read and write routines of the twenty-loop module: single-byte commands with the
// cells counted from 1; the 1.01 area carries the module's own address and a checksum.
#include "devices/loop/vela_transfer.h"

#include "bus/transfer.h"
#include "devices/loop/vela.h"

namespace vestrel {

namespace {

constexpr int kFirstCell = static_cast<int>(vela::kByteCommandBase);
constexpr ByteArea kArea100{vela::kArea100, static_cast<int>(vela::kSize100), kFirstCell};
constexpr ByteArea kArea101{vela::kArea101, static_cast<int>(vela::kSize101), kFirstCell};

void PrepareArea101(uint8_t* image, uint8_t address) {
  image[vela::kAddress101] = address;
  vela::RenewChecksum101(image);
}

}  // namespace

void PrepareVela101(Bus& bus, const ModuleEntry& entry) {
  if (ImagePair* p = LoadedImages(bus, entry)) PrepareArea101(p->current.data(), entry.Address);
}

bool ReadVela100(Bus& bus, ModuleEntry& entry) { return ReadByteArea(bus, entry, kArea100); }
bool WriteVela100(Bus& bus, ModuleEntry& entry) {
  return WriteByteArea(bus, entry, kArea100, kArea100.size);
}
bool ReadVela101(Bus& bus, ModuleEntry& entry) {
  return ReadByteArea(bus, entry, kArea101, vela::ChecksumOk101);
}
// The 1.01 write runs its bar over one step more than the area, so it never reaches the end.
bool WriteVela101(Bus& bus, ModuleEntry& entry) {
  return WriteByteArea(bus, entry, kArea101, kArea101.size + 1, PrepareArea101);
}

}  // namespace vestrel
