// The central unit compared by what its records are: zones and groups by number, loops by device
// and loop, relays by device and relay, whatever place the compaction gave them; values in the
// words of its lists. A firmware 1.00 unit is compared as the 2.00 image it is edited in, and
// what that image has no place for by the bytes of its own memory, never read past its end.
#include <gtest/gtest.h>

#include <set>

#include "app/cp1251.h"
#include "app/edition.h"
#include "app/i18n.h"
#include "bus/device_types.h"
#include "central/image.h"
#include "central/image100.h"
#include "compare/compare.h"
#include "compare/sources.h"
#include "devices/family.h"
#include "devices/fields.h"
#include "files/device_file.h"
#include "files/new_config.h"
#include "support/files_fixture.h"

namespace vestrel::compare {
namespace {

using central::ImageView;
using Bytes = std::vector<uint8_t>;

void Name(uint8_t* field, const char* text) { StoreCp1251(reinterpret_cast<char*>(field), central::kNameSize, text); }

// Zone z (free position) numbered n with a name.
void AddZone(ImageView v, int z, int n, const char* name) {
  v.SetZoneNumber(z, n);
  Name(v.ZoneName(z), name);
}
// Loop entry i: device 3, loop `loop`, in zone position z.
void AddLoop(ImageView v, int i, int loop, int z) {
  v.bytes()[central::kLoopAddress + i] = 3;
  v.bytes()[central::kLoopNumber + i] = static_cast<uint8_t>(loop);
  v.SetLoopZone(i, z);
}

// A unit with zones 5 «AA», 7 «BB» and 9 «CC», a loop of device 3 in each of the first two, a
// relay of device 3 driven by zone 7 and group 1 holding zone 5; compacted as a write leaves it.
Bytes Base() {
  Bytes image = central::DefaultImage();
  ImageView v(image.data());
  AddZone(v, 100, 7, "BB");
  AddZone(v, 101, 5, "AA");
  AddZone(v, 102, 9, "CC");
  AddLoop(v, 0, 1, 101);
  AddLoop(v, 1, 2, 100);
  uint8_t* relay = v.Relay(0);
  relay[central::kRelayProgram] = 1;
  relay[central::kRelayAddress] = 3;
  relay[central::kRelayNumber] = 1;
  relay[central::kRelayControlTime] = 240;
  central::SetBit(v.RelayZones(0), 100);
  v.SetGroupNumber(1, 1);
  central::SetBit(v.GroupZones(1), 101);
  return image;
}

int GroupPosition(const Bytes& image, int number) {
  const central::ConstImageView v(image.data());
  for (int g = 1; g < central::kGroups; ++g)
    if (v.GroupNumber(g) == number) return g;
  return -1;
}

int Position(const Bytes& image, int number) {
  const central::ConstImageView v(image.data());
  for (int z = 1; z < central::kZones; ++z)
    if (v.ZoneNumber(z) == number) return z;
  return -1;
}

Snapshot Uncompacted(Bytes image) {
  central::StampChecksum(image.data());
  Snapshot s;
  s.address = 127;
  s.type = kTypeCentral;
  s.version = 200;
  s.memory = std::move(image);
  return s;
}

Snapshot Central(Bytes image) {
  test::RecordingEvents events;
  central::CompactImage(image.data(), events);
  return Uncompacted(std::move(image));
}

class CentralComparison : public ::testing::Test {
 protected:
  void SetUp() override { UseLanguage(""); }
};

struct Case {
  const char* what;
  void (*edit)(Bytes& image);
  std::vector<std::string> lines;
};

TEST_F(CentralComparison, RecordsArePairedByWhatTheyAreAndToldInTheListsWords) {
  const Case cases[] = {
      {"adding zone 3 moves zones 5 and 7, their loops and relay bits",
       [](Bytes& im) { AddZone(ImageView(im.data()), 200, 3, "NEW"); },
       {"Зона: 003 «NEW»: добавлено"}},
      {"removing a zone",
       [](Bytes& im) { ImageView(im.data()).SetZoneNumber(Position(im, 9), 0); },
       {"Зона: 009 «CC»: удалено"}},
      {"renaming a zone",
       [](Bytes& im) { Name(ImageView(im.data()).ZoneName(Position(im, 5)), "Склад"); },
       {"Зона: 005 «AA», Наименование зоны: \"AA\" -> \"Склад\""}},
      {"a loop moved to another zone is told by zone numbers",
       [](Bytes& im) {
         const central::ConstImageView v(im.data());
         for (int i = 0; i < central::kLoops; ++i)
           if (v.LoopAddress(i) == 3 && v.LoopNumber(i) == 2) ImageView(im.data()).SetLoopZone(i, Position(im, 5));
       },
       {"Прибор: 003 Шлейф: 002, Номер зоны: 007 -> 005"}},
      {"a relay's control time in seconds and its zones by number",
       [](Bytes& im) {
         ImageView v(im.data());
         v.Relay(0)[central::kRelayControlTime] = 0;
         v.Relay(0)[central::kRelayControlTime + 1] = 2;  // 512 eighths
         central::SetBit(v.RelayZones(0), Position(im, 5));
       },
       {"Прибор: 003 Реле: 001, Время управления: 30 -> 64", "Прибор: 003 Реле: 001, Зоны: 007 -> 005, 007"}},
      {"a group's zones by number",
       [](Bytes& im) { central::SetBit(ImageView(im.data()).GroupZones(GroupPosition(im, 1)), Position(im, 9)); },
       {"Группа: 001, Зоны: 005 -> 005, 009"}},
      {"adding a relay of another device",
       [](Bytes& im) {
         uint8_t* r = ImageView(im.data()).Relay(1);
         r[central::kRelayProgram] = 2, r[central::kRelayAddress] = 2, r[central::kRelayNumber] = 4;
       },
       {"Прибор: 002 Реле: 004: добавлено"}},
  };
  const Snapshot base = Central(Base());
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Bytes changed = base.memory;
    k.edit(changed);
    const DeviceComparison c = CompareSnapshots(base, Central(changed));
    ASSERT_TRUE(c.error.empty()) << c.error;
    EXPECT_EQ(DifferenceLines(c, false), k.lines);
    // Checking a write sees the same, and the check value besides.
    const DeviceComparison every = CompareSnapshots(base, Central(changed), true);
    EXPECT_EQ(every.fields.size(), c.fields.size());
    EXPECT_FALSE(every.bytes.empty());
    for (const ByteDifference& b : every.bytes) EXPECT_GE(b.offset, central::kChecksum);
  }
}

TEST_F(CentralComparison, TheSameConfigurationStoredElsewhereIsEqualButNotForAByteCheck) {
  // Zones entered in another order stand at other places before the compaction.
  Bytes a = central::DefaultImage(), b = central::DefaultImage();
  AddZone(ImageView(a.data()), 511, 5, "AA");
  AddZone(ImageView(a.data()), 510, 7, "BB");
  AddZone(ImageView(b.data()), 511, 7, "BB");
  AddZone(ImageView(b.data()), 510, 5, "AA");
  const Snapshot left = Uncompacted(a), right = Uncompacted(b);
  EXPECT_TRUE(CompareSnapshots(left, right).Equal());
  const DeviceComparison every = CompareSnapshots(left, right, true);
  EXPECT_FALSE(every.Equal());
  EXPECT_TRUE(every.fields.empty());
  EXPECT_FALSE(every.bytes.empty());
}

// Every bit of every field of the records in use, but for the fields that make a record's
// identity (a changed zone number is another zone: the table above): one difference, named by
// the field (a loop's zone position by the zone number it shows), or the record gone or come
// where the bit decides whether it is in use. A bitmap of zones is walked over the zones there are.
TEST_F(CentralComparison, EveryBitOfEveryFieldOfARecordInUseIsOneDifference) {
  Bytes image = Base();
  image[central::kDeviceList + 3] = 1;
  const Snapshot base = Central(image);
  const central::ConstImageView v(base.memory.data());
  const FieldTable& table = *FileLayout(kTypeCentral, 200)->fields;
  const std::set<std::string> identity = {"zones/number", "groups/number", "loops/address", "loops/loop",
                                          "relays/address", "relays/relay"};
  int bits = 0;
  for (const FieldGroup& g : table.groups) {
    for (int r = g.single ? 0 : g.first; r < (g.single ? 1 : g.count); ++r) {
      if (g.present && !g.present(base.memory.data(), r)) continue;
      for (const Field& f : g.fields) {
        if (identity.count(std::string(g.key) + "/" + f.key)) continue;
        for (int e = 0; e < std::max(f.count, 1); ++e) {
          for (const FieldBits& fb : BitsOf(f, r, e)) {
            for (int bit = 0; bit < 8; ++bit) {
              const auto mask = static_cast<uint8_t>(1 << bit);
              if (!(fb.mask & mask)) continue;
              if (f.encoding == Encoding::Bitmap) {
                const int z = static_cast<int>(fb.byte - BitsOf(f, r).front().byte) * 8 + bit;
                if (z != 0 && v.ZoneNumber(z) == 0) continue;
              }
              SCOPED_TRACE(std::string(g.key) + "/" + std::to_string(r) + "/" + f.key + " byte " +
                           std::to_string(fb.byte) + " bit " + std::to_string(bit));
              Snapshot changed = base;
              changed.memory[fb.byte] ^= mask;
              const DeviceComparison c = CompareSnapshots(base, changed);
              ASSERT_TRUE(c.error.empty()) << c.error;
              EXPECT_TRUE(c.bytes.empty());
              ASSERT_EQ(c.fields.size(), 1u) << DifferenceLines(c, false).front();
              const FieldDifference& d = c.fields[0];
              EXPECT_EQ(d.group, g.key);
              EXPECT_EQ(d.record, r);
              if (d.change == Change::Field) {
                const std::string shown = std::string(f.key) == "zone_position" ? "zone" : f.key;
                if (!f.sharesByte) {
                  EXPECT_EQ(d.field, f.count > 0 ? shown + "[" + std::to_string(e) + "]" : shown);
                }
                EXPECT_NE(d.left, d.right);
              } else {
                EXPECT_TRUE(std::string(g.key) == "device_types" || std::string(g.key) == "devices" ||
                            std::string(g.key) == "relays")
                    << d.element;
              }
              ++bits;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(bits, 1000);
}

// ---- Firmware 1.00 ---------------------------------------------------------------------------

Snapshot Old(const Bytes& image200, const Bytes& base100) {
  Snapshot s;
  s.address = 127;
  s.type = kTypeCentral;
  s.version = 100;
  s.memory = central::Image100From(image200.data(), base100.data());
  return s;
}

TEST_F(CentralComparison, AFirmware100UnitIsComparedInItsOwnMemory) {
  for (const Edition edition : {Edition::V2010, Edition::V1052}) {
    SCOPED_TRACE(edition == Edition::V1052 ? "1.052" : "2010");
    EditionScope scope(edition);
    const Bytes& factory = central::DefaultImage100();
    ASSERT_EQ(factory.size(), central::kImage100Size);
    Bytes image = Base();
    test::RecordingEvents events;
    central::CompactImage(image.data(), events);
    const Snapshot base = Old(image, factory);

    Bytes added = image;
    AddZone(ImageView(added.data()), 300, 3, "NEW");
    central::CompactImage(added.data(), events);
    const DeviceComparison c = CompareSnapshots(base, Old(added, factory));
    ASSERT_TRUE(c.error.empty()) << c.error;
    EXPECT_EQ(DifferenceLines(c, false), std::vector<std::string>{"Зона: 003 «NEW»: добавлено"});
    // The offset is the zone's name in the 1.00 memory.
    ASSERT_EQ(c.fields.size(), 1u);
    EXPECT_LT(c.fields[0].offset, central::kImage100Size);

    // Bytes the 2.00 image has no place for, and two name bytes the unit shows alike, are bytes
    // of the 1.00 memory.
    Snapshot other = base;
    other.memory[0x1000] ^= 0x40;
    const std::size_t name = 0x77C0 + 16 * 400;
    other.memory[name] = 0xCC;
    Snapshot first = base;
    first.memory[name] = 0xCD;
    const DeviceComparison bytes = CompareSnapshots(first, other);
    ASSERT_TRUE(bytes.error.empty()) << bytes.error;
    EXPECT_TRUE(bytes.fields.empty());
    ASSERT_EQ(bytes.bytes.size(), 2u);
    EXPECT_EQ(bytes.bytes[0].offset, 0x1000u);
    EXPECT_EQ(bytes.bytes[1].offset, name);
    // The last bytes of the memory, the second password, are a field.
    Snapshot password = base;
    password.memory.back() ^= 1;
    const DeviceComparison p = CompareSnapshots(base, password);
    ASSERT_EQ(p.fields.size(), 1u);
    EXPECT_EQ(p.fields[0].group, "passwords");
    EXPECT_EQ(p.fields[0].offset, central::kImage100Size - 4);
  }
}

TEST_F(CentralComparison, AFirmware100FileComparesWithTheUnitItCameFrom) {
  EditionScope scope(Edition::V1052);
  test::FileBus f;
  f.Declare(127, kTypeCentral, 100);
  ASSERT_TRUE(files::NewConfiguration(f.bus, 127));
  const std::vector<uint8_t> file = files::DeviceFileContent(f.bus, 127);
  ASSERT_EQ(file.size(), 2 + central::kImage100Size);
  Result told;
  const auto fromFile = DeviceFileSnapshot(file, told);
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(fromFile->version, 100u);
  const auto device = SnapshotOf(f.bus, 127);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->memory.size(), central::kImage100Size);
  const DeviceComparison c = CompareSnapshots(*device, *fromFile, true);
  EXPECT_TRUE(c.Equal()) << (c.error.empty() ? DifferenceLines(c, false).front() : c.error);
}

}  // namespace
}  // namespace vestrel::compare
