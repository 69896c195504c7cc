#include "central/image.h"
#include "central/image100.h"

#include <algorithm>
#include <cstring>

#include "link/checksum.h"

namespace vestrel::central {

namespace {

std::vector<uint8_t> BuildDefaultImage() {
  std::vector<uint8_t> image(kImageSize, 0);
  // The device type table follows the catalogue's loop and relay counts.
  for (int t = 0; t < kCatalogueRows; ++t) {
    image[kTypeLoops + t] = CatalogueRow(t).LoopCount;
    image[kTypeRelays + t] = CatalogueRow(t).RelayCount;
  }
  image[kZoneType + 0] = 1;
  for (int r = 0; r < kRelays; ++r) image[kRelayRecords + kRelayRecordSize * r] = kNoProgram;
  image[kModbusAddress] = 127;
  std::memcpy(&image[kPasswords], "730561489052", 3 * kPasswordSize);
  image[kAlertRestore] = 255;
  image[kUnitFlags] = 0x01;
  return image;
}

// Positions with a non-zero number, from `top` down to 1, ordered so that the smallest
// number comes first (it takes position `top`). Equal numbers keep their old order.
std::vector<int> SortedPositions(int top, int (ConstImageView::*number)(int) const,
                                 const ConstImageView& in) {
  std::vector<int> old;
  for (int z = top; z >= 1; --z)
    if ((in.*number)(z) != 0) old.push_back(z);
  std::stable_sort(old.begin(), old.end(),
                   [&](int a, int b) { return (in.*number)(a) < (in.*number)(b); });
  return old;
}

}  // namespace

const std::vector<uint8_t>& DefaultImage() {
  static const std::vector<uint8_t> image = BuildDefaultImage();
  return image;
}

uint16_t ComputeChecksum(const uint8_t* image) { return ImageCrc16(image, kChecksum); }

void StampChecksum(uint8_t* image) {
  const uint16_t crc = ComputeChecksum(image);
  image[kChecksum] = static_cast<uint8_t>(crc & 0xFF);
  image[kChecksum + 1] = static_cast<uint8_t>(crc >> 8);
}

bool ChecksumValid(const uint8_t* image) {
  return ComputeChecksum(image) == ConstImageView(image).StoredChecksum();
}

// Compaction works on a scratch copy `out` of the image `in`:
//  - relays: records with a program and an address, keyed by (address, relay number), the
//    later record winning a shared key, go to positions 0 upward in key order;
//  - zones: numbered user zones go to positions 511 downward in ascending number order, each
//    followed by its loops (loop positions 0 upward) and its bits in the relay bitmaps;
//  - groups: numbered groups go to positions 127 downward in ascending number order with their
//    zone bitmaps renumbered;
//  - the system zone keeps its name, gets number and type 0, and its loops come last.
// Loops of unnumbered zones, bits of such zones and free relay records are dropped.
void CompactImage(uint8_t* image, BusEvents& events) {
  const std::vector<uint8_t> source(image, image + kImageSize);
  const ConstImageView in(source.data());
  std::vector<uint8_t> scratch(source);
  ImageView out(scratch.data());

  auto clear = [&](int from, int to) { std::memset(&scratch[from], 0, to - from + 1); };
  clear(0x0100, 0x117F);
  clear(0x1180, 0x18FF);
  clear(0x1900, 0x38FF);
  clear(0x3900, 0x7FFF);
  clear(0x8000, 0x9FFF);
  clear(0xA000, 0xA7FF);
  clear(0xA800, 0xE7FF);
  for (int r = 0; r < kRelays; ++r) out.Relay(r)[kRelayProgram] = kNoProgram;

  // Relays, keyed by address and relay number.
  std::array<std::array<int, 128>, 128> key{};
  for (auto& row : key) row.fill(-1);
  for (int r = 0; r < kRelays; ++r) {
    const uint8_t* rec = in.Relay(r);
    if (rec[kRelayProgram] == kNoProgram || rec[kRelayAddress] == 0) continue;
    if (rec[kRelayAddress] < 128 && rec[kRelayNumber] < 128)
      key[rec[kRelayAddress]][rec[kRelayNumber]] = r;
  }
  std::vector<int> relaySource;  // S(k)
  for (const auto& row : key)
    for (int r : row)
      if (r >= 0) {
        std::memcpy(out.Relay(static_cast<int>(relaySource.size())), in.Relay(r),
                    kRelayRecordSize);
        relaySource.push_back(r);
      }

  int nextLoop = 0;
  auto copyLoop = [&](int i, int zone) {
    const int m = nextLoop++;
    out.bytes()[kLoopAddress + m] = in.LoopAddress(i);
    out.bytes()[kLoopNumber + m] = in.LoopNumber(i);
    out.bytes()[kLoopKind + m] = in.LoopKind(i);
    std::memcpy(out.LoopName(m), in.LoopName(i), kNameSize);
    out.SetLoopZone(m, zone);
  };

  // Zones with their loops and relay bits.
  const std::vector<int> zoneOld = SortedPositions(kZones - 1, &ConstImageView::ZoneNumber, in);
  for (std::size_t s = 0; s < zoneOld.size(); ++s) {
    const int p = kZones - 1 - static_cast<int>(s);
    const int z = zoneOld[s];
    out.SetZoneNumber(p, in.ZoneNumber(z));
    out.bytes()[kZoneType + p] = in.ZoneType(z);
    std::memcpy(out.ZoneName(p), in.ZoneName(z), kNameSize);
    for (int i = 0; i < kLoops; ++i)
      if (in.LoopAddress(i) != 0 && in.LoopZone(i) == z) copyLoop(i, p);
    for (std::size_t k = 0; k < relaySource.size(); ++k)
      if (TestBit(in.RelayZones(relaySource[k]), z)) SetBit(out.RelayZones(static_cast<int>(k)), p);
  }

  // Groups with their zone bitmaps.
  const std::vector<int> groupOld =
      SortedPositions(kGroups - 1, &ConstImageView::GroupNumber, in);
  for (std::size_t s = 0; s < groupOld.size(); ++s) {
    const int q = kGroups - 1 - static_cast<int>(s);
    const int g = groupOld[s];
    out.SetGroupNumber(q, in.GroupNumber(g));
    out.bytes()[kGroupType + q] = in.GroupType(g);
    std::memcpy(out.GroupName(q), in.GroupName(g), kNameSize);
    for (std::size_t t = 0; t < zoneOld.size(); ++t)
      if (TestBit(in.GroupZones(g), zoneOld[t]))
        SetBit(out.GroupZones(q), kZones - 1 - static_cast<int>(t));
  }

  // The system zone and its loops.
  out.SetZoneNumber(0, 0);
  out.bytes()[kZoneType + 0] = 0;
  std::memcpy(out.ZoneName(0), in.ZoneName(0), kNameSize);
  for (int i = 0; i < kLoops; ++i)
    if (in.LoopAddress(i) != 0 && in.LoopZone(i) == 0) copyLoop(i, 0);
  for (std::size_t k = 0; k < relaySource.size(); ++k)
    if (TestBit(in.RelayZones(relaySource[k]), 0)) SetBit(out.RelayZones(static_cast<int>(k)), 0);

  std::memcpy(image, scratch.data(), kImageSize);
  events.RedrawList();
}

const std::array<uint8_t, 256>& NameTranslationTable() {
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = static_cast<uint8_t>(b);
    auto fill = [&](int from, int to, uint8_t v) {
      for (int b = from; b <= to; ++b) t[b] = v;
    };
    fill(0x5C, 0x5C, 0x5F);
    fill(0x7B, 0x7F, 0x5F);
    // A0..CB, one value each.
    static constexpr uint8_t kA0[] = {
        0xC1, 0xC3, 0xA8, 0xC6, 0xC7, 0xC8, 0xC9, 0xCB, 0xCF, 0xD3, 0xD4, 0xD7,  // A0..AB
        0xD8, 0xDA, 0xDB, 0xDD, 0xDE, 0xDF, 0xE1, 0xE2, 0xE3, 0xB8, 0xE6, 0xE7,  // AC..B7
        0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEF, 0xF2, 0xF7, 0xF8, 0xFA, 0xFB,  // B8..C3
        0xFC, 0xFD, 0xFE, 0xFF, 0xAB, 0xBB, 0xAB, 0xBB};                         // C4..CB
    for (std::size_t i = 0; i < sizeof kA0; ++i) t[0xA0 + i] = kA0[i];
    fill(0xCC, 0xD0, 0x5F);
    t[0xD1] = 0x7C;
    fill(0xD2, 0xDE, 0x5F);
    static constexpr uint8_t kDF[] = {0xB7, 0xC4, 0xD6, 0xD9, 0xE4, 0xF4, 0xF6, 0xF9};  // DF..E6
    for (std::size_t i = 0; i < sizeof kDF; ++i) t[0xDF + i] = kDF[i];
    fill(0xE7, 0xE8, 0x5F);
    t[0xE9] = 0x7E;
    fill(0xEA, 0xEE, 0x5F);
    t[0xEF] = 0xB0;
    fill(0xF0, 0xF2, 0x5F);
    t[0xF3] = 0x59;
    fill(0xF4, 0xFF, 0x5F);
    return t;
  }();
  return table;
}

void ChangeVer(CentralStore& store, unsigned version) {
  store.current = version == 100 ? Image200From100(store.load100.data()) : DefaultImage();
}

}  // namespace vestrel::central
