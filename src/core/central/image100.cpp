/*
 * Converts between the 2.00 image the configurator edits and the 1.00 unit memory, driven by one
 * table of moves that both directions walk. Image200From100 starts from the factory 2.00 image and
 * copies each move in, translating names forward. Image100From starts from the 1.00 memory the
 * configuration came from and copies each move back, translating a name back only when it was
 * edited. Offset100Of maps single bytes through the same moves, and LoopBeyond100 finds loops that
 * would be lost going to 1.00.
 */
#include "central/image100.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "central/image.h"

namespace vestrel::central {
namespace {

// Loop tables move only 512 entries. The 18176-byte move carries both the relay zone bitmaps (256
// × 64 = 0x4000) and the relay records after them (256 × 7 = 0x700), because the two are
// contiguous in both forms. Each 8192-byte name move is 512 names of 16 bytes.
constexpr Image100Move kMoves[] = {
    {0x0080, kDeviceList, 128, false},     {0x0100, kLoopAddress, 512, false},
    {0x0300, kLoopNumber, 512, false},     {0x0500, kLoopZoneLow, 512, false},
    {0x0700, kLoopZoneHigh, 64, false},    {0x0740, kLoopKind, 512, false},
    {0x0940, kZoneNumberLow, 512, false},  {0x0BC0, kZoneNumberHigh, 512, false},
    {0x0E40, kZoneType, 512, false},       {0x30C0, kRelayZones, 18176, false},
    {0x77C0, kZoneNames, 8192, true},      {0x9FC0, kLoopNames, 8192, true},
    {0xBFC0, kPasswords, 8, false},
};
// The last move must end exactly at the end of the 1.00 memory, so every move fits inside it.
static_assert(0xBFC0 + 8 == kImage100Size, "the two passwords end the 1.00 memory");

// The unit's code of each Windows-1251 letter: the one the unit's letter reads as; a Cyrillic
// letter that the unit shows with its Latin twin gets the twin; '_' for the rest.
const std::array<uint8_t, 256>& BackTranslation() {
  // Builds the inverse of the forward name table in four passes, and a code set in an earlier pass
  // is never overwritten. First, codes the unit shows as themselves map to themselves. Second,
  // when several unit codes translate to one letter, the lowest of them wins. Third, the twin
  // table fills in the letters that are still unmapped. Fourth, everything left becomes '_'.
  static const std::array<uint8_t, 256> back = [] {
    std::array<uint8_t, 256> b{};
    std::array<bool, 256> known{};
    const auto& t = NameTranslationTable();
    for (int x = 0; x < 256; ++x)
      if (t[x] == x) b[x] = static_cast<uint8_t>(x), known[x] = true;
    for (int x = 0; x < 256; ++x)
      if (!known[t[x]]) b[t[x]] = static_cast<uint8_t>(x), known[t[x]] = true;
    static constexpr struct { uint8_t cyrillic; char latin; } kTwins[] = {
        {0xC0, 'A'}, {0xC2, 'B'}, {0xC5, 'E'}, {0xCA, 'K'}, {0xCC, 'M'}, {0xCD, 'H'},
        {0xCE, 'O'}, {0xD0, 'P'}, {0xD1, 'C'}, {0xD2, 'T'}, {0xD5, 'X'}, {0xE0, 'a'},
        {0xE5, 'e'}, {0xEE, 'o'}, {0xF0, 'p'}, {0xF1, 'c'}, {0xF3, 'y'}, {0xF5, 'x'},
    };
    for (const auto& twin : kTwins)
      if (!known[twin.cyrillic]) b[twin.cyrillic] = static_cast<uint8_t>(twin.latin), known[twin.cyrillic] = true;
    for (int x = 0; x < 256; ++x)
      if (!known[x]) b[x] = '_';
    return b;
  }();
  return back;
}

}  // namespace

std::span<const Image100Move> Image100Moves() { return kMoves; }

std::vector<uint8_t> Image100From(const uint8_t* image, const uint8_t* base) {
  // Bytes that no move covers keep their values from `base`.
  std::vector<uint8_t> out(base, base + kImage100Size);
  const auto& forward = NameTranslationTable();
  const auto& back = BackTranslation();
  for (const Image100Move& m : kMoves) {
    if (!m.names) {
      std::memcpy(out.data() + m.from, image + m.to, m.size);
      continue;
    }
    for (int n = 0; n < m.size; n += kNameSize) {
      const uint8_t* name = image + m.to + n;
      uint8_t* old = out.data() + m.from + n;
      // A name is kept when its forward translation of the old bytes matches the edited name, so
      // unit codes that read alike are not rewritten.
      const bool same = std::equal(name, name + kNameSize, old,
                                   [&](uint8_t now, uint8_t was) { return now == forward[was]; });
      if (!same) std::transform(name, name + kNameSize, old, [&](uint8_t c) { return back[c]; });
    }
  }
  return out;
}

std::vector<uint8_t> Image200From100(const uint8_t* memory) {
  std::vector<uint8_t> image = DefaultImage();
  const auto& table = NameTranslationTable();
  for (const Image100Move& m : kMoves)
    for (int i = 0; i < m.size; ++i) image[m.to + i] = m.names ? table[memory[m.from + i]] : memory[m.from + i];
  return image;
}

long Offset100Of(std::size_t offset) {
  for (const Image100Move& m : kMoves)
    if (offset >= m.to && offset < std::size_t{m.to} + m.size) return static_cast<long>(m.from + (offset - m.to));
  return -1;
}

const std::vector<uint8_t>& DefaultImage100() {
  static const std::vector<uint8_t> image = [] {
    const std::vector<uint8_t> zeros(kImage100Size, 0);
    // The base is all zeros, so bytes that no move covers are zero.
    return Image100From(DefaultImage().data(), zeros.data());
  }();
  return image;
}

int LoopBeyond100(const uint8_t* image) {
  // A loop entry counts as used when its bus address is non-zero.
  for (int i = kLoops100; i < kLoops; ++i)
    if (image[kLoopAddress + i] != 0) return i;
  return -1;
}

}  // namespace vestrel::central
