// The central unit's six tables in the main list, on the factory default image and on an
// image with edited fields; the run format of the linked-element texts; the PC-side tables.
#include <gtest/gtest.h>

#include <cstring>

#include "app/cp1251.h"
#include "central/image.h"
#include "lists/lists_fixture.h"

namespace vestrel::lists::test {
namespace {

using Strings = std::vector<std::string>;
using central::ImageView;

// Fixture giving each test its own copy of the central default image, plus a view over it. The
// helpers write fields through the view or at fixed offsets, so a test states only the fields it
// changes.
class CentralLists : public ::testing::Test {
 protected:
  // Calls UseLanguage("") both before and after each test, so every test starts and ends with the
  // same language setting and a test that switches it cannot change the captions another test
  // expects.
  void SetUp() override { UseLanguage(""); }
  void TearDown() override { UseLanguage(""); }

  // Members are initialised in declaration order, so image must come before v, which points into
  // image.data(). The vector must never be resized, or v would be left pointing at freed storage.
  std::vector<uint8_t> image = central::DefaultImage();
  ImageView v{image.data()};

  // Converts the UTF-8 text to CP1251 and stores it in a name field of central::kNameSize bytes.
  void Name(uint8_t* field, const char* utf8) {
    StoreCp1251(reinterpret_cast<char*>(field), central::kNameSize, utf8);
  }
  // Sets the number, type byte and name of zone position z. When no name is passed, the field is
  // stored from an empty text.
  void Zone(int z, int number, uint8_t type, const char* name = "") {
    v.SetZoneNumber(z, number);
    image[central::kZoneType + z] = type;
    Name(v.ZoneName(z), name);
  }
  // Fills loop entry i: its address byte, its number byte and the zone position it is attached to.
  void Loop(int i, uint8_t address, uint8_t number, int zone) {
    image[central::kLoopAddress + i] = address;
    image[central::kLoopNumber + i] = number;
    v.SetLoopZone(i, zone);
  }
  // Writes relay record r. The control time is seconds times 8, stored low byte first: 30 s gives
  // 240 (0xF0, 0x00), and 8191 s gives 65528 (0xF8, 0xFF). Anything above 8191 s would not fit in
  // 16 bits. Each zone position listed sets one bit in the relay's zone bitmask.
  void Relay(int r, uint8_t program, uint8_t address, uint8_t number, uint8_t output,
             int seconds, std::initializer_list<int> zones) {
    uint8_t* rec = v.Relay(r);
    rec[central::kRelayProgram] = program;
    rec[central::kRelayAddress] = address;
    rec[central::kRelayNumber] = number;
    rec[central::kRelaySystemOutput] = output;
    rec[central::kRelayControlTime] = static_cast<uint8_t>((seconds * 8) & 0xFF);
    rec[central::kRelayControlTime + 1] = static_cast<uint8_t>((seconds * 8) >> 8);
    for (int z : zones) central::SetBit(v.RelayZones(r), z);
  }
};

// Checks all six tables of the main list on the untouched default image.
TEST_F(CentralLists, FactoryDefaultImage) {
  const ListContent types = TipListFill(image.data());
  EXPECT_EQ(Captions(types.columns), (Strings{"Наименование", "ШС", "Реле", "Индикаторов"}));
  for (const ListColumn& c : types.columns) EXPECT_EQ(c.width, kFitContent);
  EXPECT_EQ(Captions(types.rows),
            (Strings{"(01) Ралеф-ВЕЛА", "(02) Ралеф-ГИРА", "(03) Ралеф-ДЕНА", "(04) Ралеф-KIMA",
                     "(05) Ралеф-СИРА", "(20) Ралеф-ТАРВВ", "(21) Ралеф-ТАРВН", "(22) Ралеф-ТАРВЗ"}));
  // Expected values for one type row: its index, state and icon, and the three count cells that
  // follow the name column.
  struct Row {
    std::size_t index;
    int state, icon;
    Strings cells;
  };
  // The state equals the type code shown in the caption. For example, row 6, "(21) Ралеф-ТАРВН",
  // has state 21.
  for (const Row& r : {Row{0, 1, 18, {"20", "5", "0"}}, Row{1, 2, 24, {"0", "0", "252"}},
                       Row{3, 4, 28, {"132", "1", "0"}}, Row{4, 5, 24, {"12", "0", "304"}},
                       Row{6, 21, 34, {"60", "3", "0"}}}) {
    EXPECT_EQ(types.rows[r.index].state, r.state);
    EXPECT_EQ(types.rows[r.index].icon, r.icon);
    EXPECT_EQ(types.rows[r.index].subItems, r.cells);
  }

  // The default device list is empty, so the module list has its four columns but no rows.
  const ListContent devices = ModuleListFill(image.data());
  EXPECT_EQ(devices.columns.size(), 4u);
  EXPECT_TRUE(devices.rows.empty());

  const ListContent zones = ZonListFill(image.data());
  EXPECT_EQ(Captions(zones.columns), (Strings{"Наименование", "Тип зоны", "Привязанные ШС"}));
  // Only the system zone exists in the default image.
  ASSERT_EQ(zones.rows.size(), 1u);
  EXPECT_EQ(zones.rows[0].caption, "Несправнiсть ДЕЖ");
  EXPECT_EQ(zones.rows[0].icon, 62);
  EXPECT_EQ(zones.rows[0].state, 0);
  EXPECT_EQ(zones.rows[0].subItems, (Strings{"Системная", ""}));
  // Showing the zones puts the system zone's name and type 0 into the image.
  EXPECT_EQ(image[central::kZoneType], 0);
  EXPECT_EQ(Cp1251ToUtf8(reinterpret_cast<const char*>(v.ZoneName(0)), 16), "Несправнiсть ДЕЖ");

  const ListContent groups = GroupListFill(image.data());
  EXPECT_EQ(Captions(groups.columns), (Strings{"Наименование", "Привязанные зоны"}));
  EXPECT_TRUE(groups.rows.empty());

  const ListContent relays = SysReleListFill(image.data());
  EXPECT_EQ(Captions(relays.columns), (Strings{"Наименование", "Привязанные зоны"}));
  EXPECT_TRUE(relays.rows.empty());

  // Each password row takes its level index (0, 1 or 2) as its state.
  const ListContent passwords = LevelPwdFill(image.data());
  EXPECT_EQ(Captions(passwords.columns), (Strings{"Наименование", "Пароль"}));
  EXPECT_EQ(Captions(passwords.rows), (Strings{"Доступ 3й уровень", "Оператор", "Доступ 4й уровень"}));
  const Strings values[] = {{"7305"}, {"6148"}, {"9052"}};
  const int icons[] = {37, 38, 37};
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(passwords.rows[s].state, s);
    EXPECT_EQ(passwords.rows[s].icon, icons[s]);
    EXPECT_EQ(passwords.rows[s].subItems, values[s]);
  }
}

// Edits to the type counts must show both in the type list and in each device of that type. Type
// codes that are unknown or outside the table must still give a row.
TEST_F(CentralLists, TypesAndDevicesOfAnEditedImage) {
  image[central::kTypeLoops + 1] = 10;  // twenty-loop module edited to 10 loops
  image[central::kTypeLoops + 40] = 3;  // user type 40
  image[central::kTypeRelays + 63] = 2; // user type 63, relays only
  // The byte at kDeviceList + address holds that address's type code. These are written out of
  // address order on purpose, to show that the device list is sorted by address.
  image[central::kDeviceList + 5] = 1;
  image[central::kDeviceList + 12] = 40;
  image[central::kDeviceList + 9] = 22;
  image[central::kDeviceList + 100] = 200;  // damaged: no such type

  const ListContent types = TipListFill(image.data());
  // Ten rows: the eight built-in types, plus user types 40 and 63, which appear once one of their
  // counts is set.
  ASSERT_EQ(types.rows.size(), 10u);
  EXPECT_EQ(types.rows[0].subItems, (Strings{"10", "5", "0"}));
  EXPECT_EQ(types.rows[8].caption, "(40) User tip #40");
  EXPECT_EQ(types.rows[8].icon, 0);
  EXPECT_EQ(types.rows[8].state, 40);
  // A user type shows icon 0, takes its code as the state, and leaves the indicator cell empty.
  EXPECT_EQ(types.rows[8].subItems, (Strings{"3", "0", ""}));
  EXPECT_EQ(types.rows[9].caption, "(63) User tip #63");
  EXPECT_EQ(types.rows[9].subItems, (Strings{"0", "2", ""}));

  const ListContent devices = ModuleListFill(image.data());
  // Rows follow ascending address (5, 9, 12, 100), not the order the bytes were written. Type 200
  // has no name, so it is shown as a user type.
  EXPECT_EQ(Captions(devices.rows),
            (Strings{"Адрес: 005 Тип: Ралеф-ВЕЛА", "Адрес: 009 Тип: Ралеф-ТАРВЗ",
                     "Адрес: 012 Тип: User tip #40", "Адрес: 100 Тип: User tip #200"}));
  // A device row's state is its address.
  EXPECT_EQ(devices.rows[0].state, 5);
  EXPECT_EQ(devices.rows[0].icon, 18);
  EXPECT_EQ(devices.rows[0].subItems, (Strings{"10", "5", "0"}));
  EXPECT_EQ(devices.rows[1].icon, 31);
  EXPECT_EQ(devices.rows[2].icon, 0);
  EXPECT_EQ(devices.rows[2].subItems, (Strings{"3", "0", ""}));
  // A type code beyond the type table has no counts to show.
  EXPECT_EQ(devices.rows[3].subItems, (Strings{"", "", ""}));
}

// Uses zone positions from 511 down. The rows come out as the system zone first, then the other
// positions in ascending order: 508, 509, 510, 511.
TEST_F(CentralLists, ZonesOfAnEditedImage) {
  Zone(511, 7, 0, "Склад");
  Zone(510, 12, 2);
  Zone(509, 30, 1, "Цех");
  Zone(508, 31, 9);  // damaged type
  Loop(0, 5, 1, 511);
  Loop(1, 5, 2, 511);
  Loop(2, 5, 3, 511);
  Loop(3, 5, 7, 511);
  Loop(4, 127, 2, 511);
  // An address of 0 marks the entry as free, so its zone link is ignored.
  Loop(5, 0, 9, 511);      // a free entry is not attached
  Loop(6, 3, 4, 510);
  Loop(7, 3, 5, 510);
  Loop(8, 9, 1, 0);        // a loop of the system zone
  Loop(9, 9, 254, 510);    // loop numbers above 253 are not shown

  const ListContent zones = ZonListFill(image.data());
  EXPECT_EQ(Captions(zones.rows), (Strings{"Несправнiсть ДЕЖ", "Зона: 031", "Зона: 030 (Цех)",
                                           "Зона: 012", "Зона: 007 (Склад)"}));
  // Expected values for one zone row: its index, its state (the zone position), its icon, and the
  // cells for type text and attached loops.
  struct Row {
    std::size_t index;
    int state, icon;
    Strings cells;
  };
  // Loops are grouped by address, with unpadded number runs per address: 005(1 - 3, 7). Type 9 has
  // no entry, so it gives an empty type text and no icon.
  for (const Row& r : {Row{0, 0, 62, {"Системная", "009(1)"}}, Row{1, 508, kNoIcon, {"", ""}},
                       Row{2, 509, 51, {"Технологическая", ""}},
                       Row{3, 510, 65, {"Зависимая", "003(4 - 5)"}},
                       Row{4, 511, 50, {"Пожарная", "005(1 - 3, 7), 127(2)"}}}) {
    SCOPED_TRACE(r.index);
    EXPECT_EQ(zones.rows[r.index].state, r.state);
    EXPECT_EQ(zones.rows[r.index].icon, r.icon);
    EXPECT_EQ(zones.rows[r.index].subItems, r.cells);
  }
}

// Groups list the zone numbers of their member positions as padded runs. The flag table marks
// every position that belongs to any group.
TEST_F(CentralLists, GroupsOfAnEditedImage) {
  const int numbers[] = {1, 2, 3, 4, 5, 6, 9, 10};
  // Position 511 - k gets numbers[k], so positions 511…504 carry zone numbers 1, 2, 3, 4, 5, 6, 9,
  // 10.
  for (int k = 0; k < 8; ++k) Zone(511 - k, numbers[k], 0);
  // The caption shows the stored group number as it stands, so 101 appears as "Группа: 101".
  v.SetGroupNumber(127, 1 + 100);
  Name(v.GroupName(127), "Этаж 1");
  for (int z : {508, 507, 506, 505, 504}) central::SetBit(v.GroupZones(127), z);  // 4 5 6 9 10
  v.SetGroupNumber(126, 102);
  for (int z : {511, 510, 509, 506}) central::SetBit(v.GroupZones(126), z);  // 1 2 3 6
  v.SetGroupNumber(125, 103);  // no zones, no name

  const ListContent groups = GroupListFill(image.data());
  // Group rows come in ascending position order (125, 126, 127), and each row's state is its
  // position.
  EXPECT_EQ(Captions(groups.rows), (Strings{"Группа: 103", "Группа: 102", "Группа: 101 (Этаж 1)"}));
  EXPECT_EQ(groups.rows[2].state, 127);
  EXPECT_EQ(groups.rows[2].icon, 14);
  EXPECT_EQ(groups.rows[2].subItems, (Strings{"004 - 006, 009 - 010"}));
  EXPECT_EQ(groups.rows[1].subItems, (Strings{"001 - 003, 006"}));
  EXPECT_EQ(groups.rows[0].subItems, (Strings{""}));

  // Group 127 covers positions 504–508 and group 126 covers 506 and 509–511. Together they cover
  // exactly 504–511, so exactly eight flags are set, and 506, which is in both groups, still
  // counts once.
  const std::array<uint8_t, 512> flags = ZoneInGroupFlags(image.data());
  for (int z : {511, 510, 509, 508, 507, 506, 505, 504}) EXPECT_EQ(flags[z], 1) << z;
  EXPECT_EQ(std::count(flags.begin(), flags.end(), 1), 8);
}

// A relay row is made for every relay of every configured device, in address order. Only relays
// that match a record get the "(program/seconds/output)" suffix and the record's zones.
TEST_F(CentralLists, RelaysOfAnEditedImage) {
  image[central::kDeviceList + 5] = 1;   // five relays
  image[central::kDeviceList + 7] = 2;   // indicator panel: no relays, not listed
  image[central::kDeviceList + 9] = 22;  // three relays
  Zone(511, 1, 0);
  Zone(510, 2, 0);
  Zone(509, 3, 0);
  Zone(508, 5, 0);
  Relay(0, 1, 5, 1, 0, 30, {511, 510, 509, 508});
  Relay(1, 3, 5, 4, 1, 8191, {511});
  Relay(2, 14, 9, 2, 2, 0, {0, 510});
  // Record 3 names address 12, which has no device, so it adds no row.
  Relay(3, 2, 12, 1, 0, 10, {511});  // no device at 12 in the device list: not listed

  // Five relays at address 5 plus three at address 9 give eight rows. The indicator panel at
  // address 7 adds none.
  const ListContent relays = SysReleListFill(image.data());
  ASSERT_EQ(relays.rows.size(), 8u);
  EXPECT_EQ(Captions(relays.rows),
            (Strings{"Прибор: 005 Реле: 001 (1/30/0)", "Прибор: 005 Реле: 002",
                     "Прибор: 005 Реле: 003", "Прибор: 005 Реле: 004 (3/8191/1)",
                     "Прибор: 005 Реле: 005", "Прибор: 009 Реле: 001",
                     "Прибор: 009 Реле: 002 (14/0/2)", "Прибор: 009 Реле: 003"}));
  const int icons[] = {7, 49, 49, 64, 49, 49, 63, 49};
  // A relay row's state is its device's address.
  const int states[] = {5, 5, 5, 5, 5, 9, 9, 9};
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(relays.rows[i].icon, icons[i]) << i;
    EXPECT_EQ(relays.rows[i].state, states[i]) << i;
  }
  // Positions 511, 510, 509 and 508 carry zone numbers 1, 2, 3 and 5, so they join into "001 -
  // 003, 005". The last cell is the relay number.
  EXPECT_EQ(relays.rows[0].subItems, (Strings{"001 - 003, 005", "1"}));
  EXPECT_EQ(relays.rows[1].subItems, (Strings{"", "2"}));
  EXPECT_EQ(relays.rows[3].subItems, (Strings{"001", "4"}));
  // The system zone (position 0, number 0) comes last in the walk from 511 down.
  EXPECT_EQ(relays.rows[6].subItems, (Strings{"002, 000", "2"}));

  // cross[position][record] is set when the record's zone bit for that position is set and the
  // record's device is configured.
  const RelayCrossTable cross = RelayZoneCrossTable(image.data());
  EXPECT_TRUE(cross[511][0] && cross[508][0] && cross[511][1] && cross[0][2] && cross[510][2]);
  EXPECT_FALSE(cross[511][3]);  // relay of a device that is not configured
  EXPECT_FALSE(cross[510][1]);
}

TEST_F(CentralLists, PasswordsOfAnEditedImage) {
  // The password text ends at the first zero byte, and leading zeros are kept as written.
  std::memcpy(v.Password(1), "42\0\0", 4);
  std::memcpy(v.Password(2), "0001", 4);
  const ListContent passwords = LevelPwdFill(image.data());
  EXPECT_EQ(passwords.rows[0].subItems, (Strings{"7305"}));
  EXPECT_EQ(passwords.rows[1].subItems, (Strings{"42"}));
  EXPECT_EQ(passwords.rows[2].subItems, (Strings{"0001"}));
}

// Only neighbours that rise by exactly one join into a run. Repeated and falling numbers stay
// separate. With three set, numbers are padded to at least three digits, and 1000 keeps all four.
// A run of two is still shown as a range.
TEST(NumberRuns, JoinsConsecutiveNumbers) {
  struct Case {
    std::vector<int> numbers;
    bool three;
    std::string text;
  };
  const Case cases[] = {
      {{}, true, ""},
      {{1}, true, "001"},
      {{1, 2}, true, "001 - 002"},
      {{1, 2, 3, 5}, true, "001 - 003, 005"},
      {{4, 5, 6, 9, 10}, true, "004 - 006, 009 - 010"},
      {{1, 3, 5}, true, "001, 003, 005"},
      {{7, 7}, true, "007, 007"},
      {{5, 3}, true, "005, 003"},
      {{1000, 1001}, true, "1000 - 1001"},
      {{1, 2, 3, 7}, false, "1 - 3, 7"},
      {{2, 4, 5}, false, "2, 4 - 5"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberRuns(c.numbers, c.three), c.text);
}

// Edits to bus.central.current after NewConfiguration must show in ReDrawList. Selections 104, 108
// and 111 give the zone, relay and device lists, as the captions show.
TEST_F(CentralLists, CentralUnitGroupsShowTheCentralImage) {
  vestrel::test::FileBus fb;
  ModuleEntry& e = fb.Declare(1, 0, 200);
  ASSERT_TRUE(files::NewConfiguration(fb.bus, 1));
  ASSERT_TRUE(e.ConfigLoaded);
  ImageView w(fb.bus.central.current.data());
  w.SetZoneNumber(300, 44);
  // Declares a device of type 3 at address 3. This makes the type-3 relays and the device row that
  // the following checks expect.
  fb.bus.central.current[central::kDeviceList + 3] = 3;
  const ListContent zones = ReDrawList(fb.bus, ListSelection{true, 1, 104, -1});
  EXPECT_EQ(Captions(zones.rows), (Strings{"Несправнiсть ДЕЖ", "Зона: 044"}));
  const ListContent relays = ReDrawList(fb.bus, ListSelection{true, 1, 108, -1});
  EXPECT_EQ(relays.rows.size(), 6u);
  EXPECT_EQ(ReDrawList(fb.bus, ListSelection{true, 1, 111, -1}).rows.at(0).caption,
            "Адрес: 003 Тип: Ралеф-ДЕНА");
}

}  // namespace
}  // namespace vestrel::lists::test
