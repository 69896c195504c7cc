// The six file routines of each firmware layout of a device family with a configuration image:
// ReadFile, ReadBlock, WriteFile, WriteBlock, NewModule and ChangeVer. A layout (devices/
// family.h) is a span of the address's image buffer, either a plain area (the file carries a
// two-byte header of type and version before it) or a block that begins with its own type,
// version and a third byte and ends with a CRC-16/MODBUS. FileLayout(type, version) names the
// layout of a device type and firmware version (panels of type 2 and 5 with 100 to 103 use the
// 1.00 layout, 104 the 1.04 layout, 200 the 2.00 layout, a cabinet its whole image); the
// central unit has none, its files are its own code.
//
// The third byte of a block holds, in memory, the device's bus address once NewModule,
// ChangeVer or the device's write routine has put it there; in a device file it holds 0, or the
// panel count for panels; in a system file the value held in memory, except that panels carry
// their panel count there too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bus/bus.h"
#include "devices/family.h"
#include "files/file_io.h"

namespace vestrel::files {

// Device file: if the device's configuration is not loaded, creates or zero-fills both copies
// and sets the full-write flag; then a plain area is read from file offset 2, a block from
// offset 0. True when the whole plain area was there, or when the block's check value holds.
bool ReadFile(Configuration& config, const Layout& layout, ByteReader& file, uint8_t address);
// System file, just after the entry's two header bytes: a plain area is read from here, a block
// from two bytes back. The buffers must exist.
bool ReadBlock(Configuration& config, const Layout& layout, ByteReader& file, uint8_t address);
// Device file: appends the area. A block is written with 0 (panels: the panel count) in its
// third byte and a check value over that; afterwards the third byte holds the address again.
void WriteFile(Configuration& config, const Layout& layout, std::vector<uint8_t>& out,
               uint8_t address);
// System file: a plain area as it stands; a block with a renewed check value over the byte it
// holds (panels: the panel count there, the address put back afterwards).
void WriteBlock(Configuration& config, const Layout& layout, std::vector<uint8_t>& out,
                uint8_t address);
// The version's default area; a block gets the address and its check value. The buffers follow
// the rule of ReadFile. Nothing when the layout is not one of the device's family.
void NewModule(Configuration& config, const Layout& layout, uint8_t address);
// The version's default area put into existing buffers (a block with the address and its check
// value); the other areas of the buffer are left alone.
void PutDefaultArea(Configuration& config, const Layout& layout, uint8_t address);
// Converts the area that a file of firmware `version` put into the buffer into this layout's
// area; nothing when the layout does not convert from that version. Fields the source has no
// counterpart for keep what this layout's area held.
void ChangeVer(Configuration& config, const Layout& layout, uint8_t address, unsigned version);

// The buffer allocation rule of ReadFile and NewModule. Returns the buffers, or null when the
// address holds no device of a family with images.
ImagePair* PrepareForLoad(Configuration& config, uint8_t address);

// Whether the check value at the end of a block area holds.
bool BlockChecksumOk(const uint8_t* area, std::size_t size);
void RenewBlockChecksum(uint8_t* area, std::size_t size);

}  // namespace vestrel::files
