// Which list the main window shows for the selected tree node, the group summary of a device
// and the way from a summary row to its group.
#include <gtest/gtest.h>

#include "bus/command_states.h"
#include "bus/nodes.h"
#include "lists/lists_fixture.h"

namespace vestrel::lists::test {
namespace {

// Device 5 is loaded on purpose: a default ListSelection must still give the bare first list, with
// no columns and no rows, rather than any device's list.
TEST_F(ListsTest, NothingSelectedEmptiesTheFirstList) {
  Loaded(5, 1, 101);
  const ListContent c = ReDrawList(fb.bus, ListSelection{});
  EXPECT_EQ(c.view, View::ListView1);
  EXPECT_TRUE(c.columns.empty());
  EXPECT_TRUE(c.rows.empty());
}

// Declare alone skips NewConfiguration, so the device has no loaded configuration; both its device
// node (group 0) and one of its groups must collapse to the same single-column, single-select
// notice row.
TEST_F(ListsTest, DeviceNotReadShowsOneNotice) {
  fb.Declare(7, 3, 101);
  for (int group : {0, int{kGroupOutputs}}) {
    const ListContent c = Group(7, group);
    EXPECT_EQ(c.view, View::ListView1);
    EXPECT_FALSE(c.multiSelect);
    ASSERT_EQ(c.columns.size(), 1u);
    EXPECT_EQ(c.columns[0].caption, "Наименование");
    EXPECT_EQ(c.columns[0].width, kFitHeader);
    ASSERT_EQ(c.rows.size(), 1u);
    EXPECT_EQ(c.rows[0].caption, "Прибор не прочитан");
    EXPECT_EQ(c.rows[0].icon, 5);
  }
}

// The device node lists one row per group of the device: data carries the group code, state the
// device's address, and no cell beyond the caption.
TEST_F(ListsTest, DeviceNodeListsItsGroupsWithCodesIconsAndAddress) {
  struct Case {
    uint8_t address, type, version, panels;
    std::vector<int> codes;
    std::vector<int> icons;
  };
  // Panel devices get one panel row per panel number from 0 up to the `panels` argument. For
  // example, type 2 with panels 2 gives three 116 rows, and type 5 with panels 1 gives two panel
  // rows and then a 102 row.
  const Case cases[] = {
      {1, 0, 200, 0, {112, 111, 104, 106, 108, 113}, {12, 13, 14, 15, 48, 36}},
      {2, 1, 100, 0, {109, 102}, {8, 9}},
      {3, 3, 101, 0, {109}, {8}},
      {4, 4, 100, 0, {109, 102, 123}, {8, 9, 44}},
      {5, 2, 104, 2, {116, 116, 116}, {10, 10, 10}},
      {6, 5, 200, 1, {116, 116, 102}, {10, 10, 44}},
      {20, 20, 100, 0, {125}, {68}},
      {21, 21, 100, 0, {121, 123, 125}, {44, 44, 68}},
      {22, 22, 100, 0, {121, 123, 125}, {44, 44, 68}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(int{k.type});
    Loaded(k.address, k.type, k.version, k.panels);
    const ListContent c = DeviceNode(k.address);
    EXPECT_EQ(c.view, View::ListView1);
    EXPECT_FALSE(c.multiSelect);
    ASSERT_EQ(c.columns.size(), 1u);
    EXPECT_EQ(c.columns[0].caption, "Наименование");
    ASSERT_EQ(c.rows.size(), k.codes.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(c.rows[i].data, k.codes[i]);
      EXPECT_EQ(c.rows[i].icon, k.icons[i]);
      EXPECT_EQ(c.rows[i].state, k.address);
      EXPECT_TRUE(c.rows[i].subItems.empty());
    }
  }
  // Panel captions count from 0, so "panels = 2" shows panel numbers 0, 1 and 2.
  EXPECT_EQ(Captions(DeviceNode(5).rows),
            (std::vector<std::string>{"Панель №0", "Панель №1", "Панель №2"}));
  // The central unit's group captions carry a two-digit prefix in row order, 01 for code 112
  // through 06 for code 113.
  EXPECT_EQ(Captions(DeviceNode(1).rows),
            (std::vector<std::string>{"(01) Типы приборов", "(02) Приборы", "(03) Зоны",
                                      "(04) Группы зон", "(05) Реле", "(06) Пароли"}));
}

// Row counts depend on the panel number, not only on the type. On type 2 firmware 100, panel 0 has
// 60 rows and panel 3 has 64. On type 5 firmware 200, panel 0 has 4 and panel 2 has 60. Timer
// lists are single-select with one row.
TEST_F(ListsTest, EachGroupShowsItsOwnListView) {
  Loaded(1, 0, 200);
  Loaded(2, 1, 100);
  Loaded(3, 3, 100);
  Loaded(4, 4, 100);
  Loaded(5, 2, 100, 3);
  Loaded(6, 5, 200, 2);
  Loaded(20, 20, 100);
  Loaded(21, 21, 100);
  Loaded(22, 22, 100);
  struct Case {
    uint8_t address;
    int group, panel;
    View view;
    bool multi;
    std::size_t rows;
  };
  // The central unit's device list (111) has 0 rows because this test sets no entry in its table,
  // unlike the property tests.
  const Case cases[] = {
      {2, 102, -1, View::ShsVELA, true, 20},   {2, 109, -1, View::Rele, true, 5},
      {3, 109, -1, View::Rele, true, 6},       {4, 102, -1, View::ShsVELA, true, 128},
      {4, 109, -1, View::ReleKIMA, true, 1},   {4, 123, -1, View::LogicKIMA, true, 4},
      {5, 116, 0, View::GIRA, true, 60},       {5, 116, 3, View::GIRA, true, 64},
      {6, 116, 0, View::GIRA, true, 4},        {6, 116, 2, View::GIRA, true, 60},
      {6, 102, -1, View::ShsVELA, true, 12},   {20, 125, -1, View::Timer, false, 1},
      {21, 121, -1, View::Input, true, 20},    {21, 123, -1, View::Logic, true, 40},
      {21, 125, -1, View::Timer, false, 1},    {22, 121, -1, View::Input, true, 20},
      {22, 123, -1, View::Logic, true, 20},    {22, 125, -1, View::Timer, false, 1},
      {1, 112, -1, View::ListView1, false, 8}, {1, 111, -1, View::ListView1, false, 0},
      {1, 104, -1, View::ListView1, false, 1}, {1, 106, -1, View::ListView1, false, 0},
      {1, 108, -1, View::ListView1, false, 0}, {1, 113, -1, View::ListView1, false, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.address) + " group " + std::to_string(k.group));
    const ListContent c = Group(k.address, k.group, k.panel);
    EXPECT_EQ(c.view, k.view) << ViewName(c.view);
    EXPECT_EQ(c.multiSelect, k.multi);
    EXPECT_EQ(c.rows.size(), k.rows);
    EXPECT_FALSE(c.columns.empty());
  }
}

// The device is loaded, so the empty list here comes from the group not fitting the type, not from
// a missing configuration.
TEST_F(ListsTest, GroupWithoutAFittingImageLeavesNoRowsOfAnotherList) {
  Loaded(9, 3, 101);
  // A relay module has no loops: the loops group shows nothing, not a stale list.
  const ListContent c = Group(9, kGroupLoops);
  EXPECT_EQ(c.view, View::ListView1);
  EXPECT_TRUE(c.rows.empty());
  // An unknown group code fills nothing either.
  EXPECT_TRUE(Group(9, 999).rows.empty());
}

// SummaryRowTarget turns a device-node row into the selection of its group node. Redrawing that
// selection must give the same list as selecting the group directly: 6 relays for this module.
TEST_F(ListsTest, SummaryRowOpensTheGroupOfTheSameCaption) {
  Loaded(3, 3, 101);
  Loaded(6, 5, 200, 2);
  const ListSelection relayNode{true, 3, 0, -1};
  const ListContent summary = ReDrawList(fb.bus, relayNode);
  ASSERT_EQ(summary.rows.size(), 1u);
  const std::optional<ListSelection> target = SummaryRowTarget(fb.bus, relayNode, summary.rows[0]);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->group, kGroupOutputs);
  EXPECT_EQ(target->address, 3);
  const ListContent relays = ReDrawList(fb.bus, *target);
  EXPECT_EQ(relays.view, View::Rele);
  EXPECT_EQ(relays.rows.size(), 6u);

  // On a panel device each row's target group equals the row's data code. A panel row also carries
  // its panel number, so "Panel 2" leads to that panel's 60 indicators.
  const ListSelection panelNode{true, 6, 0, -1};
  for (const ListRow& row : ReDrawList(fb.bus, panelNode).rows) {
    const std::optional<ListSelection> t = SummaryRowTarget(fb.bus, panelNode, row);
    ASSERT_TRUE(t) << row.caption;
    EXPECT_EQ(t->group, row.data);
    if (row.caption == "Панель №2") {
      EXPECT_EQ(t->panel, 2);
      EXPECT_EQ(ReDrawList(fb.bus, *t).rows.size(), 60u);
    }
  }

  // Not a summary row, or not a device node: nothing to open.
  ListRow element;
  element.caption = "Выходы";
  element.data = kRowRelay;
  // Three rejections. The first is an element row whose data is a row code, not a group. The
  // second is a selection that is already a group node (group not 0). The third is a real summary
  // row whose caption was changed, which shows the caption takes part in finding the group.
  EXPECT_FALSE(SummaryRowTarget(fb.bus, relayNode, element));
  EXPECT_FALSE(SummaryRowTarget(fb.bus, ListSelection{true, 3, kGroupOutputs, -1}, summary.rows[0]));
  ListRow unknown = summary.rows[0];
  unknown.caption = "Нет такой группы";
  EXPECT_FALSE(SummaryRowTarget(fb.bus, relayNode, unknown));
}

TEST_F(ListsTest, PanelNodesFollowTheirNumberInEveryLanguage) {
  // In English "Loops" sorts before "Panel No.0"; the panel number, not the node's place among
  // its siblings, decides which indicators are shown.
  Loaded(6, 5, 200, 2);
  UseLanguage("EN");
  const ListSelection node{true, 6, 0, -1};
  const ListContent summary = ReDrawList(fb.bus, node);
  EXPECT_EQ(Captions(summary.rows),
            (std::vector<std::string>{"Panel No.0", "Panel No.1", "Panel No.2", "Loops"}));
  for (const ListRow& row : summary.rows) {
    const std::optional<ListSelection> t = SummaryRowTarget(fb.bus, node, row);
    ASSERT_TRUE(t) << row.caption;
    // Panel 0 keeps its 4 indicators in English as well, even though the Loops row no longer sits
    // where it does in the default language.
    if (row.caption == "Panel No.0") {
      EXPECT_EQ(ReDrawList(fb.bus, *t).rows.size(), 4u);
    }
    if (row.caption == "Loops") {
      EXPECT_EQ(ReDrawList(fb.bus, *t).view, View::ShsVELA);
    }
  }
}

// Device 8 is declared without a configuration, so it stands for a device that has not been read.
TEST_F(ListsTest, SelectionFeedsTheCommandStates) {
  Loaded(1, 0, 200);
  Loaded(3, 3, 101);
  fb.Declare(8, 1, 101);
  using U = UprElementFlags;
  // Each flag set starts from default flags, so only what UprSelectionFor derives from the
  // selection decides the result. A device node enables deleting the module but not editing an
  // element.
  const U device = ComputeUprElements(U{}, UprSelectionFor(fb.bus, ListSelection{true, 3, 0, -1}));
  EXPECT_TRUE(device[U::DelModule]);
  EXPECT_FALSE(device[U::EditElement]);
  // Group 104 of the central unit is its zones list, where elements can be added, edited and
  // deleted but the module cannot be removed.
  const U zones = ComputeUprElements(U{}, UprSelectionFor(fb.bus, ListSelection{true, 1, 104, -1}));
  EXPECT_TRUE(zones[U::AddElement] && zones[U::EditElement] && zones[U::DeleteElement]);
  EXPECT_FALSE(zones[U::DelModule]);
  // An unread device cannot be saved to a file, while opening a file stays available.
  const U notRead = ComputeUprElements(U{}, UprSelectionFor(fb.bus, ListSelection{true, 8, 0, -1}));
  EXPECT_FALSE(notRead[U::SaveFile]);
  EXPECT_TRUE(notRead[U::OpenFile]);
  // With nothing selected, the derived selection reports no node at all.
  EXPECT_FALSE(UprSelectionFor(fb.bus, ListSelection{}).hasNode);
}

}  // namespace
}  // namespace vestrel::lists::test
