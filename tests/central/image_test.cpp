/*
 * Tests the central unit's configuration image. They check the factory default contents and
 * checksum stamping, and compaction, which sorts zones, groups, loops and relays into order while
 * keeping every cross-reference pointing at the moved entries. They also cover conversion of a
 * version-100 image into the current layout, and the byte table used to translate names. Each test
 * builds an image through ImageView helpers, runs CompactImage or ChangeVer, then reads the result
 * back through the same view, so setup and checks share the view's field offsets.
 */
#include "central/image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "link/checksum.h"

namespace vestrel::central {
namespace {

// Counts RedrawList calls so a test can assert that one compaction requests exactly one redraw.
class RecordingEvents : public BusEvents {
 public:
  void RedrawList() override { ++redraws; }
  int redraws = 0;
};

std::vector<uint8_t> Fresh() { return DefaultImage(); }

// strncpy zero-pads short text but leaves no terminator when the text fills all kNameSize bytes,
// which is why NameOf bounds its read with strnlen.
void Name(uint8_t* field, const char* text) { std::strncpy(reinterpret_cast<char*>(field), text, kNameSize); }
std::string NameOf(const uint8_t* field) {
  return std::string(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), kNameSize));
}

// Writes loop i's address and number bytes directly and its zone through the setter. A loop whose
// address is 0 counts as a free entry and is dropped by compaction, as the orphan test shows.
void AddLoop(ImageView v, int i, uint8_t address, uint8_t number, int zone, const char* name) {
  v.bytes()[kLoopAddress + i] = address;
  v.bytes()[kLoopNumber + i] = number;
  v.SetLoopZone(i, zone);
  Name(v.LoopName(i), name);
}

// A program of 255 (no program) or an address of 0 makes compaction discard the record, as the
// second compaction test shows.
void AddRelay(ImageView v, int r, uint8_t program, uint8_t address, uint8_t number, uint8_t delay = 0) {
  uint8_t* rec = v.Relay(r);
  rec[kRelayProgram] = program;
  rec[kRelayAddress] = address;
  rec[kRelayNumber] = number;
  rec[kRelayDelay] = delay;
}

TEST(CentralDefaultImage, HoldsTheFactoryContent) {
  const std::vector<uint8_t>& image = DefaultImage();
  ASSERT_EQ(image.size(), kImageSize);
  ConstImageView v(image.data());
  struct Counts { int type, loops, relays; };
  // Expected loop and relay counts per type in the default image. Types 6, 31 and 63 have none of
  // either.
  for (Counts c : {Counts{0, 3, 0}, {1, 20, 5}, {2, 0, 0}, {3, 0, 6}, {4, 132, 1}, {5, 12, 0},
                   {20, 40, 3}, {21, 60, 3}, {22, 40, 3}, {6, 0, 0}, {31, 0, 0}, {63, 0, 0}}) {
    EXPECT_EQ(v.LoopsOfType(c.type), c.loops) << "type " << c.type;
    EXPECT_EQ(v.RelaysOfType(c.type), c.relays) << "type " << c.type;
  }
  EXPECT_EQ(v.ZoneType(0), 1);
  EXPECT_EQ(v.ZoneType(1), 0);
  // Sampled relays at both ends and in the middle each hold 0xFF followed by zeros, so every
  // default relay record starts out unused.
  for (int r : {0, 17, 255}) {
    const uint8_t expected[kRelayRecordSize] = {0xFF, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(v.Relay(r), expected, kRelayRecordSize), 0) << "relay " << r;
  }
  EXPECT_EQ(v.ModbusAddress(), 127);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.Password(0)), 12), "730561489052");
  EXPECT_EQ(v.AlertRestore(), 255);
  EXPECT_EQ(v.UnitFlags(), 0x01);
  // Everything else is zero: no devices, loops, zones, groups or names.
  int nonZero = 0;
  // The two scanned ranges leave out the header, the gap from 0x7900 to 0x8000 and the tail from
  // 0xFFEF, so the loop and relay defaults counted above are not seen here. The only nonzero byte
  // left is zone 0's type of 1.
  for (std::size_t i = 0x80; i < 0x7900; ++i) nonZero += image[i] != 0;
  for (std::size_t i = 0x8000; i < 0xFFEF; ++i) nonZero += image[i] != 0;
  EXPECT_EQ(nonZero, 1);  // zone 0's type
  // A fresh image carries no checksum yet; stamping makes it valid, low byte first.
  EXPECT_EQ(v.StoredChecksum(), 0);
  EXPECT_FALSE(ChecksumValid(image.data()));
  std::vector<uint8_t> stamped = image;
  StampChecksum(stamped.data());
  // The CRC covers the first 0xFFFE bytes and is stored low byte first. A CRC of 0x1A2B, for
  // example, puts 0x2B at 0xFFFE and 0x1A at 0xFFFF.
  const uint16_t crc = ImageCrc16(image.data(), 0xFFFE);
  EXPECT_EQ(stamped[0xFFFE], crc & 0xFF);
  EXPECT_EQ(stamped[0xFFFF], crc >> 8);
  EXPECT_TRUE(ChecksumValid(stamped.data()));
  // Flipping a single bit inside the covered range is enough to fail validation.
  stamped[0x1234] ^= 1;
  EXPECT_FALSE(ChecksumValid(stamped.data()));
}

// Zone position 3 holds number 5 and position 500 holds number 2. Numbered zones are packed
// downward from position 511 in ascending number order, so number 2 goes to 511 and number 5 to
// 510. Loops, group bitmaps and relay bitmaps refer to zones by position, so each of them must be
// remapped 500→511 and 3→510.
TEST(CentralCompaction, RenumbersZonesWithTheirLoopsGroupsAndRelays) {
  std::vector<uint8_t> image = Fresh();
  ImageView v(image.data());
  v.SetZoneNumber(3, 5);
  v.bytes()[kZoneType + 3] = 2;
  Name(v.ZoneName(3), "five");
  v.SetZoneNumber(500, 2);
  Name(v.ZoneName(500), "two");
  AddLoop(v, 0, 1, 7, 3, "loop-of-5");
  AddLoop(v, 1, 1, 8, 500, "loop-of-2");
  AddLoop(v, 2, 127, 1, 0, "system");
  // Loop 1's kind byte is set so the test can confirm that it travels with its loop.
  v.bytes()[kLoopKind + 1] = 1;
  v.SetGroupNumber(9, 40);
  Name(v.GroupName(9), "grp");
  SetBit(v.GroupZones(9), 500);
  SetBit(v.GroupZones(9), 3);
  AddRelay(v, 4, 3, 2, 1);
  SetBit(v.RelayZones(4), 500);
  SetBit(v.RelayZones(4), 0);
  Name(v.ZoneName(0), "system zone");
  // A byte outside every field compaction rewrites must come through unchanged.
  v.bytes()[0xE900] = 0xAB;  // uninterpreted area survives

  RecordingEvents events;
  CompactImage(image.data(), events);
  EXPECT_EQ(events.redraws, 1);

  EXPECT_EQ(v.ZoneNumber(511), 2);
  EXPECT_EQ(NameOf(v.ZoneName(511)), "two");
  EXPECT_EQ(v.ZoneNumber(510), 5);
  EXPECT_EQ(v.ZoneType(510), 2);
  EXPECT_EQ(NameOf(v.ZoneName(510)), "five");
  for (int z : {3, 500}) EXPECT_EQ(v.ZoneNumber(z), 0) << z;
  // Loops grouped by zone in number order, the system zone's last.
  struct Loop { int address, number, zone, kind; const char* name; };
  // Loops come out grouped by their new zone position from the top, so zone 511's loop comes first
  // and the system zone 0's loop comes last.
  const Loop loops[] = {{1, 8, 511, 1, "loop-of-2"}, {1, 7, 510, 0, "loop-of-5"},
                        {127, 1, 0, 0, "system"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(v.LoopAddress(i), loops[i].address) << i;
    EXPECT_EQ(v.LoopNumber(i), loops[i].number) << i;
    EXPECT_EQ(v.LoopZone(i), loops[i].zone) << i;
    EXPECT_EQ(v.LoopKind(i), loops[i].kind) << i;
    EXPECT_EQ(NameOf(v.LoopName(i)), loops[i].name) << i;
  }
  EXPECT_EQ(v.LoopAddress(3), 0);
  // The group moved to 127 and its bits follow the zones.
  EXPECT_EQ(v.GroupNumber(127), 40);
  EXPECT_EQ(v.GroupNumber(9), 0);
  EXPECT_EQ(NameOf(v.GroupName(127)), "grp");
  EXPECT_TRUE(TestBit(v.GroupZones(127), 511));
  EXPECT_TRUE(TestBit(v.GroupZones(127), 510));
  EXPECT_FALSE(TestBit(v.GroupZones(127), 500));
  EXPECT_FALSE(TestBit(v.GroupZones(127), 3));
  // The relay moved to 0, its zone bit renumbered and the system zone's bit kept.
  EXPECT_EQ(v.Relay(0)[kRelayAddress], 2);
  EXPECT_FALSE(v.RelayUsed(4));
  EXPECT_EQ(v.Relay(4)[kRelayProgram], kNoProgram);
  EXPECT_TRUE(TestBit(v.RelayZones(0), 511));
  EXPECT_FALSE(TestBit(v.RelayZones(0), 510));
  EXPECT_TRUE(TestBit(v.RelayZones(0), 0));
  EXPECT_FALSE(TestBit(v.RelayZones(0), 500));
  // The system zone: number and type 0, name kept.
  EXPECT_EQ(v.ZoneNumber(0), 0);
  EXPECT_EQ(v.ZoneType(0), 0);
  EXPECT_EQ(NameOf(v.ZoneName(0)), "system zone");
  EXPECT_EQ(image[0xE900], 0xAB);
  // Compaction must not disturb the default loop-type counts.
  EXPECT_EQ(v.LoopsOfType(4), 132);
}

// Loop 0 points at zone 200, which has no number, and loop 2 has address 0, so only "kept"
// survives and moves to slot 0. Relays 0 and 1 are discarded, and the rest are sorted by (address,
// number) into (3,5), (9,1) and (9,2).
TEST(CentralCompaction, DropsOrphanLoopsAndFreeRelaysAndOrdersRelaysByKey) {
  std::vector<uint8_t> image = Fresh();
  ImageView v(image.data());
  v.SetZoneNumber(511, 10);
  AddLoop(v, 0, 5, 1, 200, "deleted zone");  // zone 200 has no number
  AddLoop(v, 1, 5, 2, 511, "kept");
  AddLoop(v, 2, 0, 3, 511, "free entry");
  AddRelay(v, 0, 255, 9, 1);  // no program
  AddRelay(v, 1, 4, 0, 1);    // no address
  AddRelay(v, 2, 4, 9, 2, 11);
  AddRelay(v, 3, 4, 3, 5);
  AddRelay(v, 4, 4, 9, 1);
  // Records 2 and 5 share the key (9,2). Record 5 comes later, so its program, delay and bitmap
  // survive and nothing from record 2 is merged in.
  AddRelay(v, 5, 6, 9, 2, 22);  // same key as record 2: the later one wins
  SetBit(v.RelayZones(2), 511);
  SetBit(v.RelayZones(5), 200);

  RecordingEvents events;
  CompactImage(image.data(), events);

  EXPECT_EQ(v.LoopAddress(0), 5);
  EXPECT_EQ(NameOf(v.LoopName(0)), "kept");
  EXPECT_EQ(v.LoopAddress(1), 0);
  struct Relay { int address, number, program, delay; };
  const Relay expected[] = {{3, 5, 4, 0}, {9, 1, 4, 0}, {9, 2, 6, 22}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(v.Relay(k)[kRelayAddress], expected[k].address) << k;
    EXPECT_EQ(v.Relay(k)[kRelayNumber], expected[k].number) << k;
    EXPECT_EQ(v.Relay(k)[kRelayProgram], expected[k].program) << k;
    EXPECT_EQ(v.Relay(k)[kRelayDelay], expected[k].delay) << k;
  }
  // Only three relays survive, so slot 3 is left unused.
  EXPECT_FALSE(v.RelayUsed(3));
  // The surviving duplicate brings its own bitmap: zone 200 has no number, so no bits.
  for (int b = 0; b < 512; ++b) ASSERT_FALSE(TestBit(v.RelayZones(2), b)) << b;
}

TEST(CentralCompaction, OrdersManyZonesAndGroupsByNumber) {
  std::vector<uint8_t> image = Fresh();
  ImageView v(image.data());
  // Zones are scattered over positions 1 to 511 in no particular order. Afterwards they fill 511
  // down to 507 in ascending number order and 506 is empty. Groups are packed the same way from
  // position 127 downward.
  const int numbers[] = {999, 7, 300, 1, 42};
  const int positions[] = {1, 100, 250, 400, 511};
  for (int i = 0; i < 5; ++i) v.SetZoneNumber(positions[i], numbers[i]);
  v.SetGroupNumber(1, 500);
  v.SetGroupNumber(50, 20);
  v.SetGroupNumber(127, 600);
  RecordingEvents events;
  CompactImage(image.data(), events);
  const int sortedZones[] = {1, 7, 42, 300, 999};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(v.ZoneNumber(511 - i), sortedZones[i]) << i;
  EXPECT_EQ(v.ZoneNumber(506), 0);
  const int sortedGroups[] = {20, 500, 600};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(v.GroupNumber(127 - i), sortedGroups[i]) << i;
  EXPECT_EQ(v.GroupNumber(124), 0);
  // Compacting a compact image changes nothing.
  const std::vector<uint8_t> once = image;
  CompactImage(image.data(), events);
  EXPECT_EQ(image, once);
}

TEST(CentralConversion, CarriesTheVersion100ImageOver) {
  CentralStore store;
  // Filling current with 0x77 shows that conversion overwrites every byte, either with converted
  // data or with defaults.
  store.current.assign(kImageSize, 0x77);
  for (std::size_t i = 0; i < store.load100.size(); ++i)
    store.load100[i] = static_cast<uint8_t>(i * 7 + 3);
  uint8_t* old = store.load100.data();
  // A nonzero flag at 0x80 plus an address becomes device type 1 at that address.
  old[0x0080 + 5] = 1;                       // device at address 5
  old[0x0100 + 511] = 9;                     // last of the 512 loop addresses
  old[0x0300 + 2] = 4;                       // loop 2's number
  // Name bytes are passed through NameTranslationTable during conversion. 0xA0 becomes 0xC1 and
  // 0x41 stays 0x41, matching the table pairs checked below.
  std::memcpy(old + 0x77C0, "\xA0\x41\x5C\xD1\xE9\xF3", 6);   // zone 0's name
  std::memcpy(old + 0x9FC0 + 16 * 511, "\xB5\xC8", 2);        // loop 511's name
  std::memcpy(old + 0xBFC0, "11112222", 8);

  ChangeVer(store, 100);
  ConstImageView v(store.current.data());
  const std::vector<uint8_t>& def = DefaultImage();
  EXPECT_EQ(v.DeviceType(5), 1);
  EXPECT_EQ(v.LoopAddress(511), 9);
  // Only the first 512 loops are converted, and loop 512 onward keeps the factory contents.
  EXPECT_EQ(v.LoopAddress(512), 0);  // only the first 512 loops
  EXPECT_EQ(v.LoopNumber(2), 4);
  EXPECT_EQ(std::memcmp(v.ZoneName(0), "\xC1\x41\x5F\x7C\x7E\x59", 6), 0);
  EXPECT_EQ(std::memcmp(v.LoopName(511), "\xB8\xAB", 2), 0);
  EXPECT_EQ(std::memcmp(v.LoopName(512), def.data() + 0xA800 + 16 * 512, 16), 0);
  // Every moved block lands at its new place.
  struct Move { int from, to, size; };
  // Each entry gives an old offset, its new offset and the block length that must arrive byte for
  // byte.
  for (Move m : {Move{0x0500, 0x0900, 512}, {0x0700, 0x0D00, 64}, {0x0740, 0x0D80, 512},
                 {0x0940, 0x1180, 512}, {0x0BC0, 0x1400, 512}, {0x0E40, 0x1680, 512},
                 {0x30C0, 0x3900, 18176}})
    EXPECT_EQ(std::memcmp(store.current.data() + m.to, old + m.from, m.size), 0) << m.to;
  // Device types, groups, the third password and the unit settings stay at their defaults.
  EXPECT_EQ(std::memcmp(store.current.data(), def.data(), 0x80), 0);
  EXPECT_EQ(std::memcmp(store.current.data() + 0x1380, def.data() + 0x1380, 128), 0);
  EXPECT_EQ(std::memcmp(store.current.data() + 0x1600, def.data() + 0x1600, 128), 0);
  EXPECT_EQ(std::memcmp(store.current.data() + 0x1880, def.data() + 0x1880, 0x2000 + 128), 0);
  EXPECT_EQ(std::memcmp(store.current.data() + 0xA000, def.data() + 0xA000, 2048), 0);
  // Eight bytes copied from old 0xBFC0 overwrite the start of password 0, and the last four
  // characters keep the default.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.Password(0)), 12), "111122229052");
  EXPECT_EQ(std::memcmp(store.current.data() + 0xE800, def.data() + 0xE800, 0xFFF0 - 0xE800), 0);
  EXPECT_EQ(v.AlertRestore(), 255);
  EXPECT_EQ(v.UnitFlags(), 1);

  // Any other version only resets to the factory image.
  ChangeVer(store, 200);
  // Any version other than 100 replaces the current image with the factory default.
  EXPECT_EQ(store.current, def);
}

TEST(CentralConversion, NameTranslationTable) {
  const auto& t = NameTranslationTable();
  struct Pair { int from, to; };
  // The pairs sample identity entries (0x00, 0x41, 0x9F), remapped entries, and entries that
  // become 0x5F.
  for (Pair p : {Pair{0x41, 0x41}, {0x5C, 0x5F}, {0x7B, 0x5F}, {0x7F, 0x5F}, {0xA0, 0xC1},
                 {0xA2, 0xA8}, {0xB5, 0xB8}, {0xC7, 0xFF}, {0xC8, 0xAB}, {0xCB, 0xBB},
                 {0xCC, 0x5F}, {0xD0, 0x5F}, {0xD1, 0x7C}, {0xDE, 0x5F}, {0xDF, 0xB7},
                 {0xE6, 0xF9}, {0xE7, 0x5F}, {0xE9, 0x7E}, {0xEF, 0xB0}, {0xF2, 0x5F},
                 {0xF3, 0x59}, {0xFF, 0x5F}, {0x00, 0x00}, {0x9F, 0x9F}})
    EXPECT_EQ(t[p.from], p.to) << std::hex << p.from;
}

}  // namespace
}  // namespace vestrel::central
