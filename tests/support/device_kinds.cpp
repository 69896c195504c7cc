/*
 * Describes every device kind in one table and derives from it what the end-to-end tests expect.
 * TransferUnits lists the pieces a read or write moves, in bus order. PatternMemory fills a memory
 * with reproducible values. SealMemory then stamps the own address and renews the checksum, so the
 * memory passes as valid.
 */
#include "support/device_kinds.h"

#include "bus/bus.h"
#include "central/image.h"
#include "devices/image_checksum.h"

namespace vestrel::test {

// A function-local static, built once on first call, so callers may keep the returned reference.
// Each row follows DeviceKind's field order, from name through the write progress maximum.
const std::vector<DeviceKind>& AllDeviceKinds() {
  // The buffer layouts and memory maps as the device descriptions give them; the edited byte
  // is one that no routine stamps.
  static const std::vector<DeviceKind> kinds = {
      {"CentralUnit", 0, 200, 0, 0, 65536, Moves::Blocks, 0, 0xFFFE, -1, 0x0010, 1023, 1023},
      {"TwentyLoop100", 1, 100, 0, 0, 214, Moves::Bytes, 1, -1, -1, 25, 214, 214},
      {"TwentyLoop101", 1, 101, 0, 214, 220, Moves::Bytes, 1, 218, 2, 25, 220, 221},
      {"Panel100NoExtension", 2, 100, 0, 0, 631, Moves::PanelBytes, 0, -1, -1, 10, 151, 151},
      {"Panel100TwoExtensions", 2, 102, 0, 0, 631, Moves::PanelBytes, 0, -1, -1, 300, 471, 471},
      {"Panel100ThreeExtensions", 2, 103, 0, 0, 631, Moves::PanelBytes, 0, -1, -1, 600, 631, 631},
      {"Panel104", 2, 104, 2, 632, 762, Moves::Blocks, 0, 760, 2, 755, 48, 79},
      {"Relay100", 3, 100, 0, 0, 12, Moves::Bytes, 0, -1, -1, 7, 12, 12},
      {"Relay101", 3, 101, 0, 12, 18, Moves::Bytes, 0, 16, 2, 9, 18, 18},
      {"FourLine", 4, 100, 0, 0, 785, Moves::Blocks, 0, 783, 2, 200, 50, 101},
      {"SecondGenerationPanel", 5, 200, 3, 1394, 1248, Moves::Blocks, 0, 1246, 2, 700, 79, 110},
      {"VentilationCabinet", 20, 100, 0, 0, 214, Moves::Bytes, 1, -1, -1, 100, 214, 214},
      {"PumpCabinet", 21, 100, 0, 0, 126, Moves::Bytes, 1, -1, -1, 125, 126, 126},
      {"ValveCabinet", 22, 100, 0, 0, 86, Moves::Bytes, 1, -1, -1, 0, 86, 86},
  };
  return kinds;
}

namespace {

// The central unit's memory in the order of its transfer regions.
constexpr std::pair<int, int> kCentralRegions[] = {
    {0x0000, 128},  {0x0080, 128},   {0x0100, 4224}, {0x1180, 1920},
    {0x1900, 8192}, {0x3900, 18176}, {0x8000, 10240}, {0xA800, 16384},
    {0xE800, 6127}, {0xFFEF, 1},     {0xFFF0, 12},   {0xFFFC, 4},
};

// Cuts [start, start+size) into `block`-byte pieces, the last one shorter when size is not a
// multiple: 6127 bytes at 0xE800 in 64-byte blocks give 95 full blocks and one of 47.
void Blocks(std::vector<std::pair<int, int>>& out, int start, int size, int block) {
  for (int o = 0; o < size; o += block) out.emplace_back(start + o, size - o < block ? size - o : block);
}

}  // namespace

std::vector<std::pair<int, int>> TransferUnits(const DeviceKind& k) {
  std::vector<std::pair<int, int>> u;
  if (k.type == 0) {
    for (const auto& [start, size] : kCentralRegions) Blocks(u, start, size, 64);
  } else if (k.moves == Moves::PanelBytes) {
    // Base panel, signal time, then each extension panel's zones and types.
    const int n = k.version - 100;
    // Inclusive offset ranges of one byte per unit: the first three always go, and each extension
    // adds a pair. Version 100 gives 120+30+1 = 151 units, version 102 adds 320 for 471, and
    // version 103 adds another 160 for 631, which are the table's progress maxima for those
    // panels.
    const std::pair<int, int> ranges[] = {{0, 119},   {504, 533}, {630, 630}, {120, 247}, {534, 565},
                                          {248, 375}, {566, 597}, {376, 503}, {598, 629}};
    for (int r = 0; r < 3 + 2 * n; ++r)
      for (int o = ranges[r].first; o <= ranges[r].second; ++o) u.emplace_back(o, 1);
  } else if (k.moves == Moves::Blocks) {
    Blocks(u, 0, static_cast<int>(k.memorySize), 16);
  } else {
    Blocks(u, 0, static_cast<int>(k.memorySize), 1);
  }
  return u;
}

void SealMemory(const DeviceKind& k, std::vector<uint8_t>& memory, int ownAddress) {
  // The address goes in first because the checksum renewed next covers the bytes before
  // checksumAt, which in every kind with both includes the address byte.
  if (ownAddress >= 0 && k.ownAddressAt >= 0) memory[k.ownAddressAt] = static_cast<uint8_t>(ownAddress);
  if (k.checksumAt >= 0) RenewAreaChecksum(memory.data(), 0, static_cast<std::size_t>(k.checksumAt));
}

std::vector<uint8_t> PatternMemory(const DeviceKind& k, uint8_t address, bool compactable) {
  std::vector<uint8_t> m(k.memorySize);
  // A 32-bit xorshift generator seeded from type and version, so a kind always gets the same
  // pattern whatever its address.
  uint32_t x = 0x9E3779B9u ^ (k.type * 131u + k.version);
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return static_cast<uint8_t>(x);
  };
  if (k.type == 0 && compactable) {
    // Compaction keeps the device tables and the unit's own settings; the factory zones,
    // loops and relays are already in their compacted places once compacted.
    m = central::DefaultImage();
    BusEvents quiet;
    central::CompactImage(m.data(), quiet);
    // Only these two ranges turn random; the rest stays as compaction left the default image.
    for (int i = 0; i < 0x100; ++i) m[i] = next();
    for (int i = 0xE800; i < 0xFFEF; ++i) m[i] = next();
  } else {
    for (uint8_t& b : m) b = next();
  }
  SealMemory(k, m, address);
  return m;
}

}  // namespace vestrel::test
