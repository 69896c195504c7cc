// Which property window a command opens, worked out without a display: the element property of
// rows the element lists really show, the central unit's tables, the group summary, and the
// device property of every type and firmware.
#include <gtest/gtest.h>

#include "bus/nodes.h"
#include "central/image.h"
#include "lists/lists_fixture.h"
#include "lists/properties.h"

namespace vestrel::lists::test {
namespace {

using W = PropertyWindow;
using P = PropertyPage;

class PropertiesTest : public ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    Loaded(1, 1, 101);
    Loaded(2, 1, 100);
    Loaded(3, 3, 101);
    Loaded(4, 4, 100);
    Loaded(5, 5, 200, 2);
    Loaded(6, 2, 104, 1);
    Loaded(7, 2, 100, 3);
    Loaded(20, 20, 100);
    Loaded(21, 21, 100);
    Loaded(22, 22, 100);
    Loaded(127, 0, 200);
    // A device and a zone group in the central unit's tables, so that their lists have rows.
    Image(127)[central::kDeviceList + 5] = 1;
    central::ImageView(Image(127).data()).SetGroupNumber(127, 1);
  }

  // The target of row `row` (from the end when negative) of the list the node shows.
  PropertyTarget Target(uint8_t address, int group, int panel, int row) {
    const ListSelection s{true, address, group, panel};
    const ListContent c = ReDrawList(fb.bus, s);
    EXPECT_FALSE(c.rows.empty()) << int{address} << "/" << group;
    if (c.rows.empty()) return {};
    const std::size_t at = row >= 0 ? static_cast<std::size_t>(row) : c.rows.size() - static_cast<std::size_t>(-row);
    return ElementPropertyTarget(fb.bus, s, c.rows.at(at));
  }
};

TEST_F(PropertiesTest, AnElementRowOpensItsPageInTheWindowOfItsDeviceAndFirmware) {
  struct Case {
    uint8_t address;
    int group, panel, row;
    W window;
    P page;
    int index;
  };
  const Case cases[] = {
      {1, kGroupLoops, -1, 0, W::VelaV101, P::Shs, -1},
      {1, kGroupOutputs, -1, 4, W::VelaV101, P::Rele, -1},
      {2, kGroupLoops, -1, 19, W::VelaV100, P::Shs, -1},
      {2, kGroupOutputs, -1, 0, W::VelaV100, P::Rele, -1},
      {3, kGroupOutputs, -1, 0, W::DenaV101, P::Rele, -1},
      {4, kGroupLoops, -1, 0, W::KimaV100, P::Shs, -1},
      {4, kGroupOutputs, -1, 0, W::KimaV100, P::Rele, -1},
      {4, kGroupStates, -1, 0, W::KimaV100, P::Logic, -1},
      {5, kGroupLoops, -1, 0, W::GiraV200, P::Shs, -1},
      {5, kGroupPanel, 2, 0, W::GiraV200, P::Ind, 2},
      {6, kGroupPanel, 1, 3, W::GiraV104, P::Ind, 1},
      {7, kGroupPanel, 3, -1, W::GiraV100, P::Ind, 3},
      // A cabinet's rows up to 20 are its inputs, the rows past them its logic states.
      {21, kGroupInputs, -1, -1, W::RPump, P::Input, -1},
      {21, kGroupStates, -1, 0, W::RPump, P::Logic, -1},
      {22, kGroupInputs, -1, 0, W::RValve, P::Input, -1},
      {22, kGroupStates, -1, -1, W::RValve, P::Logic, -1},
      {20, kGroupTimers, -1, 0, W::RFan, P::Time, -1},
      {21, kGroupTimers, -1, 0, W::RPump, P::Time, -1},
      {22, kGroupTimers, -1, 0, W::RValve, P::Time, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "address " << int{c.address} << " group " << c.group << " row " << c.row);
    const PropertyTarget t = Target(c.address, c.group, c.panel, c.row);
    EXPECT_EQ(t.window, c.window);
    EXPECT_EQ(t.page, c.page);
    EXPECT_EQ(t.index, c.index);
    EXPECT_FALSE(t.group.has_value());
  }
}

TEST_F(PropertiesTest, ARowOfACentralUnitTableOpensItsWindowAtTheRowsElement) {
  struct Case {
    int group;
    W window;
    bool clearNewElement;
  };
  for (const Case& c : {Case{kGroupDeviceTypes, W::DeviceTypes, false}, Case{kGroupDevices, W::Devices, false},
                        Case{kGroupZones, W::Zones, true}, Case{kGroupZoneGroups, W::ZoneGroups, true},
                        Case{kGroupPasswords, W::Passwords, false}}) {
    SCOPED_TRACE(c.group);
    const ListSelection s{true, 127, c.group, -1};
    const ListContent list = ReDrawList(fb.bus, s);
    ASSERT_FALSE(list.rows.empty()) << c.group;
    const ListRow& row = list.rows.back();
    const PropertyTarget t = ElementPropertyTarget(fb.bus, s, row);
    EXPECT_EQ(t.window, c.window) << c.group;
    EXPECT_EQ(t.index, row.state) << c.group;
    EXPECT_EQ(t.clearNewElement, c.clearNewElement) << c.group;
  }
  // The system relays' window, for a row of its list (empty in a factory image).
  ListRow relay;
  relay.state = 5;
  EXPECT_EQ(ElementPropertyTarget(fb.bus, {true, 127, kGroupSysRelays, -1}, relay),
            (PropertyTarget{W::SystemRelays, P::None, 5, false, std::nullopt}));
}

TEST_F(PropertiesTest, AGroupSummaryRowSelectsItsGroupAndNothingElseOpensAWindow) {
  const ListContent summary = DeviceNode(3);
  ASSERT_EQ(summary.rows.size(), 1u);
  const PropertyTarget open = ElementPropertyTarget(fb.bus, {true, 3, 0, -1}, summary.rows[0]);
  EXPECT_EQ(open.window, W::None);
  ASSERT_TRUE(open.group.has_value());
  EXPECT_EQ(open.group->group, kGroupOutputs);
  EXPECT_EQ(open.group->address, 3);

  ListRow indicator;
  indicator.data = kRowIndicator;
  ListRow relay;
  relay.data = kRowRelay;
  ListRow loop;
  loop.data = kRowLoop;
  // An indicator row without its panel node, a relay row of a cabinet, a loop row of a relay
  // module, no selection, an empty address: nothing.
  for (const auto& [selection, row] : {std::pair{ListSelection{true, 5, kGroupLoops, -1}, indicator},
                                       std::pair{ListSelection{true, 21, kGroupOutputs, -1}, relay},
                                       std::pair{ListSelection{true, 3, kGroupLoops, -1}, loop},
                                       std::pair{ListSelection{}, loop},
                                       std::pair{ListSelection{true, 9, kGroupLoops, -1}, loop}}) {
    EXPECT_EQ(ElementPropertyTarget(fb.bus, selection, row), PropertyTarget{})
        << int{selection.address} << "/" << row.data;
  }
}

TEST_F(PropertiesTest, TheDevicePropertyOpensTheModulePageOfTheDevicesWindow) {
  const std::pair<uint8_t, W> cases[] = {{1, W::VelaV101}, {2, W::VelaV100}, {3, W::DenaV101},
                                         {4, W::KimaV100}, {5, W::GiraV200}, {6, W::GiraV104},
                                         {7, W::GiraV100}, {20, W::RFan},    {21, W::RPump},
                                         {22, W::RValve},  {127, W::CentralUnit}};
  for (const auto& [address, window] : cases) {
    const PropertyTarget t = DevicePropertyTarget(fb.bus, address);
    EXPECT_EQ(t.window, window) << int{address};
    EXPECT_EQ(t.page, P::Module) << int{address};
  }
  EXPECT_EQ(DevicePropertyTarget(fb.bus, 9), PropertyTarget{});
  EXPECT_EQ(DevicePropertyTarget(fb.bus, 0), PropertyTarget{});
  EXPECT_STREQ(PropertyWindowName(W::VelaV101), "TW_VELAv101");
  EXPECT_STREQ(PropertyWindowName(W::GiraV200), "TW_GIRAv200");
  EXPECT_STREQ(PropertyWindowName(W::Zones), "TW_Areas");
  EXPECT_STREQ(PropertyWindowName(W::CentralUnit), "TW_ULMA_Property");
}

}  // namespace
}  // namespace vestrel::lists::test
