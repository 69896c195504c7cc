// Work on configuration files without a device on the bus: telling a device file from a system
// file, the facts of a device file's header, loading a device file into a device record of its
// own, the firmware conversions a device file allows, and a description of a configuration as
// JSON with its fields by name (for the command-line tool and for comparing configurations).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/outcome.h"
#include "bus/bus.h"
#include "files/open_target.h"

namespace vestrel::files {

enum class FileKind { Device, System };

// A name ending in ".sdmp" is a system file and one ending in ".dmp" a device file (any case).
// Any other name is judged by the content: a device file whose size is the one its header
// stands for, else a system file when it holds at least a module table.
FileKind GuessFileKind(const std::string& path, const std::vector<uint8_t>& bytes);
// The kind the open command gives a chosen file: by its name and content as above, so that the
// filter of the open dialog only narrows what it lists. A file that cannot be read keeps the
// kind of the chosen filter (its open then tells why it cannot be read).
FileKind FileKindToOpen(const std::string& path, FileKind chosenFilter);

// What the first bytes of a device file (or of a system file's entry) say.
enum class Checksum { None, Holds, Fails };
struct EntryHeader {
  unsigned type = 0;
  unsigned version = 0;     // the version byte as stored (100 + n for a panel of firmware 1.00)
  unsigned panelCount = 0;  // panels: extension panels the file names; others 0
  unsigned byte2 = 0;       // third byte of the file or entry
  std::size_t size = 0;     // bytes of the file (entry: the size its header stands for)
  std::size_t expected = 0; // bytes a file of this type and version has; 0: unknown
  Checksum checksum = Checksum::None;
};
// Reads the header facts; false when fewer than three bytes are there.
bool ReadEntryHeader(const uint8_t* bytes, std::size_t size, EntryHeader& out);

// The record a device file loads into: the catalogue's type, the firmware version it is loaded
// as (a central unit file of firmware 1.00 is converted to 2.00; a first-generation panel file
// of 100 + n is version 100 with n extension panels) and the panel count.
struct FileDevice {
  uint8_t type = 0;
  uint8_t version = 0;
  uint8_t panelCount = 0;
};
// A file error with the reason when no device the catalogue knows takes this file.
Result DeviceForFile(const std::vector<uint8_t>& bytes, FileDevice& out);

// Enters a device record of `type`, `version` and `panelCount` at `address` without asking.
void EnterRecord(OpenTarget into, uint8_t address, uint8_t type, uint8_t version,
                 uint8_t panelCount);

// Loads a device file into a record of its own at `address` of a bus that holds nothing there,
// as the open command does for a device whose configuration is not loaded.
Result LoadDeviceFileAlone(OpenTarget into, uint8_t address, const std::vector<uint8_t>& bytes);

// Whether a device file of type `fromType` and version byte `fromVersion` converts into a
// configuration of `toType` and `toVersion` (the same version is a plain copy): the file's
// version is one its type knows, and `toType` is the type it becomes at `toVersion`
// (ConvertedType: first-generation panel files become second-generation panels at 200).
bool ConversionExists(unsigned fromType, unsigned fromVersion, unsigned toType, unsigned toVersion);
// Converts a device file: enters at `address` the record of the version it is converted to (a
// second-generation panel made from a first-generation file with the count above) and opens the
// file into it as the open command does (its version question included). A conversion that does
// not exist is refused with "Преобразование в эту версию невозможно!".
Result ConvertDeviceFileBytes(OpenTarget into, uint8_t address, const std::vector<uint8_t>& bytes,
                              unsigned toVersion);

// The device's own memory in its current image: the area of its firmware version (the whole
// image of the central unit and of the cabinets), offsets counted as the device counts them
// from the start of its area. Empty when it holds no configuration.
std::vector<uint8_t> DeviceMemory(const Configuration& config, uint8_t address);

// The configuration of the device at `address` (its current image) as a JSON object whose
// members are its fields by name; "null" when it holds no configuration.
std::string ConfigJson(const Configuration& config, uint8_t address);

// The whole description of a device file that was loaded into `address` (or failed to load:
// its configuration is then null), or of a system file opened into `config`.
std::string DeviceFileJson(const Configuration& config, uint8_t address, bool loaded, const std::vector<uint8_t>& bytes);
std::string SystemFileJson(const Configuration& config, const std::vector<uint8_t>& bytes);

}  // namespace vestrel::files
