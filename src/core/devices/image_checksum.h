// The checksum that module images carry at the end of their area: CRC-16/MODBUS of the area's
// bytes before it, stored low byte first right after them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "link/checksum.h"

namespace vestrel {

// Checksum of image bytes `first` to `checksumAt - 1`.
inline uint16_t AreaChecksum(const uint8_t* image, std::size_t first, std::size_t checksumAt) {
  return ImageCrc16(image + first, checksumAt - first);
}

inline bool AreaChecksumOk(const uint8_t* image, std::size_t first, std::size_t checksumAt) {
  const uint16_t stored =
      static_cast<uint16_t>(image[checksumAt] | (image[checksumAt + 1] << 8));
  return AreaChecksum(image, first, checksumAt) == stored;
}

inline void RenewAreaChecksum(uint8_t* image, std::size_t first, std::size_t checksumAt) {
  const uint16_t crc = AreaChecksum(image, first, checksumAt);
  image[checksumAt] = static_cast<uint8_t>(crc & 0xFF);
  image[checksumAt + 1] = static_cast<uint8_t>(crc >> 8);
}

}  // namespace vestrel
