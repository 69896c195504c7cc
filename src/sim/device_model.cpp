#include "device_model.h"

#include <fstream>
#include <iterator>

#include "central/image.h"

namespace vestrel::sim {

std::size_t MemorySizeOfType(uint8_t type) {
  switch (type) {
    case 0: return 65536;
    case 1: return 434;
    case 2:
    case 5: return 2642;
    case 3: return 30;
    case 4: return 785;
    case 20: return 214;
    case 21: return 126;
    case 22: return 86;
    default: return 0;
  }
}

std::vector<uint8_t> DefaultMemory(uint8_t type, uint8_t version, uint8_t /*variant*/) {
  if (type == 0) {
    // The central unit's factory configuration with a valid checksum.
    std::vector<uint8_t> memory = central::DefaultImage();
    central::StampChecksum(memory.data());
    return memory;
  }
  std::vector<uint8_t> memory;
  if (ModuleFactoryMemory(type, version, memory)) return memory;
  if (PanelFactoryMemory(type, version, memory)) return memory;
  return std::vector<uint8_t>(MemorySizeOfType(type), 0);
}

long ByteCommandMemoryIndex(const Device& d, unsigned index) {
  const long base = d.type == 3 ? 0 : 1;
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
  PlacePanelAddress(d);
  if (type == 0) d.uart = DefaultUartParams();
  return d;
}

namespace {
bool SelfDescribing(uint8_t type, uint8_t version) {
  return (type == 1 && version == 101) || ((type == 2 || type == 5) && (version == 104 || version == 200)) ||
         (type == 3 && version == 101) || (type == 4 && version == 100);
}
}  // namespace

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
  if (SelfDescribing(type, version)) {
    if (type == 2 || type == 5) variant = bytes[2];
    memory = bytes;
  } else {
    memory.assign(bytes.begin() + 2, bytes.end());
  }
  device = MakeDevice(address, type, version, variant);
  // The file holds the device's own part of the memory; the rest keeps its factory content.
  if (memory.size() > device.memory.size()) device.memory.resize(memory.size());
  std::copy(memory.begin(), memory.end(), device.memory.begin());
  if (type == 2 || type == 5) SettlePanelFileMemory(device);
  return true;
}

}  // namespace vestrel::sim
