// System configuration files (.sdmp): the module table of 128 records of 26 bytes, byte for
// byte as held in memory, followed by one entry for each device from address 1 to 127 whose
// configuration is loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/outcome.h"
#include "bus/bus.h"
#include "files/open_target.h"

namespace vestrel::files {

inline constexpr std::size_t kModuleTableSize = sizeof(ModuleEntry) * kAddresses;  // 3328
// Largest meaningful system file: the table and a central unit entry at every address.
inline constexpr std::size_t kMaxSystemFile = kModuleTableSize + 127 * (2 + CentralStore::kSize);

// The bytes of the system file of the current module table and images. Central unit images
// are compacted first (their check value is stored as it stands).
std::vector<uint8_t> SystemFileContent(Bus& bus);
// Saves it; a file error with its notice when the file could not be written, in which case an
// existing file is left as it was.
Result SaveSystemFile(Bus& bus, const std::string& path);

// Opens a system file: asks before replacing a known system, rebuilds the module table, the
// tree and the images of the listed devices. A device whose entry fails a check is reported
// with its address and name and the load goes on with the next device: a wrong type or an
// unsupported version drops the record; a version that differs from the record's keeps the
// device in the tree as not read; a corrupted or missing entry leaves the device not read.
// Records that cannot be (an unknown type or version, an address that is not their own, a
// panel count the type cannot have, a record without a device that says anything) are reported
// and dropped; a name without its terminating zero is replaced by the catalogue name. Entries
// are found by the sizes their records give, so a spoiled record or entry does not move the
// entries after it. The result is a file error with a notice for each device reported (the file
// is not sound, though `loaded`), or the refusal when nothing was loaded because the file could
// not be read or was too short for its table; Failed when the person said No.
struct OpenedSystem : Result {
  OpenedSystem(Result r) : Result(std::move(r)) {}  // NOLINT: every result opens a system
  bool loaded = false;  // the module table and the devices that passed were loaded
};
OpenedSystem OpenSystemFile(OpenTarget into, const std::string& path);
OpenedSystem OpenSystemFileBytes(OpenTarget into, const std::vector<uint8_t>& bytes);

// Size of the device entry that a record stands for (header bytes included), or 0 when the
// record's type and version have none.
std::size_t EntrySize(const ModuleEntry& e);

}  // namespace vestrel::files
