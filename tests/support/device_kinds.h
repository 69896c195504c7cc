// Every device type and firmware version the configurator reads and writes, described the way
// the device's memory is moved over the bus, so one table drives the end-to-end tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vestrel::test {

enum class Moves {
  Bytes,        // commands 5 and 9, one memory byte per frame
  PanelBytes,   // commands 67 and 65 with one byte per frame (indicator panel 1.00)
  Blocks,       // commands 67 and 65 with blocks
};

struct DeviceKind {
  const char* name;
  uint8_t type, version, variant;  // as the device identifies itself
  std::size_t bufferOffset;        // where its memory starts in the configurator's buffer
  std::size_t memorySize;          // bytes of device memory
  Moves moves;
  int firstCell;      // byte commands: the index of memory byte 0
  int checksumAt;     // memory offset of the CRC over the bytes before it, -1 without
  int ownAddressAt;   // memory offset of the device's own address, -1 without
  std::size_t editAt; // a memory byte that a person may change and that a write sends
  int readProgressMax;   // the progress bar runs from 1 to this while reading
  int writeProgressMax;  // and from 1 to this while writing
};

const std::vector<DeviceKind>& AllDeviceKinds();
inline std::ostream& operator<<(std::ostream& os, const DeviceKind& k) { return os << k.name; }
inline std::string KindName(const DeviceKind& k) { return k.name; }

// The pieces a read or write moves, in bus order: memory offset and byte count.
std::vector<std::pair<int, int>> TransferUnits(const DeviceKind& k);

// A memory full of distinct values, with the own address and a valid checksum in place. For
// the central unit `compactable` keeps it a configuration that compaction leaves as it is.
std::vector<uint8_t> PatternMemory(const DeviceKind& k, uint8_t address, bool compactable = false);
// Renews the checksum (and own address when given) of a memory of this kind.
void SealMemory(const DeviceKind& k, std::vector<uint8_t>& memory, int ownAddress = -1);

}  // namespace vestrel::test
