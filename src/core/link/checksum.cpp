/*
 * Computes the bus frame checksum bit by bit, and the image CRC-16 a byte at a time from two
 * tables built once at program start.
 */
#include "link/checksum.h"

#include <array>

namespace vestrel {

uint8_t FrameChecksum(const uint8_t* bytes, std::size_t count) {
  uint8_t c = 0;
  for (std::size_t i = 0; i < count; ++i) {
    uint8_t b = bytes[i];
    for (int bit = 0; bit < 8; ++bit) {
      const bool f = ((c ^ b) & 1) != 0;
      b >>= 1;
      c >>= 1;
      if (f) c ^= 0x8C;
    }
    // The replacement carries into the next byte, so later bytes continue from 0xFC; a count of 0
    // returns 0.
    if (c == 0xE8) c = 0xFC;
  }
  return c;
}

namespace {
// The usual two-table form: high and low byte of the CRC for each index.
struct Crc16Tables {
  std::array<uint8_t, 256> hi{}, lo{};
  Crc16Tables() {
    for (unsigned i = 0; i < 256; ++i) {
      uint16_t crc = static_cast<uint16_t>(i);
      for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
      hi[i] = static_cast<uint8_t>(crc >> 8);
      lo[i] = static_cast<uint8_t>(crc & 0xFF);
    }
  }
};
const Crc16Tables kCrc16;
}  // namespace

uint16_t ImageCrc16(const uint8_t* bytes, std::size_t count) {
  uint8_t lo = 0xFF, hi = 0xFF;
  for (std::size_t i = 0; i < count; ++i) {
    // Each byte shifts the register right eight bits: the old high byte drops into the low byte; a
    // count of 0 returns 0xFFFF.
    const uint8_t idx = static_cast<uint8_t>(lo ^ bytes[i]);
    lo = static_cast<uint8_t>(hi ^ kCrc16.lo[idx]);
    hi = kCrc16.hi[idx];
  }
  return static_cast<uint16_t>(hi << 8 | lo);
}

}  // namespace vestrel
