// Property pages over the devices' images: the multi-selection rule (the first selected element
// sets a control, a differing further one makes it indeterminate, an indeterminate control stores
// nothing), the shaping of the pages by type, the type defaults, the range rule of the numeric
// fields, which page an element row opens, and the binding of every window form's controls to
// the fields of its layout.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <stdexcept>

#include "app/edition.h"
#include "bus/device_types.h"
#include "bus/nodes.h"
#include "devices/device_window.h"
#include "devices/family.h"
#include "devices/panel/panel_image.h"
#include "lists/lists_fixture.h"
#include "lists/properties.h"

namespace vestrel::lists::test {
namespace {

class PagesTest : public ListsTest {
 protected:
  // The window of the device at `address` with one page filled from list rows.
  PageModel& Open(uint8_t address, const char* page, std::vector<int> rows, int firstRecord = 0) {
    const ModuleEntry& e = fb.bus.modules[address];
    const WindowForm* form = DeviceWindow(e.Type, e.Version);
    EXPECT_NE(form, nullptr);
    window.emplace(*form, *WindowFields(*form));
    EXPECT_TRUE(window->FillElements(fb.bus, address, page, rows, firstRecord));
    return *window->Page(page);
  }
  bool Store(uint8_t address, const char* page) { return window->Store(fb.bus, address, page).Ok(); }

  std::optional<DeviceWindowModel> window;
};

// A numeric field left with a text: the text it then shows and whether it beeped.
std::pair<std::string, bool> Leave(PageModel& page, const char* control, std::string text) {
  const bool corrected = page.EnterText(control, text);
  return {text, corrected};
}

// Every byte that differs between two images: offset and new value.
std::vector<std::pair<int, int>> Changes(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  std::vector<std::pair<int, int>> d;
  for (std::size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i]) d.emplace_back(static_cast<int>(i), after[i]);
  return d;
}

using Changed = std::vector<std::pair<int, int>>;

TEST_F(PagesTest, LoopsOfDifferentTypesStoreOnlyTheControlThatWasSet) {
  Loaded(5, kTypeVela, 101);
  auto& im = Image(5);
  // Loop 2 (row 1): type 0, relay 1, dependence A, auto reset off. Loop 5 (row 4): type 5,
  // relay 1, dependence B, auto reset off, other times.
  im[217 + 1] = 0 | 0x08;
  im[217 + 4] = 5 | 0x08;
  im[309 + 1] = 0x01;
  im[309 + 4] = 0x40;
  im[237 + 1] = 30;
  im[237 + 4] = 200;
  const std::vector<uint8_t> before = im;

  PageModel& page = Open(5, "Shs", {1, 4});
  EXPECT_EQ(page.Caption(), "Шлейфов - 2");
  EXPECT_FALSE(page["TipShs"].value.determinate());
  EXPECT_FALSE(page["VerificationShs"].value.determinate());
  EXPECT_FALSE(page["DepedenceBShs"].value.determinate());
  EXPECT_EQ(page["UprRele1"].value, MultiValue::Of(1));
  EXPECT_EQ(page["UprRele2"].value, MultiValue::Of(0));
  EXPECT_EQ(page["AutoPer"].value, MultiValue::Of(0));
  EXPECT_EQ(page["TimePogShs"].Text(), "");
  // No type shown: the six time controls and both dependence boxes are hidden.
  for (const char* c : {"TimePogShs", "TimeCancelledShs", "VerificationShs", "DepedenceBShs"})
    EXPECT_FALSE(page[c].visible) << c;

  page.SetCheck("AutoPer", MultiValue::Of(1));
  ASSERT_TRUE(Store(5, "Shs"));
  EXPECT_EQ(Changes(before, im), (Changed{{309 + 1, 0x09}, {309 + 4, 0x48}}));

  // The rows show the stored flags again, in the list's column order.
  const ListContent list = Group(5, kGroupLoops);
  EXPECT_EQ(list.rows[4].subItems[0], "5");
  EXPECT_EQ(list.rows[4].subItems[13], "1");  // automatic reset
}

TEST_F(PagesTest, LoopTimeRangesFollowTheType) {
  Loaded(5, kTypeVela, 101);
  auto& im = Image(5);
  im[217 + 0] = 0;
  im[309 + 0] = 0x01;  // dependence A on: the times are shown
  im[217 + 1] = 5;

  PageModel& a = Open(5, "Shs", {0});
  EXPECT_EQ(a.Caption(), "Шлейф - №1");
  EXPECT_TRUE(a["TimePogShs"].visible);
  EXPECT_EQ(Leave(a, "TimePogShs", "70"), std::make_pair(std::string("60"), true));
  EXPECT_EQ(Leave(a, "TimeCancelledShs", "1"), std::make_pair(std::string("2"), true));
  EXPECT_EQ(Leave(a, "TimeCancelledShs", "30"), std::make_pair(std::string("30"), false));
  EXPECT_EQ(Leave(a, "TimePogShs", ""), std::make_pair(std::string(""), false));
  EXPECT_FALSE(a["TimePogShs"].value.determinate());
  EXPECT_EQ(a["TimePogShs"].caption, "15 - Время зависимости ШС\n       типа \"А\" (сек.):");

  PageModel& b = Open(5, "Shs", {1});
  EXPECT_EQ(Leave(b, "TimePogShs", "300"), std::make_pair(std::string("255"), true));
  EXPECT_EQ(Leave(b, "TimePogShs", "255"), std::make_pair(std::string("255"), false));
  EXPECT_EQ(b["VerificationShs"].caption, "02 - Дискретный вход:");
  EXPECT_EQ(b["DepedenceBShs"].caption, "03 - Инверсия входа:");
  EXPECT_TRUE(b["VerificationShs"].visible);
}

TEST_F(PagesTest, PickingALoopTypeLoadsItsDefaults) {
  Loaded(5, kTypeVela, 101);
  PageModel& page = Open(5, "Shs", {0, 1});
  page.Pick("TipShs", 0);
  EXPECT_EQ(page["VerificationShs"].value, MultiValue::Of(1));
  EXPECT_EQ(page["DepedenceBShs"].value, MultiValue::Of(1));
  EXPECT_EQ(page["TimePogShs"].Text(), "50");
  EXPECT_EQ(page["TimeCancelledShs"].Text(), "5");
  EXPECT_TRUE(page["TimePogShs"].visible);
  page.SetCheck("VerificationShs", MultiValue::Of(0));
  EXPECT_FALSE(page["TimePogShs"].visible);
  EXPECT_FALSE(page["TimeCancelledShs"].visible);

  page.Pick("TipShs", 3);  // code 4: technological with supervision
  EXPECT_EQ(page["TimePogShs"].Text(), "0");
  EXPECT_TRUE(page["TimePogShs"].visible);
  EXPECT_FALSE(page["VerificationShs"].visible);
  ASSERT_TRUE(Store(5, "Shs"));
  EXPECT_EQ(Image(5)[217 + 0] & 7, 4);
  EXPECT_EQ(Image(5)[217 + 1] & 7, 4);
}

TEST_F(PagesTest, TwentyLoopDevicePageStoresOnlyWhenLoaded) {
  ModuleEntry& e = Loaded(5, kTypeVela, 101);
  DeviceWindowModel w(*DeviceWindow(kTypeVela, 101), *WindowFields(*DeviceWindow(kTypeVela, 101)));
  ASSERT_TRUE(w.FillModule(fb.bus, 5));
  PageModel& m = *w.Page(kModulePage);
  std::string reset = "10", wait = "15";
  m.EnterText("TimeResetShs", reset);
  m.EnterText("TimeWaitShs", wait);
  m.Pick("UartTune", 2);
  EXPECT_TRUE(w.Store(fb.bus, 5, kModulePage).Ok());
  EXPECT_EQ(Image(5)[429], 10);
  EXPECT_EQ(Image(5)[430], 15);
  EXPECT_EQ(Image(5)[431], 2);
  // More than a minute together is refused with the focus on the analysis delay.
  m["TimeResetShs"].value = MultiValue::Of(50);
  EXPECT_STREQ(w.Store(fb.bus, 5, kModulePage).focus, "TimeWaitShs");
  // No UART mode chosen stores none (not 255).
  m.Pick("UartTune", -1);
  m["TimeResetShs"].value = MultiValue::Of(3);
  EXPECT_TRUE(w.Store(fb.bus, 5, kModulePage).Ok());
  EXPECT_EQ(Image(5)[431], 2);

  e.ConfigLoaded = 0;
  EXPECT_FALSE(w.FillModule(fb.bus, 5));
  EXPECT_FALSE(w.Store(fb.bus, 5, kModulePage).Ok());

  // The relay module 1.00 has only the address and the clock; a panel shows its settings when
  // its image exists.
  Loaded(6, kTypeDena, 100);
  DeviceWindowModel dena(*DeviceWindow(kTypeDena, 100), *WindowFields(*DeviceWindow(kTypeDena, 100)));
  EXPECT_FALSE(dena.FillModule(fb.bus, 6));
  ModuleEntry& panel = Loaded(8, kTypeGira, 104);
  panel.ConfigLoaded = 0;
  DeviceWindowModel gira(*DeviceWindow(kTypeGira, 104), *WindowFields(*DeviceWindow(kTypeGira, 104)));
  EXPECT_TRUE(gira.FillModule(fb.bus, 8));
  EXPECT_EQ(gira.Page(kModulePage)->operator[]("TimeSign").Text(), "255");
}

TEST_F(PagesTest, RelaysWithEqualProgramsAndDifferentTimes) {
  Loaded(7, kTypeDena, 101);
  auto& im = Image(7);
  im[15 + 1] = 9;
  im[15 + 4] = 9;
  im[21 + 1] = 20;
  im[21 + 4] = 40;
  const std::vector<uint8_t> before = im;

  PageModel& page = Open(7, "Rele", {1, 4});
  EXPECT_EQ(page.Caption(), "Реле - 2");
  EXPECT_EQ(page["SostStart"].value, MultiValue::Of(2));  // "9 - Лампа"
  EXPECT_EQ(page["TimeUprRele"].Text(), "");
  page.Pick("SostStart", 3);
  ASSERT_TRUE(Store(7, "Rele"));
  EXPECT_EQ(Changes(before, im), (Changed{{15 + 1, 10}, {15 + 4, 10}}));

  PageModel& one = Open(7, "Rele", {2});
  EXPECT_EQ(one.Caption(), "Реле - №3");
}

TEST_F(PagesTest, AProgramCodeTheTableLacksIsNeverStoredOver) {
  Loaded(7, kTypeDena, 101);
  auto& im = Image(7);
  im[15 + 0] = 0;  // a switch-off of version 1.00 converted unchanged
  const std::vector<uint8_t> before = im;
  PageModel& page = Open(7, "Rele", {0});
  EXPECT_FALSE(page["SostStart"].value.determinate());
  ASSERT_TRUE(Store(7, "Rele"));
  EXPECT_TRUE(Changes(before, im).empty());
}

TEST_F(PagesTest, IndicatorsOfDifferentTypesKeepTheirTypes) {
  Loaded(9, kTypeGira, 104, 1);
  // Panel 1 rows 0 and 1 are indicators 60 and 61.
  SetGira104Type(Image(9).data(), 60, 3);
  SetGira104Type(Image(9).data(), 61, 5);
  const std::vector<uint8_t> before = Image(9);
  PageModel& page = Open(9, "Ind", {0, 1}, Gira1PanelBase(1));
  EXPECT_EQ(page.Caption(), "Индикаторов - 2");
  EXPECT_FALSE(page["Tip"].value.determinate());
  EXPECT_FALSE(page["Zona"].value.determinate());  // zones 61 and 62
  std::string zone = "1234";
  EXPECT_TRUE(page.EnterText("Zona", zone));
  EXPECT_EQ(zone, "999");
  ASSERT_TRUE(Store(9, "Ind"));
  EXPECT_EQ(Gira104Zone(Image(9).data(), 60), 999);
  EXPECT_EQ(Gira104Zone(Image(9).data(), 61), 999);
  EXPECT_EQ(Gira104Type(Image(9).data(), 60), 3);
  EXPECT_EQ(Gira104Type(Image(9).data(), 61), 5);
  EXPECT_EQ(Changes(before, Image(9)).size(), 4u);

  // Version 1.00 keeps the type of odd indicators in the high nibble.
  Loaded(10, kTypeGira, 100, 1);
  PageModel& nibble = Open(10, "Ind", {1}, Gira1PanelBase(1));
  nibble.Pick("Tip", 7);
  ASSERT_TRUE(Store(10, "Ind"));
  EXPECT_EQ(Image(10)[534], 0x71);
}

TEST_F(PagesTest, SecondGenerationIndicationGrid) {
  Loaded(20, kTypeSira, 200, 1);
  uint8_t* im = Image(20).data();
  SetGira200Type(im, 4, 2);
  SetGira200Type(im, 5, 2);
  SetGira200Indication(im, 5, 0x6825);  // red on in the state restored
  PageModel& page = Open(20, "Ind", {0, 1}, Gira2PanelBase(1));
  EXPECT_EQ(page["Tip"].value, MultiValue::Of(2));
  EXPECT_TRUE(page["R0"].visible);
  EXPECT_FALSE(page["R0"].value.determinate());
  EXPECT_EQ(page["G0"].value, MultiValue::Of(1));
  EXPECT_EQ(page["R1"].value, MultiValue::Of(1));
  EXPECT_EQ(page["R0"].caption, "Восстановлен:");
  EXPECT_EQ(page["Y0"].caption, "");

  page.SetCheck("B2", MultiValue::Of(0));
  page.Pick("Tip", 1);  // hides the grid and keeps the bits it shows
  EXPECT_FALSE(page["R0"].visible);
  ASSERT_TRUE(Store(20, "Ind"));
  EXPECT_EQ(Gira200Type(im, 4), 1);
  EXPECT_EQ(Gira200Indication(im, 4), 0x6824 & ~(1 << 14));
  EXPECT_EQ(Gira200Indication(im, 5), 0x6825 & ~(1 << 14));

  const ListContent list = Group(20, kGroupPanel, 1);
  EXPECT_EQ(list.rows[1].subItems[1], "1");
  EXPECT_EQ(list.rows[1].subItems[2], "10100 ");
}

TEST_F(PagesTest, SecondGenerationInputsFollowTheirGrouping) {
  Loaded(20, kTypeSira, 200);
  // Inputs 0 to 3 are grouped by default: input 1 (a stop button) has no settings of its own.
  PageModel& stop = Open(20, "Shs", {1});
  EXPECT_FALSE(stop["InversButt"].visible);
  EXPECT_FALSE(stop["TimeOnButt"].visible);
  EXPECT_FALSE(stop["GroupButt"].visible);

  PageModel& start = Open(20, "Shs", {1, 0});  // the last selected decides
  EXPECT_TRUE(start["GroupButt"].visible);
  EXPECT_TRUE(start["InversButt"].visible);

  PageModel& access = Open(20, "Shs", {10});
  EXPECT_TRUE(access["GroupButt"].visible);
  EXPECT_EQ(access["GroupButt"].caption, "02 - ШС-1..ШС-8 если уровень доступа 2:");
  EXPECT_EQ(Leave(access, "TimeOnButt", "7"), std::make_pair(std::string("5"), true));
  ASSERT_TRUE(Store(20, "Shs"));
  EXPECT_EQ(Gira200InputByte(Image(20).data(), 10, 0), 5);
}

TEST_F(PagesTest, CabinetInputsFiltersAndTimers) {
  Loaded(30, kTypeRValve, 100);
  auto& im = Image(30);
  im[0] = 0x02;  // inputs 1 to 3: inversion differs, filters differ
  im[1] = 0x00;
  im[2] = 0x03;
  im[40] = 10;
  im[41] = 11;
  im[42] = 10;
  const std::vector<uint8_t> before = im;

  PageModel& in = Open(30, "Input", {0, 1, 2});
  EXPECT_EQ(in.Caption(), "Шлейфов - 3");
  EXPECT_FALSE(in["InputInvers"].value.determinate());
  EXPECT_EQ(in["TimeFiltr"].Text(), "");
  in.SetCheck("InputEvent", MultiValue::Of(1));
  ASSERT_TRUE(Store(30, "Input"));
  EXPECT_EQ(Changes(before, im), (Changed{{0, 0x03}, {1, 0x01}}));

  PageModel& states = Open(30, "Logic", {0});
  EXPECT_EQ(states.Caption(), "Шлейф - №21");

  PageModel& t = Open(30, "Time", {0});
  EXPECT_EQ(Leave(t, "FiltrKM1", "1237"), std::make_pair(std::string("1237"), false));
  EXPECT_EQ(Leave(t, "TimeOpen", "300"), std::make_pair(std::string("255"), true));
  ASSERT_TRUE(Store(30, "Time"));
  EXPECT_EQ(im[75], 247);
  EXPECT_EQ(im[80], 255);
  EXPECT_EQ(Group(30, kGroupTimers).rows[0].subItems[4], "1235");

  // The pump's filter times move in 50 ms.
  Loaded(31, kTypeRPump, 100);
  PageModel& pump = Open(31, "Input", {4});
  EXPECT_EQ(pump["TimeFiltr"].step(), 50);
  EXPECT_EQ(Leave(pump, "TimeFiltr", "2500"), std::make_pair(std::string("2000"), true));
  ASSERT_TRUE(Store(31, "Input"));
  EXPECT_EQ(Image(31)[60 + 4], 40);
}

TEST_F(PagesTest, FourLineModulePages) {
  Loaded(12, kTypeKima, 100);
  PageModel& c = Open(12, "Shs", {0});
  EXPECT_FALSE(c["UprRele1"].visible);  // an absent component
  c.Pick("TipShs", 1);
  EXPECT_EQ(c["AutoPer"].value, MultiValue::Of(1));
  EXPECT_EQ(c["VerificationShs"].value, MultiValue::Of(0));
  EXPECT_EQ(c["TimePogShs"].Text(), "50");
  EXPECT_FALSE(c["TimePogShs"].visible);
  c.SetCheck("VerificationShs", MultiValue::Of(1));
  EXPECT_TRUE(c["TimePogShs"].visible);
  EXPECT_EQ(c["TimePogShs"].range().maximum, 60);
  EXPECT_EQ(c["TimeCancelledShs"].range().minimum, 2);

  PageModel& r = Open(12, "Rele", {0});
  r.SetCheck("Line", MultiValue::Of(1));
  r.SetCheck("Supply", MultiValue::Of(0));
  Image(12)[393] = 0x01;
  ASSERT_TRUE(Store(12, "Rele"));
  EXPECT_EQ(Image(12)[393], 0x02);
  const ListContent relay = Group(12, kGroupOutputs);
  EXPECT_EQ(relay.rows[0].subItems[2], "1");
  EXPECT_EQ(relay.rows[0].subItems[3], "0");

  EXPECT_EQ(Open(12, "Logic", {2}).Caption(), "Шлейф - №131");
}

// Apply with no edit: a hidden field, or one whose type does not use it, keeps what was loaded,
// and so does a loaded value outside a range the person never touched. A picked type's defaults
// and a value typed out of range are stored as the window shows them.
TEST_F(PagesTest, OnlyWhatThePersonSetIsStored) {
  Loaded(12, kTypeKima, 100);
  auto& im = Image(12);
  im[3 + 0] = 3;     // an addressable expander, its time 2 at 0 (below 2 to 30)
  im[263 + 0] = 0;
  im[3 + 1] = 0;     // an absent component with time 2 at 1
  im[263 + 1] = 1;
  im[3 + 2] = 1;     // a fire detector with dependence, its times out of range
  im[524 + 2] = 0x01;
  im[135 + 2] = 200;
  im[263 + 2] = 40;
  const std::vector<uint8_t> before = im;

  for (const std::vector<int>& rows : {std::vector<int>{0}, {1}, {2}, {0, 1}, {0, 1, 2}}) {
    PageModel& c = Open(12, "Shs", rows);
    // The window takes every field's text when Apply is pressed: unchanged texts change nothing.
    for (const char* name : {"TimeZadRele1", "TimePogShs", "TimeCancelledShs"}) {
      std::string text = c[name].Text();
      EXPECT_FALSE(c.EnterText(name, text)) << name;
      EXPECT_EQ(text, c[name].Text()) << name;
    }
    ASSERT_TRUE(Store(12, "Shs"));
    EXPECT_EQ(Changes(before, im), Changed{}) << rows.size() << " rows from " << rows.front();
  }

  PageModel& d = Open(12, "Shs", {2});
  EXPECT_TRUE(d["TimePogShs"].visible);
  EXPECT_EQ(Leave(d, "TimePogShs", "201"), std::make_pair(std::string("60"), true));
  ASSERT_TRUE(Store(12, "Shs"));
  EXPECT_EQ(Changes(before, im), (Changed{{135 + 2, 60}}));

  // Picking type 2 for the expander loads the defaults of its type, hidden fields included.
  PageModel& e = Open(12, "Shs", {0});
  e.Pick("TipShs", 2);
  ASSERT_TRUE(Store(12, "Shs"));
  EXPECT_EQ(Changes(before, im), (Changed{{3 + 0, 2}, {135 + 2, 60}, {524 + 0, 0x08}}));
}

TEST_F(PagesTest, WhichPageAnElementRowOpens) {
  Loaded(1, kTypeVela, 100);
  Loaded(2, kTypeKima, 100);
  Loaded(3, kTypeRPump, 100);
  Loaded(4, kTypeSira, 200, 2);
  Loaded(6, kTypeGira, 102 - 2, 2);
  struct Case {
    uint8_t address;
    int group;
    int panel;
    View view;
    int code;
    const char* window;  // null: nothing opens
    const char* page;
    int first;
  };
  const Case cases[] = {
      {1, kGroupLoops, -1, View::ShsVELA, kRowLoop, "TW_VELAv100", "Shs", 0},
      {1, kGroupOutputs, -1, View::Rele, kRowRelay, "TW_VELAv100", "Rele", 0},
      {2, kGroupStates, -1, View::LogicKIMA, kRowInput, "TW_KIMAv100", "Logic", 0},
      {3, kGroupInputs, -1, View::Input, kRowInput, "TW_RPump", "Input", 0},
      {3, kGroupStates, -1, View::Logic, kRowInput, "TW_RPump", "Logic", 0},
      {3, kGroupTimers, -1, View::Timer, kRowTimer, "TW_RPump", "Time", 0},
      {4, kGroupPanel, 2, View::GIRA, kRowIndicator, "TW_GIRAv200", "Ind", 64},
      {4, kGroupLoops, -1, View::ShsVELA, kRowLoop, "TW_GIRAv200", "Shs", 0},
      {6, kGroupPanel, 1, View::GIRA, kRowIndicator, "TW_GIRAv100", "Ind", 60},
      {6, kGroupPanel, 4, View::GIRA, kRowIndicator, nullptr, "", 0},  // beyond the generation
      {6, 0, -1, View::GIRA, kRowIndicator, nullptr, "", 0},             // not under a panel node
      {3, kGroupInputs, -1, View::Input, kRowRelay, nullptr, "", 0},       // a pump has no relays
  };
  for (const Case& c : cases) {
    ListRow row;
    row.data = c.code;
    const PropertyTarget t = ElementPropertyTarget(
        fb.bus, ListSelection{true, c.address, c.group, c.panel}, row, {0}, c.view);
    SCOPED_TRACE(std::to_string(c.address) + " " + c.page);
    if (!c.window) {
      EXPECT_EQ(t, PropertyTarget{});
      continue;
    }
    ASSERT_NE(t.form, nullptr);
    EXPECT_STREQ(t.form->name, c.window);
    EXPECT_EQ(t.page, c.page);
    EXPECT_EQ(t.firstRecord, c.first);
    EXPECT_EQ(t.view, c.view);
  }
  EXPECT_EQ(DeviceWindow(kTypeGira, 103), DeviceWindow(kTypeGira, 100));
  EXPECT_EQ(DeviceWindow(kTypeCentral, 100), nullptr);
}

// Every control of every page of every device window, in both editions and for every firmware
// version a device type has, names a field of its page's group that it can show and store (a
// bit control a bit its field has); building the window's model takes every control.
TEST(WindowForms, EveryControlOfEveryDeviceWindowResolves) {
  std::set<const WindowForm*> opened;
  for (Edition edition : {Edition::V2010, Edition::V1052}) {
    const EditionScope scope(edition);
    for (const FamilyDescriptor* family : Families())
      for (const TypeDescriptor& type : family->types)
        for (const auto& layout : family->layouts)
          for (uint8_t version : layout.versions) {
            const WindowForm* form = DeviceWindow(type.type, version);
            const std::string where = EditionVersion(edition) + std::string(" type ") +
                                      std::to_string(type.type) + " v" + std::to_string(version);
            if (type.type == kTypeCentral) {
              EXPECT_EQ(form, nullptr) << where;
              continue;
            }
            ASSERT_NE(form, nullptr) << where;
            opened.insert(form);
            const FieldTable* table = WindowFields(*form);
            ASSERT_NE(table, nullptr) << where << " " << form->name;
            for (const PageForm* page : form->pages)
              EXPECT_EQ(FormFaults(*page, *table), std::vector<std::string>{}) << where << " " << form->name;
            DeviceWindowModel model(*form, *table);
            for (std::size_t p = 0; p < form->pages.size(); ++p)
              EXPECT_EQ(model.pages()[p].controls().size(), form->pages[p]->controls.size()) << where;
          }
  }
  // No window is declared that no device opens.
  for (const WindowForm* form : DeviceWindows()) EXPECT_TRUE(opened.count(form)) << form->name;
}

// A small field table and one-control forms over it: what a form may name, what it may not, and
// the range a numeric control gets.
constexpr CodeRow kFormCodes[] = {{"zero", 0, kNoIcon}, {"four", 4, kNoIcon}};
constexpr const char* kFormNames[] = {"first"};
constexpr Field kFormFields[] = {
    ByteAt("plain", "Plain", 0),
    ByteAt("bits", "Bits", 1, 0, 0x06),
    ByteAt("coded", "Coded", 2).Values(kFormCodes),
    ByteAt("limited", "Limited", 3).Range(2, 50),
    ByteAt("units", "Units", 4, 0, 0x3F).Scaled(5),
    NameOf("name", "Name", kFormNames),
};
constexpr FieldGroup kFormGroups[] = {{.key = "g", .fields = kFormFields}};
constexpr FieldTable kFormTable{kFormGroups};

TEST(WindowForms, ControlsBindOnlyToFieldsTheyCanShow) {
  struct Case {
    ControlForm control;
    const char* fault;  // part of the one fault expected; null: none
    FieldRange range;   // Number without a fault: the range it gets
  };
  const Case cases[] = {
      {NumberOf("N", "plain"), nullptr, {0, 255}},
      {NumberOf("N", "limited"), nullptr, {2, 50}},
      {NumberOf("N", "units"), nullptr, {0, 315}},  // shown in units of 5
      {NumberOf("N", "limited").Within({10, 40}), nullptr, {10, 40}},
      {NumberOf("N", "limited").Within({0, 40}), "does not fit", {}},
      {NumberOf("N", "plain").Within({0, 300}), "does not fit", {}},
      {NumberOf("N", "plian"), "no field g.plian", {}},
      {{.name = "N", .kind = ControlKind::Number, .field = "plain", .group = "other"}, "no group other", {}},
      {NumberOf("N", "name"), "not a stored number", {}},
      {CheckOf("C", "bits", nullptr, 1), nullptr, {}},
      {CheckOf("C", "bits", nullptr, 2), "has no bit 2", {}},
      {ComboOf("K", "coded"), nullptr, {}},
      {ComboOf("K", "plain"), "has no codes", {}},
  };
  for (const Case& c : cases) {
    const ControlForm controls[] = {c.control};
    const PageForm form{.name = "P", .group = "g", .controls = controls};
    const std::vector<std::string> faults = FormFaults(form, kFormTable);
    SCOPED_TRACE(std::string(c.control.field) + " " + (c.fault ? c.fault : "resolves"));
    if (c.fault) {
      ASSERT_EQ(faults.size(), 1u);
      EXPECT_NE(faults.front().find(c.fault), std::string::npos) << faults.front();
      EXPECT_THROW((void)PageModel(form, kFormTable), std::logic_error);
      continue;
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
    const PageModel page(form, kFormTable);
    ASSERT_EQ(page.controls().size(), 1u);
    if (c.control.kind == ControlKind::Number) {
      EXPECT_EQ(page.controls().front().range().minimum, c.range.minimum);
      EXPECT_EQ(page.controls().front().range().maximum, c.range.maximum);
    }
  }

  // Two controls of one name: the rules and the window could reach only the first.
  const ControlForm twice[] = {NumberOf("N", "plain"), CheckOf("N", "bits", nullptr, 0)};
  const PageForm form{.name = "P", .group = "g", .controls = twice};
  EXPECT_EQ(FormFaults(form, kFormTable), std::vector<std::string>{"P.N: named twice"});
}

// A combo tells the code of the row it shows, not the row; a handle reaches only its own page.
TEST(WindowForms, CombosShowCodesAndHandlesStayOnTheirPage) {
  static constexpr ControlForm kControls[] = {ComboOf("K", "coded"), NumberOf("N", "plain")};
  static constexpr ControlForm kOther[] = {NumberOf("N", "plain")};
  constexpr ControlHandle kCombo = HandleOf(kControls, "K");
  const PageForm form{.name = "P", .group = "g", .controls = kControls};
  PageModel page(form, kFormTable);
  page.Pick("K", 1);
  EXPECT_EQ(page[kCombo].code(), 4);
  page.Pick("K", -1);
  EXPECT_EQ(page[kCombo].code(), -1);
  EXPECT_THROW((void)page[HandleOf(kOther, "N")], std::out_of_range);
}

}  // namespace
}  // namespace vestrel::lists::test
