// Device configuration files (.dmp): the image of one device, saved from and opened into the
// device at a bus address, with the checks of type, version and size, the questions, and the
// conversion between firmware versions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/outcome.h"
#include "bus/bus.h"
#include "files/open_target.h"

namespace vestrel::files {

// Largest device file: a central unit image behind its two header bytes.
inline constexpr std::size_t kMaxDeviceFile = 2 + CentralStore::kSize;

// The bytes of the device file of the device at `address`: type and version header and plain
// image, or the block that carries its own header. The central unit's image is compacted and
// its check value renewed first. Empty when the device holds no configuration or its type and
// version have no file form.
std::vector<uint8_t> DeviceFileContent(Bus& bus, uint8_t address);

// Saves the device file. A file error when there was nothing to save or the file could not be
// written, with its notice; an existing file is left as it was.
Result SaveDeviceFile(Bus& bus, uint8_t address, const std::string& path);

// Opens a device file into the device at `address` (0: nothing selected). Every refusal is
// told with caption "Внимание"; questions answered No stop without a change. On success the
// current copy holds the file's configuration (converted to the device's firmware when the
// versions differ), the device's group nodes are rebuilt and its configuration is loaded.
Result OpenDeviceFile(OpenTarget into, uint8_t address, const std::string& path);
// The same for file bytes already in memory.
Result OpenDeviceFileBytes(OpenTarget into, uint8_t address, const std::vector<uint8_t>& bytes);

// The group-building step: the device node gets its group nodes afresh, the configuration is
// marked loaded and the list redrawn.
void RebuildGroups(OpenTarget into, uint8_t address);


}  // namespace vestrel::files
