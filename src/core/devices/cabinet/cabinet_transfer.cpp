// Device read and write routines of the three cabinets: the whole image byte by byte, cells
// counted from 1, no checksum.
#include "devices/cabinet/cabinet_transfer.h"

#include "bus/transfer.h"
#include "devices/cabinet/cabinet.h"

namespace vestrel {

namespace {

// Starts at image byte 0, spans the whole image and counts cells from 1: the fan's 214 bytes are
// cells 1 to 214.
constexpr ByteArea WholeImage(std::size_t size) {
  return {0, static_cast<int>(size), static_cast<int>(cabinet::kByteCommandBase)};
}

bool ReadCabinet(Bus& bus, ModuleEntry& entry, std::size_t size) {
  return ReadByteArea(bus, entry, WholeImage(size));
}

// The write passes the image size again as its fourth argument.
bool WriteCabinet(Bus& bus, ModuleEntry& entry, std::size_t size) {
  return WriteByteArea(bus, entry, WholeImage(size), static_cast<int>(size));
}

}  // namespace

// Each routine fixes its type's image size: fan 214, pump 126, valve 86.
bool ReadRFan(Bus& bus, ModuleEntry& entry) {
  return ReadCabinet(bus, entry, cabinet::fan::kImageSize);
}
bool WriteRFan(Bus& bus, ModuleEntry& entry) {
  return WriteCabinet(bus, entry, cabinet::fan::kImageSize);
}
bool ReadRPump(Bus& bus, ModuleEntry& entry) {
  return ReadCabinet(bus, entry, cabinet::pump::kImageSize);
}
bool WriteRPump(Bus& bus, ModuleEntry& entry) {
  return WriteCabinet(bus, entry, cabinet::pump::kImageSize);
}
bool ReadRValve(Bus& bus, ModuleEntry& entry) {
  return ReadCabinet(bus, entry, cabinet::valve::kImageSize);
}
bool WriteRValve(Bus& bus, ModuleEntry& entry) {
  return WriteCabinet(bus, entry, cabinet::valve::kImageSize);
}

}  // namespace vestrel
