// The editing rules of the central unit's windows, without a display: zones with their loops
// and relays, groups, device types and devices, system relays, passwords and unit settings,
// and the main window's add and delete on the central unit's lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/cp1251.h"
#include "app/edition.h"
#include "app/i18n.h"
#include "bus/nodes.h"
#include "central/central_editors.h"
#include "support/files_fixture.h"

namespace vestrel::central {
namespace {

using test::ScriptedPrompt;

int Key(int address, int number) { return address * 256 + number; }

std::vector<std::string> Captions(const std::vector<lists::ListRow>& rows) {
  std::vector<std::string> c;
  for (const auto& r : rows) c.push_back(r.caption);
  return c;
}

std::vector<int> States(const std::vector<lists::ListRow>& rows) {
  std::vector<int> s;
  for (const auto& r : rows) s.push_back(r.state);
  return s;
}

std::vector<std::string> NoticeTexts(const Outcome& o) {
  std::vector<std::string> t;
  for (const Notice& n : o.notices) t.push_back(n.text);
  return t;
}

// A configuration with a twenty-loop module at 5, a four-line module at 7, a relay module at
// 9, a ventilation cabinet at 20 and a second-generation panel at 30; the central unit's own
// inputs are address 127.
class CentralEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    UseLanguage("");
    image = DefaultImage();
    for (auto [address, type] : {std::pair{5, 1}, {7, 4}, {9, 3}, {20, 20}, {30, 5}})
      image[kDeviceList + address] = static_cast<uint8_t>(type);
  }
  void TearDown() override { UseLanguage(""); }

  ImageView view() { return ImageView(image.data()); }

  // A zone made through the zone window: new position, number, loops and relays attached.
  int MakeZone(int number, const std::vector<int>& loops, const std::vector<int>& relays = {}) {
    const NewElement e = NewElementOf(GroupCode::kGroupZones, image.data());
    EXPECT_GE(e.index, 1);
    ZoneEditor& z = editors.zones;
    z.Open(e.index, true);
    EXPECT_TRUE(z.AttachLoops(loops).Ok());
    EXPECT_TRUE(z.AttachRelays(relays).notices.empty());
    EXPECT_TRUE(z.Apply({number, "", 0}).Ok());
    return e.index;
  }

  int RelayOf(int address, int number) { return FindRelayEntry(image.data(), address, number); }

  std::vector<uint8_t> image;
  CentralEditors editors{image};
  ScriptedPrompt prompt;
};

// ---- Zones --------------------------------------------------------------------------------

TEST_F(CentralEditing, NewZonesTakeTheTopPositionAndTheFirstFreeNumber) {
  NewElement e = NewElementOf(GroupCode::kGroupZones, image.data());
  EXPECT_EQ(e.window, PropertyWindowKind::Zones);
  EXPECT_EQ(e.index, 511);
  editors.zones.Open(e.index, true);
  EXPECT_EQ(editors.zones.fields().number, 1);
  EXPECT_EQ(ZoneRegisterText(editors.zones.fields().number), "16385");

  // A group numbered 1 takes the number; a free lower position does not matter.
  view().SetGroupNumber(127, 1);
  view().SetZoneNumber(3, 2);
  editors.zones.Open(FreeZonePosition(image.data()), true);
  EXPECT_EQ(editors.zones.position(), 511);
  EXPECT_EQ(editors.zones.fields().number, 3);

  const Outcome o = editors.zones.Apply({3, "Склад", 1});
  ASSERT_TRUE(o.Ok());
  ASSERT_EQ(o.rows.size(), 1u);
  EXPECT_EQ(o.rows[0].kind, RowChange::Kind::Add);
  EXPECT_EQ(o.rows[0].row.caption, "Зона: 003 (Склад)");
  EXPECT_EQ(o.rows[0].row.state, 511);
  EXPECT_EQ(ConstImageView(image.data()).ZoneNumber(511), 3);
  EXPECT_EQ(image[kZoneType + 511], 1);
  EXPECT_FALSE(editors.zones.newMode()) << "a second Apply rewrites the row";
  EXPECT_EQ(editors.zones.Apply({3, "Склад", 1}).rows.at(0).kind, RowChange::Kind::Update);
}

TEST_F(CentralEditing, ZoneNumbersAreUniqueAmongZonesAndGroups) {
  const int z = MakeZone(5, {});
  view().SetGroupNumber(127, 8);
  const std::vector<uint8_t> before = image;

  editors.zones.Open(FreeZonePosition(image.data()), true);
  editors.zones.AttachLoops({Key(5, 1)});
  struct Case {
    int number;
    std::string text;
  };
  for (const Case& c : {Case{5, "Такая зона уже существует!"}, Case{8, "Существует такая группа!"}}) {
    const Outcome o = editors.zones.Apply({c.number, "", 0});
    EXPECT_FALSE(o.Ok());
    EXPECT_EQ(NoticeTexts(o), std::vector<std::string>{c.text});
    EXPECT_EQ(o.notices.at(0).caption, "Внимание");
    EXPECT_EQ(image, before) << "nothing reaches the image";
  }
  // The window keeps its edits: the loop is still attached and a free number goes through.
  EXPECT_EQ(editors.zones.AttachedLoops().size(), 1u);
  // A zone keeps its own number; an out-of-range number is clamped, never stored raw.
  editors.zones.Open(z, false);
  EXPECT_TRUE(editors.zones.Apply({5, "", 0}).Ok());
  editors.zones.Open(z, false);
  EXPECT_TRUE(editors.zones.Apply({4000, "", 0}).Ok());
  EXPECT_EQ(ConstImageView(image.data()).ZoneNumber(z), 999);
}

TEST_F(CentralEditing, AttachedLoopsGetTheKindAndNameOfTheirDevice) {
  ZoneEditor& z = editors.zones;
  z.Open(511, true);
  const std::vector<int> loops = {Key(5, 1), Key(5, 2), Key(5, 3), Key(5, 7), Key(127, 2),
                                  Key(7, 5), Key(7, 130), Key(20, 9), Key(30, 12)};
  ASSERT_TRUE(z.AttachLoops(loops).Ok());
  ConstImageView v(z.copy().data());
  struct Expect {
    int address, number, kind;
    const char* name;
  };
  const Expect expected[] = {{5, 1, 0, ""},  {5, 2, 0, ""},  {5, 3, 0, ""},
                             {5, 7, 0, ""},  {127, 2, 1, "Двери шкафа"},
                             {7, 5, 0, ""},  {7, 130, 1, "Питание выхода"},
                             {20, 9, 1, "КМ1(вент)"}, {30, 12, 1, "Кн. Сброс тревог"}};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(v.LoopAddress(i), expected[i].address);
    EXPECT_EQ(v.LoopNumber(i), expected[i].number);
    EXPECT_EQ(v.LoopZone(i), 511);
    EXPECT_EQ(v.LoopKind(i), expected[i].kind);
    EXPECT_EQ(NameText(v.LoopName(i)), expected[i].name);
  }
  EXPECT_EQ(z.AttachedLoops().at(4).caption, "Прибор: 127 Шлейф: 002");
  EXPECT_EQ(z.AttachedLoops().at(4).subItems, (std::vector<std::string>{"Двери шкафа", "4", "2"}));
  // Attached loops are no longer offered, here or to any other zone.
  for (int key : States(z.FreeLoops())) EXPECT_EQ(std::count(loops.begin(), loops.end(), key), 0);
  EXPECT_EQ(z.FreeLoops().size(), 20u + 132u + 40u + 12u + 3u - loops.size());

  // Cancel: nothing of it reached the image.
  EXPECT_EQ(LoopEntriesInUse(image.data()), 0);
  ASSERT_TRUE(z.Apply({1, "", 0}).Ok());
  EXPECT_EQ(lists::ZoneLoopsText(image.data(), 511), "005(1 - 3, 7), 007(5, 130), 020(9), 030(12), 127(2)");

  // Detaching frees the entry completely and offers the loop again.
  z.DetachLoops({4});
  ConstImageView w(z.copy().data());
  EXPECT_EQ(w.LoopAddress(4), 0);
  EXPECT_EQ(w.LoopKind(4), 0);
  EXPECT_EQ(NameText(w.LoopName(4)), "");
  const std::vector<int> free = States(z.FreeLoops());
  EXPECT_EQ(std::count(free.begin(), free.end(), Key(127, 2)), 1);
  // The next attach takes the lowest free entry again.
  z.AttachLoops({Key(5, 10)});
  EXPECT_EQ(ConstImageView(z.copy().data()).LoopNumber(4), 10);
}

TEST_F(CentralEditing, NoMoreThan1024LoopsAreAttached) {
  // 1020 entries in use, some of them by devices that are no longer in the device list.
  ImageView v = view();
  for (int i = 0; i < 1020; ++i) {
    v.bytes()[kLoopAddress + i] = static_cast<uint8_t>(i < 1000 ? 60 : 61);
    v.bytes()[kLoopNumber + i] = static_cast<uint8_t>(1 + i % 200);
    v.SetLoopZone(i, 300);
  }
  v.SetZoneNumber(300, 9);
  const std::vector<uint8_t> before = image;
  ZoneEditor& z = editors.zones;
  z.Open(511, true);
  EXPECT_EQ(z.UsedLoops(), 1020);
  const Outcome o = z.AttachLoops({Key(5, 1), Key(5, 2), Key(5, 3), Key(5, 4), Key(5, 5), Key(5, 6)});
  EXPECT_FALSE(o.Ok());
  EXPECT_EQ(NoticeTexts(o), std::vector<std::string>{"Допустимое количество шлейфов превышено на 2!"});
  EXPECT_TRUE(z.AttachedLoops().empty());
  EXPECT_TRUE(z.AttachLoops({Key(5, 1), Key(5, 2), Key(5, 3), Key(5, 4)}).Ok());
  EXPECT_EQ(z.UsedLoops(), 1024);
  EXPECT_EQ(image, before);
}

TEST_F(CentralEditing, ARelayServesEveryZoneThatAttachesIt) {
  const int a = MakeZone(1, {}, {Key(9, 2)});
  const int r = RelayOf(9, 2);
  ASSERT_EQ(r, 0);
  const uint8_t* rec = ConstImageView(image.data()).Relay(r);
  EXPECT_EQ(std::vector<uint8_t>(rec, rec + kRelayRecordSize),
            (std::vector<uint8_t>{1, 9, 2, 0, 0, 240, 0}));

  // A second zone attaching the same relay joins its entry.
  ZoneEditor& z = editors.zones;
  z.Open(FreeZonePosition(image.data()), true);
  z.AttachRelays({Key(9, 2), Key(9, 3)});
  ASSERT_EQ(z.AttachedRelays().size(), 2u);
  EXPECT_EQ(z.AttachedRelays()[0].subItems,
            (std::vector<std::string>{"1", "30", "0", "0", "2", "0"}));
  // Settings changed from the second zone hold for the first too: there is one entry.
  RelaySettings s = z.RelaySettingsOf(r);
  s.programRow = ProgramRow(3);
  s.seconds = 8191;
  s.delay = 12;
  ASSERT_TRUE(z.StoreRelaySettings(r, s, true).Ok());
  ASSERT_TRUE(z.Apply({2, "", 0}).Ok());
  const int b = z.position();
  EXPECT_EQ(RelayEntriesInUse(image.data()), 2);
  EXPECT_EQ(std::vector<uint8_t>(rec, rec + kRelayRecordSize),
            (std::vector<uint8_t>{3, 9, 2, 0, 12, 0xF8, 0xFF}))
      << "8191 s are stored as 65528";
  EXPECT_TRUE(TestBit(ConstImageView(image.data()).RelayZones(r), a));
  EXPECT_TRUE(TestBit(ConstImageView(image.data()).RelayZones(r), b));

  // Deleting one zone keeps the relay for the other; deleting the last frees it.
  DeleteElement(GroupCode::kGroupZones, a, image.data());
  EXPECT_EQ(RelayOf(9, 2), r);
  EXPECT_FALSE(TestBit(ConstImageView(image.data()).RelayZones(r), a));
  DeleteElement(GroupCode::kGroupZones, b, image.data());
  EXPECT_EQ(RelayEntriesInUse(image.data()), 0);
  EXPECT_EQ(rec[kRelayProgram], kNoProgram);
  EXPECT_TRUE(ZoneMapEmpty(ConstImageView(image.data()).RelayZones(r)));
}

TEST_F(CentralEditing, DetachingARelayFreesItOnlyWhenNoZoneIsLeft) {
  const int a = MakeZone(1, {}, {Key(9, 1)});
  const int b = MakeZone(2, {}, {Key(9, 1)});
  ZoneEditor& z = editors.zones;
  z.Open(a, false);
  z.DetachRelays({0});
  EXPECT_TRUE(z.AttachedRelays().empty());
  EXPECT_EQ(RelayEntriesInUse(z.copy().data()), 1);
  ASSERT_TRUE(z.Apply({1, "", 0}).Ok());
  z.Open(b, false);
  z.DetachRelays({0});
  EXPECT_EQ(RelayEntriesInUse(z.copy().data()), 0);
  EXPECT_EQ(ConstImageView(z.copy().data()).Relay(0)[kRelayProgram], kNoProgram);
}

TEST_F(CentralEditing, NoMoreThan256RelayEntries) {
  ImageView v = view();
  for (int r = 0; r < kRelays; ++r) {
    v.Relay(r)[kRelayProgram] = 1;
    v.Relay(r)[kRelayAddress] = 100;
    v.Relay(r)[kRelayNumber] = static_cast<uint8_t>(r % 100 + 1);
  }
  ZoneEditor& z = editors.zones;
  z.Open(511, true);
  const Outcome o = z.AttachRelays({Key(9, 2), Key(9, 4)});
  EXPECT_TRUE(o.Ok());
  EXPECT_EQ(NoticeTexts(o), (std::vector<std::string>{"Допустимое количество реле превышено! Прибор:9 Реле:2",
                                                      "Допустимое количество реле превышено! Прибор:9 Реле:4"}));
  EXPECT_TRUE(z.AttachedRelays().empty());
  const std::vector<int> free = States(z.FreeRelays());
  for (int key : {Key(9, 2), Key(9, 4)})
    EXPECT_EQ(std::count(free.begin(), free.end(), key), 1) << "the refused relays stay free";
}

TEST_F(CentralEditing, TheSystemZoneKeepsNumberNameAndTypeThroughApply) {
  lists::ZonListFill(image.data());
  ZoneEditor& z = editors.zones;
  z.Open(0, false);
  z.AttachLoops({Key(127, 1)});
  const Outcome o = z.Apply({77, "Другое", 2});
  ASSERT_TRUE(o.Ok());
  ConstImageView v(image.data());
  EXPECT_EQ(v.ZoneNumber(0), 0);
  EXPECT_EQ(v.ZoneType(0), 0);
  EXPECT_EQ(NameText(v.ZoneName(0)), "Несправнiсть ДЕЖ");
  EXPECT_EQ(v.LoopZone(0), 0);
  EXPECT_EQ(v.LoopAddress(0), 127);
  EXPECT_EQ(o.rows.at(0).row.caption, "Несправнiсть ДЕЖ");
  EXPECT_EQ(o.rows.at(0).row.subItems, (std::vector<std::string>{"Системная", "127(1)"}));
  // The system zone is never deleted.
  EXPECT_FALSE(DeleteElement(GroupCode::kGroupZones, 0, image.data()).Ok());
  EXPECT_EQ(v.LoopAddress(0), 127);
}

TEST_F(CentralEditing, NamesAreCutToTheirFieldAndUnknownCharactersReplaced) {
  ZoneEditor& z = editors.zones;
  z.Open(511, true);
  ASSERT_TRUE(z.Apply({1, "Склад готовой продукции", 0}).Ok());
  const uint8_t* field = ConstImageView(image.data()).ZoneName(511);
  EXPECT_EQ(Cp1251ToUtf8(reinterpret_cast<const char*>(field), kNameSize), "Склад готовой пр");
  EXPECT_EQ(image[kZoneNames + 16 * 511 + 16], 0) << "the next zone's name is untouched";
  z.Apply({1, "Зал 日本", 0});
  EXPECT_EQ(NameText(field), "Зал ??");
  EXPECT_EQ(z.fields().name, "Зал ??");
}

TEST_F(CentralEditing, ApplyKeepsWhatChangedElsewhereWhileTheWindowWasOpen) {
  const int other = MakeZone(4, {Key(5, 4)});
  ZoneEditor& z = editors.zones;
  z.Open(FreeZonePosition(image.data()), true);
  z.AttachLoops({Key(5, 1)});
  // Meanwhile the unit's settings change and another zone is deleted from the main list.
  UnitSettings s = ReadUnitSettings(image.data());
  s.modbus = 42;
  StoreUnitSettings(image.data(), s);
  DeleteElement(GroupCode::kGroupZones, other, image.data());
  ASSERT_TRUE(z.Apply({1, "", 0}).Ok());
  ConstImageView v(image.data());
  EXPECT_EQ(v.ModbusAddress(), 42);
  EXPECT_EQ(v.ZoneNumber(other), 0);
  EXPECT_EQ(lists::ZoneLoopsText(image.data(), other), "");
  EXPECT_EQ(lists::ZoneLoopsText(image.data(), z.position()), "005(1)");
}

TEST_F(CentralEditing, LoopDescriptionAndRelaySettingsReachTheImageWithTheZone) {
  const int zone = MakeZone(1, {Key(5, 3)}, {Key(9, 6)});
  const std::vector<uint8_t> applied = image;
  ZoneEditor& z = editors.zones;
  z.Open(zone, false);
  const LoopDescription d = z.DescribeLoop(0);
  EXPECT_EQ(d.loopRegister, 0x8000 + 5 * 256 + 3);
  ASSERT_TRUE(z.StoreLoopDescription(0, "Коридор 2 этаж", 1));
  EXPECT_EQ(z.AttachedLoops().at(0).subItems.at(0), "Коридор 2 этаж");
  EXPECT_EQ(z.AttachedLoops().at(0).icon, 41);
  EXPECT_EQ(z.RelayRegisterOf(0), 9 * 128 + 6);

  // OK of the relay settings window refuses "255 - Нет"; Apply stores it.
  RelaySettings s = z.RelaySettingsOf(0);
  s.programRow = kNoProgramRow;
  const Outcome refused = z.StoreRelaySettings(0, s, true);
  EXPECT_EQ(NoticeTexts(refused), std::vector<std::string>{"Задайте номер программы управления реле!"});
  EXPECT_EQ(z.AttachedRelays().at(0).subItems.at(0), "1");
  EXPECT_TRUE(z.StoreRelaySettings(0, s, false).Ok());
  EXPECT_EQ(z.AttachedRelays().at(0).subItems.at(0), "255");
  EXPECT_EQ(image, applied) << "nothing before the zone window's Apply";

  // Cancel of the zone window drops both; Apply commits them.
  z.Open(zone, false);
  EXPECT_EQ(z.DescribeLoop(0).name, "");
  z.StoreLoopDescription(0, "Коридор", 1);
  z.StoreRelaySettings(0, s, false);
  ASSERT_TRUE(z.Apply({1, "", 0}).Ok());
  EXPECT_EQ(NameText(ConstImageView(image.data()).LoopName(0)), "Коридор");
  EXPECT_EQ(image[kLoopKind], 1);
  EXPECT_EQ(ConstImageView(image.data()).Relay(0)[kRelayProgram], kNoProgram);
  // A relay kept with program 255 is dropped by the compaction of the next write although its
  // zone still refers to it.
  BusEvents events;
  CompactImage(image.data(), events);
  EXPECT_EQ(RelayEntriesInUse(image.data()), 0);

  // A loop that is no longer this zone's is not described.
  z.Open(FreeZonePosition(image.data()), true);
  EXPECT_FALSE(z.StoreLoopDescription(0, "x", 0));
}

// ---- Groups -------------------------------------------------------------------------------

TEST_F(CentralEditing, GroupsCollectZonesThatNoOtherGroupHolds) {
  const int z1 = MakeZone(1, {}), z2 = MakeZone(2, {}), z3 = MakeZone(3, {});
  NewElement e = NewElementOf(GroupCode::kGroupZoneGroups, image.data());
  EXPECT_EQ(e.index, 127);
  GroupEditor& g = editors.groups;
  g.Open(e.index, true);
  EXPECT_EQ(g.fields().number, 4);
  EXPECT_EQ(Captions(g.FreeZones()), (std::vector<std::string>{"Зона: 003", "Зона: 002", "Зона: 001"}));
  g.AttachZones({z1, z3});
  EXPECT_EQ(States(g.FreeZones()), std::vector<int>{z2});
  Outcome o = g.Apply({4, "Корпус А", 0});
  ASSERT_TRUE(o.Ok());
  EXPECT_EQ(o.rows.at(0).kind, RowChange::Kind::Add);
  EXPECT_EQ(o.rows.at(0).row.caption, "Группа: 004 (Корпус А)");
  EXPECT_EQ(o.rows.at(0).row.subItems, std::vector<std::string>{"001, 003"});

  // The second group is offered only the zone left over.
  ASSERT_TRUE(g.NewGroup().Ok());
  EXPECT_EQ(g.position(), 126);
  EXPECT_EQ(g.fields().number, 5);
  EXPECT_EQ(States(g.FreeZones()), std::vector<int>{z2});
  struct Case {
    int number;
    std::string text;
  };
  for (const Case& c : {Case{4, "Такая группа уже существует!"}, Case{2, "Существует такая зона!"}})
    EXPECT_EQ(NoticeTexts(g.Apply({c.number, "", 0})), std::vector<std::string>{c.text});
  EXPECT_EQ(ConstImageView(image.data()).GroupNumber(126), 0);

  // Detaching gives the zone back to the free list of every group.
  g.Open(127, false);
  g.DetachZones({z1});
  ASSERT_TRUE(g.Apply({4, "Корпус А", 0}).Ok());
  g.Open(126, true);
  EXPECT_EQ(States(g.FreeZones()), (std::vector<int>{z2, z1}));
}

TEST_F(CentralEditing, DeletingAZoneTakesItOutOfEveryGroup) {
  const int z1 = MakeZone(1, {}), z2 = MakeZone(2, {});
  ImageView v = view();
  // Groups at 127 and 125 with a free position between them.
  v.SetGroupNumber(127, 10);
  v.SetGroupNumber(125, 11);
  SetBit(v.GroupZones(127), z1);
  SetBit(v.GroupZones(125), z2);
  DeleteElement(GroupCode::kGroupZones, z2, image.data());
  EXPECT_FALSE(TestBit(v.GroupZones(125), z2));
  // A new zone at the freed position does not find itself in a group.
  EXPECT_EQ(MakeZone(7, {}), z2);
  EXPECT_EQ(lists::GroupRow(image.data(), 125).subItems.at(0), "");

  // A bit left pointing to a numberless zone goes when the group is opened.
  SetBit(v.GroupZones(127), 200);
  editors.groups.Open(127, false);
  EXPECT_FALSE(TestBit(v.GroupZones(127), 200));
  EXPECT_EQ(States(editors.groups.AttachedZones()), std::vector<int>{z1});

  DeleteElement(GroupCode::kGroupZoneGroups, 127, image.data());
  EXPECT_EQ(v.GroupNumber(127), 0);
  EXPECT_TRUE(ZoneMapEmpty(v.GroupZones(127)));
  EXPECT_EQ(lists::ZoneInGroupFlags(image.data())[static_cast<std::size_t>(z1)], 0);
}

// ---- Device types and devices -------------------------------------------------------------

TEST_F(CentralEditing, MovingADeviceCarriesItsLoopsAndRelays) {
  const int zone = MakeZone(1, {Key(5, 1), Key(5, 2), Key(7, 1)}, {Key(9, 1)});
  DeviceEditor& d = editors.devices;
  // Onto an occupied address: nothing changes.
  d.Open(5, false);
  const std::vector<uint8_t> before = image;
  EXPECT_EQ(NoticeTexts(d.Apply(7, d.InitialItem())), std::vector<std::string>{"Такой адрес уже существует"});
  EXPECT_EQ(image, before);

  d.Open(5, false);
  const Outcome o = d.Apply(11, d.InitialItem());
  ASSERT_TRUE(o.Ok());
  EXPECT_EQ(o.rows.at(0).state, 5);
  EXPECT_EQ(o.rows.at(0).row.state, 11) << "the row now stands for the new address";
  EXPECT_EQ(o.rows.at(0).row.caption, "Адрес: 011 Тип: Ралеф-ВЕЛА");
  EXPECT_EQ(image[kDeviceList + 5], 0);
  EXPECT_EQ(image[kDeviceList + 11], 1);
  EXPECT_EQ(lists::ZoneLoopsText(image.data(), zone), "007(1), 011(1 - 2)");

  d.Open(9, false);
  ASSERT_TRUE(d.Apply(12, d.InitialItem()).Ok());
  EXPECT_EQ(RelayOf(12, 1), 0);
  EXPECT_EQ(RelayOf(9, 1), -1);
  EXPECT_TRUE(TestBit(ConstImageView(image.data()).RelayZones(0), zone));
}

TEST_F(CentralEditing, DeletingADeviceOrAUserTypeRemovesTheirLoopsAndRelays) {
  image[kTypeLoops + 40] = 4;
  image[kTypeRelays + 40] = 2;
  image[kDeviceList + 40] = 40;
  image[kDeviceList + 41] = 40;
  const int zone = MakeZone(1, {Key(5, 1), Key(40, 2), Key(41, 4)}, {Key(9, 1), Key(41, 2)});
  const int other = MakeZone(2, {}, {Key(9, 1)});

  ASSERT_TRUE(DeleteElement(GroupCode::kGroupDevices, 9, image.data()).Ok());
  EXPECT_EQ(image[kDeviceList + 9], 0);
  EXPECT_EQ(RelayOf(9, 1), -1);
  EXPECT_EQ(RelayEntriesInUse(image.data()), 1) << "relay 41/2 is left, of zone " << zone << " only";
  EXPECT_FALSE(TestBit(ConstImageView(image.data()).RelayZones(RelayOf(41, 2)), other));

  // A catalogue type is never deleted; a user type takes its devices along.
  EXPECT_FALSE(DeleteElement(GroupCode::kGroupDeviceTypes, 1, image.data()).Ok());
  EXPECT_EQ(image[kTypeLoops + 1], 20);
  const Outcome o = DeleteElement(GroupCode::kGroupDeviceTypes, 40, image.data());
  ASSERT_TRUE(o.Ok());
  EXPECT_EQ(o.rows.at(0).kind, RowChange::Kind::Remove);
  EXPECT_EQ(image[kDeviceList + 40], 0);
  EXPECT_EQ(image[kDeviceList + 41], 0);
  EXPECT_EQ(lists::ZoneLoopsText(image.data(), zone), "005(1)");
  EXPECT_EQ(RelayEntriesInUse(image.data()), 0);
  // Loop names and kinds of freed entries are left as they are; the entries are free.
  EXPECT_EQ(LoopEntriesInUse(image.data()), 1);
}

TEST_F(CentralEditing, UserTypesExistWhileOneOfTheirCountsIsNotZero) {
  NewElement e = NewElementOf(GroupCode::kGroupDeviceTypes, image.data());
  EXPECT_EQ(e.index, 32);
  TypeEditor& t = editors.types;
  t.Open(e.index);
  EXPECT_TRUE(t.Editable());
  EXPECT_EQ(t.Name(), "User tip #32");
  Outcome o = t.Apply(0, 0, false);
  EXPECT_TRUE(o.rows.empty());
  EXPECT_FALSE(o.close);
  o = t.Apply(300, 2, true);
  EXPECT_TRUE(o.close);
  ASSERT_EQ(o.rows.size(), 1u);
  EXPECT_EQ(o.rows[0].kind, RowChange::Kind::Add);
  EXPECT_EQ(o.rows[0].row.caption, "32 User tip #32");
  EXPECT_EQ(o.rows[0].row.subItems, (std::vector<std::string>{"127", "2"}));
  EXPECT_EQ(NewElementOf(GroupCode::kGroupDeviceTypes, image.data()).index, 33);

  DeviceEditor& d = editors.devices;
  d.Open(FreeAddress(image.data()), true);
  EXPECT_EQ(d.address(), 1);
  EXPECT_EQ(d.InitialItem(), 0);
  EXPECT_EQ(d.InitialCounts(), (TypeCounts{"20", "5", ""}));
  ASSERT_FALSE(d.Types().empty());
  EXPECT_EQ(d.Types().back().name, "User tip #32");
  const int user = static_cast<int>(d.Types().size()) - 1;
  EXPECT_EQ(d.CountsOf(user), (TypeCounts{"127", "2", ""}));
  EXPECT_EQ(NoticeTexts(d.Apply(1, -1)), std::vector<std::string>{"Укажите тип прибора!"});
  ASSERT_TRUE(d.Apply(1, user).Ok());
  EXPECT_EQ(image[kDeviceList + 1], 32);

  // Both counts set to 0: the type is gone from the type list and from the device window.
  t.Open(32);
  EXPECT_EQ(t.Apply(0, 0, false).rows.at(0).row.subItems, (std::vector<std::string>{"0", "0", ""}));
  d.Open(2, true);
  EXPECT_NE(d.Types().back().name, "User tip #32");
  for (const auto& row : lists::TipListFill(image.data()).rows) EXPECT_NE(row.state, 32);
  // Catalogue types are shown but not changed.
  t.Open(1);
  EXPECT_FALSE(t.Editable());
  EXPECT_TRUE(t.Apply(3, 3, true).rows.empty());
  EXPECT_EQ(image[kTypeLoops + 1], 20);
}

TEST_F(CentralEditing, NewElementsTellWhenNothingIsFree) {
  std::vector<uint8_t>& im = image;
  for (int a = 1; a < kAddresses; ++a) im[kDeviceList + a] = 1;
  for (int t = 32; t < 64; ++t) im[kTypeLoops + t] = 1;
  for (int z = 1; z < kZones; ++z) ImageView(im.data()).SetZoneNumber(z, z);
  for (int g = 1; g < kGroups; ++g) ImageView(im.data()).SetGroupNumber(g, 600 + g);
  struct Case {
    int group;
    std::string text;
  };
  for (const Case& c : {Case{GroupCode::kGroupDevices, "Нет свободных адресов."},
                        Case{GroupCode::kGroupDeviceTypes, "Нет свободных типов приборов."},
                        Case{GroupCode::kGroupZones, "Нет свободных зон."},
                        Case{GroupCode::kGroupZoneGroups, "Нет свободных групп."}}) {
    const NewElement e = NewElementOf(c.group, im.data());
    EXPECT_EQ(e.index, -1);
    ASSERT_TRUE(e.refusal.has_value());
    EXPECT_EQ(e.refusal->text, c.text);
  }
  EXPECT_EQ(NoticeTexts(editors.devices.NewDevice(5)), std::vector<std::string>{"Нет свободных адресов."});
  // The device window's "&Новый" keeps a typed address that is free.
  im[kDeviceList + 77] = 0;
  EXPECT_TRUE(editors.devices.NewDevice(77).Ok());
  EXPECT_EQ(editors.devices.address(), 77);
  EXPECT_TRUE(editors.devices.newMode());
}

// ---- System relays ------------------------------------------------------------------------

TEST_F(CentralEditing, TheRelayWindowCreatesChangesAndFreesAnEntry) {
  const int a = MakeZone(1, {}), b = MakeZone(2, {});
  RelayEditor& r = editors.relays;
  ASSERT_TRUE(r.Open(9, 4).Ok());
  EXPECT_EQ(r.entry(), 0);
  EXPECT_EQ(r.Register(), 9 * 128 + 4);
  EXPECT_EQ(r.settings().programRow, kNoProgramRow);
  EXPECT_EQ(r.settings().seconds, 30);
  EXPECT_EQ(Captions(r.FreeZones()), (std::vector<std::string>{"#001", "#002", "#000"}));
  EXPECT_EQ(r.FreeZones().back().icon, 62);

  // Zones without a program store nothing, for OK as for Apply.
  r.AttachZones({a, b, 0});
  RelaySettings s = r.settings();
  Outcome o = r.Commit(s, false, prompt);
  EXPECT_TRUE(o.Ok());
  EXPECT_FALSE(o.close);
  EXPECT_TRUE(o.rows.empty());
  EXPECT_EQ(RelayEntriesInUse(image.data()), 0);

  s.programRow = ProgramRow(25);
  s.seconds = 9000;
  s.output = 2;
  o = r.Commit(s, false, prompt);
  ASSERT_TRUE(o.Ok());
  EXPECT_FALSE(o.close);
  ASSERT_EQ(o.rows.size(), 1u);
  EXPECT_EQ(o.rows[0].state, 9);
  EXPECT_EQ(o.rows[0].relayNumber, 4);
  EXPECT_EQ(o.rows[0].row.caption, "Прибор: 009 Реле: 004 (25/8191/2)");
  EXPECT_EQ(o.rows[0].row.icon, 63);
  EXPECT_EQ(o.rows[0].row.subItems.at(0), "001 - 002, 000");
  EXPECT_EQ(RelayOf(9, 4), 0);

  // The zone window sees the relay with its settings.
  editors.zones.Open(a, false);
  EXPECT_EQ(editors.zones.AttachedRelays().at(0).subItems,
            (std::vector<std::string>{"25", "8191", "0", "0", "4", "2"}));

  // All zones removed: OK asks to free the relay; No keeps everything.
  r.Open(9, 4);
  EXPECT_EQ(r.settings().programRow, ProgramRow(25));
  r.DetachZones({a, b, 0});
  const std::vector<uint8_t> before = image;
  prompt.answers = {false};
  o = r.Commit(r.settings(), true, prompt);
  EXPECT_FALSE(o.Ok());
  EXPECT_FALSE(o.close);
  EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Вы хотите освободить реле?"});
  EXPECT_EQ(image, before);
  prompt.answers = {true};
  o = r.Commit(r.settings(), false, prompt);
  EXPECT_TRUE(o.close) << "Apply closes the window of a freed relay";
  EXPECT_EQ(o.rows.at(0).row.caption, "Прибор: 009 Реле: 004");
  EXPECT_EQ(RelayEntriesInUse(image.data()), 0);
}

TEST_F(CentralEditing, TheRelayWindowRefusesARelayWhenTheTableIsFull) {
  ImageView v = view();
  for (int e = 0; e < kRelays; ++e) {
    v.Relay(e)[kRelayProgram] = 1;
    v.Relay(e)[kRelayAddress] = 100;
    v.Relay(e)[kRelayNumber] = static_cast<uint8_t>(e % 100 + 1);
  }
  const Outcome o = editors.relays.Open(9, 1);
  EXPECT_FALSE(o.Ok());
  EXPECT_TRUE(o.close);
  EXPECT_EQ(NoticeTexts(o), std::vector<std::string>{"Допустимое колличество реле исчерпано!"});
  EXPECT_FALSE(editors.relays.IsOpen());
}

TEST_F(CentralEditing, ANewRelayEntryStartsWithoutTheZonesOfAnOldOne) {
  const int a = MakeZone(1, {});
  SetBit(view().RelayZones(0), 300);  // left over in a free entry
  RelayEditor& r = editors.relays;
  r.Open(9, 1);
  r.AttachZones({a});
  RelaySettings s = r.settings();
  s.programRow = 0;
  ASSERT_TRUE(r.Commit(s, true, prompt).Ok());
  EXPECT_FALSE(TestBit(view().RelayZones(0), 300));
  EXPECT_TRUE(TestBit(view().RelayZones(0), a));
}

// ---- Passwords and unit settings ----------------------------------------------------------

TEST_F(CentralEditing, PasswordsDifferFromEachOther) {
  PasswordEditor& p = editors.passwords;
  p.Open(1);
  EXPECT_EQ(p.Caption(), "Оператор");
  EXPECT_EQ(p.Text(), "6148");
  const Outcome refused = p.Apply("9052", true);
  EXPECT_FALSE(refused.Ok());
  EXPECT_FALSE(refused.close);
  EXPECT_EQ(NoticeTexts(refused), std::vector<std::string>{"Такой пароль уже существует"});
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[kPasswords + 4]), 4), "6148");

  const Outcome o = p.Apply("12", true);
  ASSERT_TRUE(o.Ok());
  EXPECT_TRUE(o.close);
  EXPECT_EQ(std::vector<uint8_t>(&image[kPasswords + 4], &image[kPasswords + 8]),
            (std::vector<uint8_t>{'1', '2', 0, 0}));
  EXPECT_EQ(p.Text(), "12");
  EXPECT_EQ(o.rows.at(0).row.subItems, std::vector<std::string>{"12"});
  // Compared over the four bytes: "12" equals "12" but not "120".
  p.Open(2);
  EXPECT_FALSE(p.Apply("12", false).Ok());
  EXPECT_TRUE(p.Apply("120", false).Ok());
}

TEST_F(CentralEditing, UnitSettingsKeepTheBitsTheWindowDoesNotShow) {
  image[kAlertRestore] = 7;
  image[kUnitFlags] = 0x0F;  // language 3 (none of the items), bits 2 and 3 set
  UnitSettings s = ReadUnitSettings(image.data());
  EXPECT_EQ(s.alertItem, 1);
  EXPECT_EQ(s.languageItem, -1);
  s.invert2 = true;
  s.modbus = 0;
  StoreUnitSettings(image.data(), s);
  EXPECT_EQ(image[kAlertRestore], 255);
  EXPECT_EQ(image[kUnitFlags], 0x4F);
  EXPECT_EQ(image[kModbusAddress], 1);
  s.alertItem = 0;
  s.languageItem = 2;
  s.soundOff = true;
  s.modbus = 200;
  StoreUnitSettings(image.data(), s);
  EXPECT_EQ(image[kAlertRestore], 0);
  EXPECT_EQ(image[kUnitFlags], 0x5E);
  EXPECT_EQ(ReadUnitSettings(image.data()), s);
}

TEST(RelaySettingsConversion, ProgramsTimesAndOutputs) {
  EXPECT_EQ(RelayProgramTable().size(), 19u);
  EXPECT_EQ(ProgramRow(14), 8);
  EXPECT_EQ(ProgramRow(255), kNoProgramRow);
  EXPECT_EQ(ProgramRow(9), -1);
  uint8_t rec[kRelayRecordSize] = {9, 5, 1, 7, 0, 0x0C, 0x00};
  const RelaySettings s = SettingsOfRecord(rec);
  EXPECT_EQ(s.programRow, -1);
  EXPECT_EQ(s.seconds, 1);
  EXPECT_EQ(ControlTimeText(12), "1.5");
  StoreSettings(rec, s);
  EXPECT_EQ(rec[kRelayProgram], 9) << "a code outside the table is kept";
  EXPECT_EQ(rec[kRelaySystemOutput], 7) << "so is an output outside the list";
  EXPECT_EQ(rec[kRelayControlTime], 8);
}

// The name and kind a loop gets when a zone takes it, by the type its device list names: the
// central unit's own inputs, the four-line module's state points (its components unnamed), the
// second-generation panel's inputs and the cabinets' inputs; nothing for the other types. The
// rule belongs to the type, so the 1.052 edition names the same.
TEST(ZoneLoopDefaults, EachTypeNamesItsLoops) {
  struct Case {
    int type;  // in the device list at address 9; -1: the central unit's own address 127
    int number;
    int kind;
    const char* name;
  };
  const Case cases[] = {
      {-1, 1, 1, "Неисправность БП"},  {-1, 3, 1, "Дискр. вход №3"}, {-1, 4, 1, ""},
      {1, 1, 0, ""},                  {2, 1, 0, ""},                 {3, 1, 0, ""},
      {4, 128, 0, ""},                {4, 129, 1, "Контроль линии"}, {4, 132, 1, "Питание прибора"},
      {4, 133, 1, ""},                {5, 1, 1, "Кнопка 1.1 ПУСК"},  {5, 12, 1, "Кн. Сброс тревог"},
      {5, 13, 1, ""},                 {20, 9, 1, "КМ1(вент)"},       {21, 10, 1, "КМ2(H2)"},
      {22, 15, 1, "Открыта"},         {22, 41, 1, ""},               {23, 1, 0, ""},
  };
  for (const Edition edition : {Edition::V2010, Edition::V1052}) {
    EditionScope scope(edition);
    for (const Case& c : cases) {
      std::vector<uint8_t> image(CentralStore::kSize, 0);
      int address = 127;
      if (c.type >= 0) {
        address = 9;
        image[kDeviceList + address] = static_cast<uint8_t>(c.type);
      }
      const NewLoop loop = NewLoopDefaults(image.data(), address, c.number);
      EXPECT_EQ(loop.kind, c.kind) << c.type << " " << c.number;
      EXPECT_EQ(loop.name, c.name) << c.type << " " << c.number;
    }
  }
}

}  // namespace
}  // namespace vestrel::central
