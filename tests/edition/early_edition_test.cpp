// The 1.052 edition against its rules: the catalogue without the four-line module and the
// second-generation panel, the firmware 1.00 central unit read and written through the
// simulator as the 49,096 bytes of its own form, the 1,394-byte panel with its numbered panel
// nodes, the one-file CSV table, the exchanges without their own wrong-length question, and
// the sorting that can be switched off. The 2.010 rules stay as they were beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "app/cp1251.h"
#include "app/edition.h"
#include "bus/nodes.h"
#include "central/image.h"
#include "central/image100.h"
#include "devices/family.h"
#include "devices/panel/panel_image.h"
#include "files/csv_export.h"
#include "files/device_file.h"
#include "lists/lists.h"
#include "link/checksum.h"
#include "cli/cli_helpers.h"
#include "support/bus_rig.h"
#include "support/files_fixture.h"

namespace vestrel::test {
namespace {

using central::kImage100Size;

TEST(EarlyEdition, CatalogueRowsDifferOnlyWhereTheEditionsDo) {
  struct Row {
    unsigned type;
    bool used2010, used1052;
    int slot0In2010, slot0In1052;
  };
  const Row rows[] = {
      {0, true, true, 200, 100},   // the central unit: 2.00, or 1.00 alone
      {1, true, true, 100, 100},   {2, true, true, 100, 100}, {3, true, true, 100, 100},
      {4, true, false, 100, 0},    // four-line module
      {5, true, false, 200, 0},    // second-generation panel
      {20, true, true, 100, 100},  {22, true, true, 100, 100},
  };
  for (const Row& r : rows) {
    {
      EditionScope scope(Edition::V2010);
      EXPECT_EQ(CatalogueRowUsed(r.type), r.used2010) << r.type;
      EXPECT_EQ(CatalogueRow(r.type).Versions[0].Version, r.slot0In2010) << r.type;
    }
    EditionScope scope(Edition::V1052);
    EXPECT_EQ(CatalogueRowUsed(r.type), r.used1052) << r.type;
    EXPECT_EQ(CatalogueRow(r.type).Versions[0].Version, r.slot0In1052) << r.type;
  }
  EditionScope scope(Edition::V1052);
  EXPECT_EQ(FindVersionSlot(0, 200), -1);
  EXPECT_EQ(FindVersionSlot(2, 104), 1);
  EXPECT_EQ(ImageSlotOf(kTypeGira).size, 1394u);
  // A first-generation panel file converts to nothing the 1.052 edition lacks.
  EXPECT_EQ(ConvertedType(2, 200), 2u);
}

TEST(EarlyEdition, PanelNodesAreNumberedFromOneWithACodeEach) {
  std::vector<GroupNode> nodes;
  {
    EditionScope scope(Edition::V1052);
    nodes = DeviceGroups(2, 100, 3);
  }
  ASSERT_EQ(nodes.size(), 4u);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(nodes[p].caption, std::string("Панель №").append(std::to_string(p + 1)));
    EXPECT_EQ(nodes[p].code, 116 + p);
    EXPECT_EQ(nodes[p].panel, p);
  }
  EditionScope scope(Edition::V2010);
  const std::vector<GroupNode> now = DeviceGroups(2, 104, 1);
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now[1].caption, "Панель №1");
  EXPECT_EQ(now[1].code, kGroupPanel);
}

TEST(EarlyEdition, APanelNodeShowsItsOwnPanelsIndicators) {
  EditionScope scope(Edition::V1052);
  FileBus f;
  f.Declare(9, 2, 104, 3);
  std::vector<uint8_t>& image = f.bus.images.Prepare(ImageSlotOf(kTypeGira), 9).current;
  ASSERT_EQ(image.size(), 1394u);
  NewGira104(image.data(), 9);
  SetGira104Zone(image.data(), 124, 777);  // the first indicator of the third panel
  f.bus.Module(9).ConfigLoaded = 1;
  const lists::ListContent c = lists::ReDrawList(f.bus, lists::ListSelection{true, 9, 118, 2});
  ASSERT_EQ(c.rows.size(), 64u);
  EXPECT_EQ(c.rows[0].subItems.at(0), "777");
}

// A 1.00 memory with one loop of module 5 in zone 7 at position 511, a zone name in the unit's
// own letters, and bytes of the part the 2.00 image has no place for.
std::vector<uint8_t> Memory100() {
  std::vector<uint8_t> m = central::DefaultImage100();
  m[0x0080 + 5] = 1;       // device list: a twenty-loop module at 5
  m[0x0100] = 5;           // loop 0: module 5
  m[0x0300] = 1;           // loop number 1
  m[0x0500] = 0xFF;        // zone position 511: low byte ...
  m[0x0700] |= 1;          // ... and bit 8
  m[0x0940 + 511] = 7;     // zone 511 has number 7
  const uint8_t name[] = {0xA0, 0x5C, 'A', 0};  // 'Б', a letter the PC shows as '_', 'A'
  std::memcpy(m.data() + 0x77C0 + 16 * 511, name, sizeof name);
  m[0x1234] = 0xAB;        // kept as the unit holds it
  m[0x0E40] = 0;           // the system zone's type, as compaction leaves it
  return m;
}

class CentralUnit100 : public ::testing::Test {
 protected:
  EditionScope edition{Edition::V1052};
  BusRig rig{{DeviceWithMemory(127, 0, 100, 0, Memory100())}};

  std::vector<std::pair<int, int>> Blocks(int command) {
    std::vector<std::pair<int, int>> out;
    for (const Request& r : rig.Requests())
      if (r.command() == command)
        out.emplace_back(r.word(), command == kCmdBlockRead ? r.bytes[7] : static_cast<int>(r.BlockData().size()));
    return out;
  }
};

TEST_F(CentralUnit100, ReadMovesTheMemoryIntoTheTwoHundredImage) {
  rig.Enter(127);
  ASSERT_TRUE(rig.Read(127));
  const central::ConstImageView v(rig.bus.central.current.data());
  EXPECT_EQ(v.LoopAddress(0), 5);
  EXPECT_EQ(v.LoopNumber(0), 1);
  EXPECT_EQ(v.LoopZone(0), 511);
  EXPECT_EQ(v.ZoneNumber(511), 7);
  EXPECT_EQ(v.ZoneName(511)[0], 0xC1);
  EXPECT_EQ(v.ZoneName(511)[1], '_');
  EXPECT_EQ(rig.bus.central.reference, rig.bus.central.current);
  EXPECT_EQ(rig.bus.central.reference100, Memory100());
  EXPECT_TRUE(rig.bus.Module(127).ConfigLoaded);
  // The tree gets no device-type and no zone-group node, the password list two rows: the 1.00
  // memory holds no more.
  EXPECT_EQ(rig.events.groups[127], 4u);
  EXPECT_EQ(lists::LevelPwdFill(rig.bus.central.current.data()).rows.size(), 2u);

  // The memory from address 0 in 64-byte blocks, the last one the 8 bytes that end it.
  const auto blocks = Blocks(kCmdBlockRead);
  ASSERT_EQ(blocks.size(), 768u);
  for (std::size_t i = 0; i < 767; ++i) ASSERT_EQ(blocks[i], std::make_pair(static_cast<int>(64 * i), 64)) << i;
  EXPECT_EQ(blocks.back(), std::make_pair(49088, 8));
}

TEST_F(CentralUnit100, WriteSendsTheChangedBlockAndKeepsWhatTheImageHasNoPlaceFor) {
  rig.Enter(127);
  ASSERT_TRUE(rig.Read(127));
  central::ImageView(rig.bus.central.current.data()).SetZoneNumber(511, 9);
  rig.ClearTrace();
  ASSERT_TRUE(rig.Write(127));

  const std::vector<uint8_t> memory = rig.Memory(127);
  ASSERT_EQ(memory.size(), kImage100Size);
  std::vector<uint8_t> expected = Memory100();
  expected[0x0940 + 511] = 9;
  EXPECT_EQ(memory, expected);  // the unchanged name keeps the unit's own bytes, 0x1234 its 0xAB
  EXPECT_EQ(Blocks(kCmdBlockWrite), (std::vector<std::pair<int, int>>{{0x0B00, 64}}));
  EXPECT_EQ(rig.bus.central.reference100, expected);

  // An edited name goes back in the unit's letters.
  const uint8_t edited[] = {0xC1, 0xC0, 0xDE};  // "БАЮ": 'А' has no letter of its own there
  std::memcpy(central::ImageView(rig.bus.central.current.data()).ZoneName(511), edited, 3);
  ASSERT_TRUE(rig.Write(127));
  const std::vector<uint8_t> after = rig.Memory(127);
  EXPECT_EQ(after[0x77C0 + 16 * 511], 0xA0);
  EXPECT_EQ(after[0x77C0 + 16 * 511 + 1], 'A');
  EXPECT_EQ(after[0x77C0 + 16 * 511 + 2], 0xB0);
}

TEST_F(CentralUnit100, LoopsBeyondTheUnitsRoomAreRefusedUnlessCompactionMakesThemFit) {
  rig.Enter(127);
  ASSERT_TRUE(rig.Read(127));
  auto* image = rig.bus.central.current.data();
  image[central::kLoopAddress + 600] = 5;  // a loop of the system zone, far up
  image[central::kLoopNumber + 600] = 2;

  rig.bus.settings.NoSorting = true;
  rig.ClearTrace();
  EXPECT_FALSE(rig.Write(127));
  EXPECT_TRUE(Blocks(kCmdBlockWrite).empty());
  // Asked, refused with the reason, and reported as a failed write.
  EXPECT_EQ(rig.Shown(), (std::vector<std::string>{"Записать изменения в прибор?",
                                                   "Прибор версии 1.00 вмещает не более 512 шлейфов.",
                                                   "Ошибка записи изменений."}));
  EXPECT_EQ(image[central::kLoopAddress + 600], 5) << "nothing moved while the sorting is off";

  rig.bus.settings.NoSorting = false;
  ASSERT_TRUE(rig.Write(127));
  const std::vector<uint8_t> memory = rig.Memory(127);
  EXPECT_EQ(memory[0x0100 + 1], 5);  // compacted into entry 1, after the zone's loop
  EXPECT_EQ(memory[0x0300 + 1], 2);
}

TEST(EarlyEdition, CentralUnitFileIsTheOneHundredForm) {
  EditionScope scope(Edition::V1052);
  FileBus f;
  f.Declare(127, 0, 100);
  f.bus.central.load100 = Memory100();
  central::ChangeVer(f.bus.central, 100);
  f.bus.Module(127).ConfigLoaded = 1;
  const std::vector<uint8_t> file = files::DeviceFileContent(f.bus, 127);
  ASSERT_EQ(file.size(), 2 + kImage100Size);
  EXPECT_EQ(file[0], 0);
  EXPECT_EQ(file[1], 100);
  EXPECT_TRUE(std::equal(file.begin() + 2, file.end(), Memory100().begin()));
}

TEST(EarlyEdition, CsvIsOneFileOfLoopsAndZones) {
  TempDir dir;
  for (const Edition e : {Edition::V2010, Edition::V1052}) {
    EditionScope scope(e);
    FileBus f;
    f.Declare(127, 0, e == Edition::V1052 ? 100 : 200);
    f.bus.central.load100 = Memory100();
    central::ChangeVer(f.bus.central, 100);
    f.bus.Module(127).ConfigLoaded = 1;
    const std::string path = dir.Path(std::string(EditionVersion(e)) + ".csv");
    ASSERT_TRUE(files::ExportCsv(f.bus, 127, path));
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool hasRegisters = std::ifstream(path + "_mdb").good();
    const bool hasRelays = text.find(Utf8ToCp1251("Индекс РЕЛЕ")) != std::string::npos;
    const bool hasGroups = text.find(std::string("\r\n").append(Utf8ToCp1251("Индекс группы\t"))) != std::string::npos;
    EXPECT_EQ(hasRegisters, e == Edition::V2010);
    EXPECT_EQ(hasRelays, e == Edition::V2010);
    EXPECT_EQ(hasGroups, e == Edition::V2010);
    // Both: the loop line and the zone line.
    // Loop 0: register 0x8000 + 5 * 256 + 1, module 5, loop 1, kind 0, zone position 511; zone
    // 511: register 0x4000 + 7, type 0, number 7.
    EXPECT_NE(text.find("0\t34049\t5\t1\t0\t511\t"), std::string::npos) << text;
    EXPECT_NE(text.find("511\t16391\t0\t7\t"), std::string::npos) << text;
  }
}

// The one command-line tool follows either edition's rules by --edition.
TEST(EarlyEdition, CommandLineToolTakesTheEditionsRules) {
  TempDir dir;
  const ProgramResult made = Cli(dir, {"--edition", "1052", "new", "0", "100", "--address", "127", "-o", "unit.dmp"});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::vector<uint8_t> file = ReadAll(dir.Path("unit.dmp"));
  ASSERT_EQ(file.size(), 2 + kImage100Size);
  EXPECT_EQ(file[1], 100);
  EXPECT_EQ(std::string(file.begin() + 2 + 0xBFC0, file.end()), "73056148");  // the two passwords end it

  // The same file: one table in 1.052, the table and its register map in 2.010.
  EXPECT_EQ(Cli(dir, {"--edition", "1052", "csv", "unit.dmp", "-o", "early.csv"}).exitCode, 0);
  EXPECT_TRUE(std::ifstream(dir.Path("early.csv")).good());
  EXPECT_FALSE(std::ifstream(dir.Path("early.csv_mdb")).good());
  EXPECT_EQ(Cli(dir, {"csv", "unit.dmp", "-o", "now.csv"}).exitCode, 0);
  EXPECT_TRUE(std::ifstream(dir.Path("now.csv_mdb")).good());

  // Types the 1.052 edition does not know, and an edition there is none of.
  EXPECT_EQ(Cli(dir, {"--edition", "1052", "new", "4", "100", "--address", "3", "-o", "k.dmp"}).exitCode, 2);
  EXPECT_EQ(Cli(dir, {"new", "4", "100", "--address", "3", "-o", "k.dmp"}).exitCode, 0);
  const ProgramResult bad = Cli(dir, {"--edition", "1999", "search"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("--edition needs 2010 or 1052"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace vestrel::test
