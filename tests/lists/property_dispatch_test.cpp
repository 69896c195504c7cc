// Which window, page and element a property command opens, worked out without a display: every
// group node of a device of every family and firmware, every central unit list, the group
// summary, the rows that open nothing, and the device property of every type.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <tuple>

#include "bus/device_types.h"
#include "bus/nodes.h"
#include "central/image.h"
#include "devices/device_window.h"
#include "lists/lists_fixture.h"
#include "lists/properties.h"

namespace vestrel::lists::test {
namespace {

// What a command opens: the window's class name, the page, the element index (the central unit's
// element or the panel number) and the first record of an element page.
struct Opens {
  std::string window;
  std::string page;
  int index = -1;
  int first = 0;
  bool clearNewElement = false;
  bool operator==(const Opens&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Opens& o) {
  return os << "{" << o.window << ", " << o.page << ", " << o.index << ", " << o.first << ", "
            << o.clearNewElement << "}";
}

// The central unit's windows by the class name the GUI gives them.
const char* WindowName(PropertyWindow w) {
  switch (w) {
    case PropertyWindow::CentralUnit:
      return "TW_ULMA_Property";
    case PropertyWindow::DeviceTypes:
      return "TW_Tips";
    case PropertyWindow::Devices:
      return "TW_Modules";
    case PropertyWindow::Zones:
      return "TW_Areas";
    case PropertyWindow::ZoneGroups:
      return "TW_GroupZon";
    case PropertyWindow::SystemRelays:
      return "TW_Rele";
    case PropertyWindow::Passwords:
      return "TW_LevelPwd";
    case PropertyWindow::Device:
    case PropertyWindow::None:
      break;
  }
  return "";
}

Opens OpensOf(const PropertyTarget& t) {
  if (t.group)
    return {"group " + std::to_string(t.group->group), "", t.group->address, t.group->panel};
  if (t.window == PropertyWindow::None) return {};
  return {t.form ? t.form->name : WindowName(t.window), std::string(t.page), t.index, t.firstRecord,
          t.clearNewElement};
}

// The element property of `row` of the list `view` shown for `selection`.
Opens ElementProperty(const Bus& bus, const ListSelection& s, const ListRow& row, View view) {
  return OpensOf(ElementPropertyTarget(bus, s, row, {0}, view));
}

// The device property of the device at `address`.
Opens DeviceProperty(const Bus& bus, uint8_t address) {
  const PropertyTarget t = DevicePropertyTarget(bus, address);
  // The central unit's window is no window form.
  EXPECT_EQ(t.form == nullptr, t.window != PropertyWindow::Device) << int{address};
  return OpensOf(t);
}

// The index of a central unit list's target: the element of the row.
constexpr int kRowElement = -2;

class PropertyDispatchTest : public ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    Loaded(1, kTypeVela, 101);
    Loaded(2, kTypeVela, 100);
    Loaded(3, kTypeDena, 101);
    Loaded(8, kTypeDena, 100);
    Loaded(4, kTypeKima, 100);
    Loaded(5, kTypeSira, 200, 2);
    Loaded(6, kTypeGira, 104, 1);
    Loaded(7, kTypeGira, 100, 3);
    Loaded(20, kTypeRFan, 100);
    Loaded(21, kTypeRPump, 100);
    Loaded(22, kTypeRValve, 100);
    Loaded(127, kTypeCentral, 200);
    // A device and a zone group in the central unit's tables, so that every list has rows.
    Image(127)[central::kDeviceList + 5] = kTypeVela;
    central::ImageView(Image(127).data()).SetGroupNumber(127, 1);
  }
};

TEST_F(PropertyDispatchTest, EveryGroupNodeOfEveryDeviceOpensItsWindowAndPage) {
  using Key = std::tuple<int, int, int>;  // address, group, panel
  const std::map<Key, Opens> expected = {
      {{1, kGroupOutputs, -1}, {"TW_VELAv101", "Rele"}},
      {{1, kGroupLoops, -1}, {"TW_VELAv101", "Shs"}},
      {{2, kGroupOutputs, -1}, {"TW_VELAv100", "Rele"}},
      {{2, kGroupLoops, -1}, {"TW_VELAv100", "Shs"}},
      {{3, kGroupOutputs, -1}, {"TW_DENAv101", "Rele"}},
      {{8, kGroupOutputs, -1}, {"TW_DENAv100", "Rele"}},
      {{4, kGroupOutputs, -1}, {"TW_KIMAv100", "Rele"}},
      {{4, kGroupLoops, -1}, {"TW_KIMAv100", "Shs"}},
      {{4, kGroupStates, -1}, {"TW_KIMAv100", "Logic"}},
      // Panels: the panel number is the index, the record of the panel's first indicator the first
      // record (the first panel of either generation is the shorter one).
      {{5, kGroupPanel, 0}, {"TW_GIRAv200", "Ind", 0, 0}},
      {{5, kGroupPanel, 1}, {"TW_GIRAv200", "Ind", 1, 4}},
      {{5, kGroupPanel, 2}, {"TW_GIRAv200", "Ind", 2, 64}},
      {{5, kGroupLoops, -1}, {"TW_GIRAv200", "Shs"}},
      {{6, kGroupPanel, 0}, {"TW_GIRAv104", "Ind", 0, 0}},
      {{6, kGroupPanel, 1}, {"TW_GIRAv104", "Ind", 1, 60}},
      {{7, kGroupPanel, 0}, {"TW_GIRAv100", "Ind", 0, 0}},
      {{7, kGroupPanel, 1}, {"TW_GIRAv100", "Ind", 1, 60}},
      {{7, kGroupPanel, 2}, {"TW_GIRAv100", "Ind", 2, 124}},
      {{7, kGroupPanel, 3}, {"TW_GIRAv100", "Ind", 3, 188}},
      // Cabinets: the inputs and the logic states share a row code; their group tells them apart.
      {{20, kGroupTimers, -1}, {"TW_RFan", "Time"}},
      {{21, kGroupInputs, -1}, {"TW_RPump", "Input"}},
      {{21, kGroupStates, -1}, {"TW_RPump", "Logic"}},
      {{21, kGroupTimers, -1}, {"TW_RPump", "Time"}},
      {{22, kGroupInputs, -1}, {"TW_RValve", "Input"}},
      {{22, kGroupStates, -1}, {"TW_RValve", "Logic"}},
      {{22, kGroupTimers, -1}, {"TW_RValve", "Time"}},
      // The central unit's lists open their own windows at the row's element; the zone and zone
      // group windows forget a new element.
      {{127, kGroupDeviceTypes, -1}, {"TW_Tips", "", kRowElement}},
      {{127, kGroupDevices, -1}, {"TW_Modules", "", kRowElement}},
      {{127, kGroupZones, -1}, {"TW_Areas", "", kRowElement, 0, true}},
      {{127, kGroupZoneGroups, -1}, {"TW_GroupZon", "", kRowElement, 0, true}},
      {{127, kGroupSysRelays, -1}, {"TW_Rele", "", kRowElement}},
      {{127, kGroupPasswords, -1}, {"TW_LevelPwd", "", kRowElement}},
  };
  std::size_t seen = 0;
  for (const uint8_t address : {1, 2, 3, 8, 4, 5, 6, 7, 20, 21, 22, 127}) {
    // Every node the tree gives the device must have its case: a family's new group needs one.
    for (const GroupNode& node : DeviceGroups(fb.bus.modules[address])) {
      SCOPED_TRACE(testing::Message() << "address " << int{address} << " group " << node.code
                                      << " panel " << node.panel);
      const auto it = expected.find({address, node.code, node.panel});
      ASSERT_NE(it, expected.end());
      ++seen;
      const ListSelection s{true, address, node.code, node.panel};
      const ListContent list = ReDrawList(fb.bus, s);
      ASSERT_FALSE(list.rows.empty());
      // The first and the last row of the list open the same page.
      for (const ListRow& row : {list.rows.front(), list.rows.back()}) {
        Opens want = it->second;
        if (want.index == kRowElement) want.index = row.state;
        EXPECT_EQ(ElementProperty(fb.bus, s, row, list.view), want) << row.caption;
      }
    }
  }
  EXPECT_EQ(seen, expected.size());
}

TEST_F(PropertyDispatchTest, AnElementPageKeepsTheSelectedRowsAndTheRelayWindowItsNumber) {
  // The page is filled from every selected row of the list it names, over the node selected.
  const ListSelection s{true, 1, kGroupLoops, -1};
  const ListContent loops = ReDrawList(fb.bus, s);
  ASSERT_GE(loops.rows.size(), 4u);
  const PropertyTarget t = ElementPropertyTarget(fb.bus, s, loops.rows[3], {1, 3}, loops.view);
  EXPECT_EQ(t.rows, (std::vector<int>{1, 3}));
  EXPECT_EQ(t.view, View::ShsVELA);
  EXPECT_EQ(t.selection, s);

  // A system relay row names its relay in its second cell; a row without one opens nothing there.
  const ListContent relays = ReDrawList(fb.bus, {true, 127, kGroupSysRelays, -1});
  ASSERT_GE(relays.rows.size(), 2u);
  const ListRow& second = relays.rows[1];
  const PropertyTarget relay =
      ElementPropertyTarget(fb.bus, {true, 127, kGroupSysRelays, -1}, second);
  EXPECT_EQ(relay.window, PropertyWindow::SystemRelays);
  EXPECT_EQ(relay.index, second.state);
  EXPECT_EQ(relay.relayNumber, 2);
  ListRow bare;
  bare.state = 5;
  EXPECT_EQ(TableTarget(kGroupSysRelays, bare).relayNumber, -1);
  EXPECT_EQ(TableTarget(kGroupLoops, bare), PropertyTarget{});
}

TEST_F(PropertyDispatchTest, AGroupSummaryRowSelectsItsGroupNode) {
  for (const auto& [address, group, panel] :
       {std::tuple{3, kGroupOutputs, -1}, std::tuple{22, kGroupInputs, -1},
        std::tuple{7, kGroupPanel, 0}}) {
    const ListSelection s{true, static_cast<uint8_t>(address), 0, -1};
    const ListContent summary = ReDrawList(fb.bus, s);
    ASSERT_FALSE(summary.rows.empty());
    const ListRow& row = summary.rows.front();
    EXPECT_EQ(ElementProperty(fb.bus, s, row, summary.view),
              (Opens{"group " + std::to_string(group), "", address, panel}))
        << address;
  }
}

TEST_F(PropertyDispatchTest, RowsThatOpenNothing) {
  // A first-generation panel entered with a file version its type has no firmware of.
  fb.Declare(9, kTypeGira, 101, 1);
  ListRow indicator;
  indicator.data = kRowIndicator;
  ListRow relay;
  relay.data = kRowRelay;
  ListRow loop;
  loop.data = kRowLoop;
  ListRow input;
  input.data = kRowInput;
  ListRow notRead;
  notRead.caption = "Прибор не прочитан";
  struct Case {
    ListSelection selection;
    ListRow row;
    View view;
    const char* what;
  };
  const Case cases[] = {
      {{true, 5, kGroupLoops, -1},
       indicator,
       View::ShsVELA,
       "an indicator row without its panel node"},
      {{true, 7, kGroupPanel, 4}, indicator, View::GIRA, "a panel beyond its generation"},
      {{true, 21, kGroupOutputs, -1}, relay, View::Rele, "a relay row of a cabinet"},
      {{true, 20, kGroupStates, -1}, input, View::Logic, "a state row of the ventilation cabinet"},
      {{true, 3, kGroupLoops, -1}, loop, View::ShsVELA, "a loop row of a relay module"},
      {{true, 6, 0, -1}, indicator, View::GIRA, "an indicator row under the device node"},
      {{true, 21, kGroupInputs, -1}, relay, View::Input, "a relay row in a cabinet's inputs"},
      {{}, loop, View::ShsVELA, "no selection"},
      {{true, 10, kGroupLoops, -1}, loop, View::ShsVELA, "an empty address"},
      {{true, 9, kGroupPanel, 1}, indicator, View::GIRA, "a firmware the type has not"},
      {{true, 1, kGroupLoops, -1}, notRead, View::ListView1, "a notice row"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ElementProperty(fb.bus, c.selection, c.row, c.view), Opens{}) << c.what;
}

TEST_F(PropertyDispatchTest, TheDevicePropertyOpensTheDevicePageOfEveryType) {
  fb.Declare(9, kTypeGira, 101, 1);
  const std::pair<uint8_t, const char*> cases[] = {
      {1, "TW_VELAv101"},
      {2, "TW_VELAv100"},
      {3, "TW_DENAv101"},
      {8, "TW_DENAv100"},
      {4, "TW_KIMAv100"},
      {5, "TW_GIRAv200"},
      {6, "TW_GIRAv104"},
      {7, "TW_GIRAv100"},
      {20, "TW_RFan"},
      {21, "TW_RPump"},
      {22, "TW_RValve"},
      {127, "TW_ULMA_Property"},
      // The device page of a panel entered with a 1.0x file version is its 1.00 window's.
      {9, "TW_GIRAv100"},
  };
  for (const auto& [address, window] : cases)
    EXPECT_EQ(DeviceProperty(fb.bus, address), (Opens{window, kModulePage})) << int{address};
  EXPECT_EQ(DeviceProperty(fb.bus, 10), Opens{});
  EXPECT_EQ(DeviceProperty(fb.bus, 0), Opens{});
}

}  // namespace
}  // namespace vestrel::lists::test
