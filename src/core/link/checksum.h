#pragma once

#include <cstddef>
#include <cstdint>

namespace vestrel {

// The 8-bit frame checksum of the bus: CRC-8/MAXIM-DOW (reflected 0x31, init 0) except that a
// running value of 0xE8 after any byte becomes 0xFC.
uint8_t FrameChecksum(const uint8_t* bytes, std::size_t count);

// CRC-16/MODBUS (reflected 0xA001, init 0xFFFF, no final XOR) over an image area.
uint16_t ImageCrc16(const uint8_t* bytes, std::size_t count);

}  // namespace vestrel
