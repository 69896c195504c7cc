// Device read and write routines of the relay module: single-byte commands with the memory
// counted from 0; the 1.01 area carries the module's own address and a check value.
#include "devices/relay/dena_transfer.h"

#include "bus/transfer.h"
#include "devices/relay/dena.h"

namespace vestrel {

namespace {

constexpr int kFirstCell = static_cast<int>(dena::kByteCommandBase);
constexpr ByteArea kArea100{dena::kArea100, static_cast<int>(dena::kSize100), kFirstCell};
constexpr ByteArea kArea101{dena::kArea101, static_cast<int>(dena::kSize101), kFirstCell};

void PrepareArea101(uint8_t* image, uint8_t address) {
  image[dena::kAddress101] = address;
  dena::RenewChecksum101(image);
}

}  // namespace

void PrepareDena101(Bus& bus, const ModuleEntry& entry) {
  if (ImagePair* p = LoadedImages(bus, entry)) PrepareArea101(p->current.data(), entry.Address);
}

bool ReadDena100(Bus& bus, ModuleEntry& entry) { return ReadByteArea(bus, entry, kArea100); }
bool WriteDena100(Bus& bus, ModuleEntry& entry) {
  return WriteByteArea(bus, entry, kArea100, kArea100.size);
}
bool ReadDena101(Bus& bus, ModuleEntry& entry) {
  return ReadByteArea(bus, entry, kArea101, dena::ChecksumOk101);
}
bool WriteDena101(Bus& bus, ModuleEntry& entry) {
  return WriteByteArea(bus, entry, kArea101, kArea101.size, PrepareArea101);
}

}  // namespace vestrel
