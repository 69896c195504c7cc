// The memory of a firmware 1.00 central unit: 49,096 bytes whose tables lie at other offsets
// than in the 2.00 image and hold half as many loops (512), no device-type table and no unit
// settings, and whose names use the unit's own character set. The configurator edits every
// central unit as a 2.00 image; these are the two ways between the forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vestrel::central {

inline constexpr std::size_t kImage100Size = 49096;
inline constexpr int kLoops100 = 512;

// One table that both forms hold: its offset in the 1.00 memory, in the 2.00 image, its size,
// and whether it holds names (translated between the character sets).
struct Image100Move {
  uint16_t from, to, size;
  bool names;
};
std::span<const Image100Move> Image100Moves();

// A 2.00 image's tables moved into the 1.00 memory `base` (the 1.00 memory the configuration
// came from: what the 2.00 image has no place for stays as it was there). A name that still
// reads as it did in `base` keeps its bytes; an edited one is translated back, letter by letter,
// a letter the unit cannot show becoming '_'.
std::vector<uint8_t> Image100From(const uint8_t* image, const uint8_t* base);

// The 2.00 image a 1.00 memory converts to: the factory image with the 1.00 tables moved in and
// their names translated into Windows-1251 (what opening a 1.00 file or reading a 1.00 unit gives).
std::vector<uint8_t> Image200From100(const uint8_t* memory);

// The offset in the 1.00 memory of byte `offset` of the 2.00 image, or -1 when the 1.00 memory
// has no place for it.
long Offset100Of(std::size_t offset);

// The 1.00 memory of a unit from the factory: the 2.00 factory image in the 1.00 form.
const std::vector<uint8_t>& DefaultImage100();

// The first loop entry in use that a 1.00 unit has no room for, or -1.
int LoopBeyond100(const uint8_t* image);

}  // namespace vestrel::central
