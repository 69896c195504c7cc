// Export of the central unit's tables as two tab-separated files: loops, system relays, zones
// and zone groups with their values, and a register map of the same elements for a Modbus
// master ("_mdb" appended to the first file's whole name). Line ends CR LF, texts in
// Windows-1251 like the names inside the image. The 1.052 edition writes the first file alone,
// with its loops and zones.
#pragma once

#include <cstdint>
#include <string>

#include "app/outcome.h"
#include "bus/bus.h"

namespace vestrel::files {

struct CsvTables {
  std::string values;     // the first file
  std::string registers;  // the "_mdb" file
};

// Builds both tables from a central unit image that is already compacted.
CsvTables BuildCsvTables(const uint8_t* image);

// The save command with the CSV filter: nothing but a message saying why unless the device at
// `address` is a central unit; compacts its image and writes both files. A file error with its notice when nothing was
// written; neither file is then replaced.
Result ExportCsv(Bus& bus, uint8_t address, const std::string& path);

}  // namespace vestrel::files
