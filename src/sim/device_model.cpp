#include "device_model.h"

#include <fstream>
#include <iterator>

#include "central/image.h"
#include "central/image100.h"
#include "devices/family.h"
#include "devices/image_checksum.h"

namespace vestrel::sim {

std::size_t MemorySizeOfType(uint8_t type) {
  const FamilyDescriptor* f = FamilyOfTypeCode(type);
  return f ? f->imageSize : 0;
}

std::vector<uint8_t> DefaultMemory(uint8_t type, uint8_t version, uint8_t /*variant*/) {
  // A firmware 1.00 central unit holds the 49,096 bytes of its own form, without a checksum.
  if (type == kTypeCentral && version == 100) return central::DefaultImage100();
  if (type == kTypeCentral) {
    // The central unit's factory configuration with a valid checksum.
    std::vector<uint8_t> memory = central::DefaultImage();
    central::StampChecksum(memory.data());
    return memory;
  }
  std::vector<uint8_t> memory = FactoryMemory(type, version, 0);
  if (memory.empty()) memory.assign(MemorySizeOfType(type), 0);
  return memory;
}

void PlaceOwnAddress(Device& d) {
  const Layout* layout = DeviceLayout(d.type, d.version);
  if (!layout || !layout->block || d.memory.size() != layout->size) return;
  d.memory[2] = d.address;
  RenewAreaChecksum(d.memory.data(), 0, layout->size - 2);
}

void SettlePanelFileMemory(Device& d) {
  const Layout* layout = DeviceLayout(d.type, d.version);
  if (!layout) return;
  if (layout->panelsInVersion) {
    // The file's last byte is the configurator's own; the panel holds the bytes before it.
    if (d.memory.size() > layout->deviceSize) d.memory.resize(layout->deviceSize);
    return;
  }
  // A file carries the panel count where the panel keeps its own address. A whole area with
  // its checksum gets the address back; a spoiled one stays as it came.
  if (layout->block && d.memory.size() == layout->size && AreaChecksumOk(d.memory.data(), 0, layout->size - 2))
    PlaceOwnAddress(d);
}

long ByteCommandMemoryIndex(const Device& d, unsigned index) {
  const FamilyDescriptor* f = FamilyOfTypeCode(d.type);
  const long base = f ? static_cast<long>(f->byteCommandBase) : 1;
  const long i = static_cast<long>(index) - base;
  if (i < 0 || i >= static_cast<long>(d.memory.size())) return -1;
  return i;
}

long BlockMemoryOffset(const Device& /*d*/, uint8_t area, uint16_t word) {
  if (area != 0) return -1;
  return word;
}

std::array<UartParam, kUartParams> DefaultUartParams() {
  // Pauses and time-outs in 1/8 ms (two bytes), then three counts (one byte).
  static constexpr uint16_t kValues[kUartParams] = {16, 0, 40, 40, 40, 2400, 4800, 48, 6, 6, 6};
  std::array<UartParam, kUartParams> p{};
  for (int i = 0; i < kUartParams; ++i)
    p[i] = UartParam{static_cast<uint8_t>(20 + i), static_cast<uint8_t>(i < 8 ? 2 : 1), kValues[i]};
  return p;
}

Device MakeDevice(uint8_t address, uint8_t type, uint8_t version, uint8_t variant) {
  Device d;
  d.address = address;
  d.type = type;
  d.version = version;
  d.variant = variant;
  d.memory = DefaultMemory(type, version, variant);
  PlaceOwnAddress(d);
  if (type == kTypeCentral) d.uart = DefaultUartParams();
  return d;
}

bool LoadDeviceFile(const std::string& path, uint8_t address, Device& device, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 3) {
    error = path + ": too short for a device file";
    return false;
  }
  const uint8_t type = bytes[0], version = bytes[1];
  uint8_t variant = 0;
  std::vector<uint8_t> memory;
  // A block is the memory itself, starting with its own type and version bytes.
  if (const Layout* layout = FileLayout(type, version); layout && layout->block) {
    if (layout->panelByte) variant = bytes[2];
    memory = bytes;
  } else {
    memory.assign(bytes.begin() + 2, bytes.end());
  }
  device = MakeDevice(address, type, version, variant);
  // The file holds the device's own part of the memory; the rest keeps its factory content.
  if (memory.size() > device.memory.size()) device.memory.resize(memory.size());
  std::copy(memory.begin(), memory.end(), device.memory.begin());
  if (IsPanelType(type)) SettlePanelFileMemory(device);
  return true;
}

}  // namespace vestrel::sim
