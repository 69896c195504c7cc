// Element lists of the modules: columns, row counts, captions, icons and the byte or bit each
// sub-item shows.
#include <gtest/gtest.h>

#include "bus/nodes.h"
#include "devices/panel/panel_image.h"
#include "lists/lists_fixture.h"

namespace vestrel::lists::test {
namespace {

using Strings = std::vector<std::string>;

// Builds header captions: the first one is padded with a space on each side, then " 01 " up to the
// count minus one. For example, count 14 gives the first caption plus " 01 " … " 13 ".
Strings NumberedColumns(const std::string& first, int count) {
  Strings c{" " + first + " "};
  for (int n = 1; n < count; ++n) c.push_back((n < 10 ? " 0" : " ") + std::to_string(n) + " ");
  return c;
}

// In this layout the loop byte at i holds the type in its low three bits and relays 1–5 in bits
// 0x08–0x80. Relay delays are at 112 + 20·(relay − 1) + i, the flags at 92 + i, and the last value
// at 20 + i.
TEST_F(ListsTest, TwentyLoopModule100Loops) {
  Loaded(2, 1, 100);
  auto& im = Image(2);
  // Loop 4 (i = 3): type 5 with relays 1 and 3; loop 7 (i = 6): type 3, not in the table.
  im[3] = 5 | 0x08 | 0x20;
  im[112 + 3] = 11;  // relay 1 delay
  im[192 + 3] = 15;  // relay 5 delay
  // Bit 0x08 of the flag byte is the automatic reset. It shows as the twelfth cell.
  im[92 + 3] = 0x08;
  im[20 + 3] = 33;
  im[6] = 3 | 0x80;
  im[92 + 6] = 0xF7;  // every flag but automatic reset
  im[20 + 6] = 44;

  // Fourteen columns: the name, then thirteen sub-items. These are the type, the five relay bits,
  // the five relay delays, the reset flag and the value from byte 20 + i.
  const ListContent c = Group(2, kGroupLoops);
  EXPECT_EQ(Captions(c.columns), NumberedColumns("Шлейф", 14));
  ASSERT_EQ(c.rows.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(c.rows[i].data, kRowLoop);
    EXPECT_EQ(c.rows[i].subItems.size(), 13u);
  }
  EXPECT_EQ(c.rows[0].caption, "Шлейф №01");
  EXPECT_EQ(c.rows[19].caption, "Шлейф №20");
  EXPECT_EQ(c.rows[3].icon, 41);
  // 5 | 0x08 | 0x20 = 0x2D gives type 5 with relay cells 1 and 3 set, delay 11 in the first delay
  // cell and delay 15 in the fifth.
  EXPECT_EQ(c.rows[3].subItems,
            (Strings{"5", "1", "0", "1", "0", "0", "11", "0", "0", "0", "15", "1", "33"}));
  // A type code without an entry in the loop type table: no icon, every value still listed.
  EXPECT_EQ(c.rows[6].icon, kNoIcon);
  EXPECT_EQ(c.rows[6].subItems,
            (Strings{"3", "0", "0", "0", "0", "1", "0", "0", "0", "0", "0", "0", "44"}));
  // The icons of the table's codes.
  for (auto [code, icon] : {std::pair{0, 6}, {1, 39}, {2, 40}, {5, 41}, {4, -1}, {7, -1}}) {
    im[10] = static_cast<uint8_t>(code);
    EXPECT_EQ(Group(2, kGroupLoops).rows[10].icon, icon) << "code " << code;
  }
}

// In this layout the type and relay bits are at 217 + i. Byte 309 + i holds dependence A (0x01),
// automatic reset (0x08) and dependence B (0x40). The delays are at 329 + 20·(relay − 1) + i, and
// two values are at 237 + i and 257 + i.
TEST_F(ListsTest, TwentyLoopModule101Loops) {
  Loaded(2, 1, 101);
  auto& im = Image(2);
  im[217 + 0] = 4 | 0x10 | 0x80;  // loop 1: type 4, relays 2 and 5
  im[309 + 0] = 0x01 | 0x08;      // dependence "A", automatic reset
  im[329 + 0] = 1;                // relay delays 1 to 5
  im[349 + 0] = 2;
  im[369 + 0] = 3;
  im[389 + 0] = 4;
  im[409 + 0] = 5;
  im[237 + 0] = 60;
  im[257 + 0] = 30;
  im[217 + 19] = 6;    // loop 20: code 6 has no icon
  im[309 + 19] = 0x40;  // dependence "B"

  const ListContent c = Group(2, kGroupLoops);
  EXPECT_EQ(Captions(c.columns), NumberedColumns("Шлейф", 17));
  ASSERT_EQ(c.rows.size(), 20u);
  EXPECT_EQ(c.rows[0].icon, 41);
  // Cells in order: type, dependence A, dependence B, relays 1–5, delays 1–5, reset, then the
  // values from 237 and 257. That makes sixteen cells.
  EXPECT_EQ(c.rows[0].subItems, (Strings{"4", "1", "0", "0", "1", "0", "0", "1", "1", "2", "3",
                                         "4", "5", "1", "60", "30"}));
  EXPECT_EQ(c.rows[19].icon, kNoIcon);
  EXPECT_EQ(c.rows[19].subItems.size(), 16u);
  EXPECT_EQ(c.rows[19].subItems[0], "6");
  EXPECT_EQ(c.rows[19].subItems[2], "1");
  // This table differs from the other layout: codes 4 and 5 share icon 41, and code 3 has none.
  for (auto [code, icon] : {std::pair{0, 6}, {1, 39}, {2, 40}, {4, 41}, {5, 41}, {3, -1}}) {
    im[217 + 5] = static_cast<uint8_t>(code);
    EXPECT_EQ(Group(2, kGroupLoops).rows[5].icon, icon) << "code " << code;
  }
}

// The mode byte at 395 selects how many lines of 32 loops are listed. Mode 0 gives 128 loops, 1
// gives 96, and 2 or 7 give 64.
TEST_F(ListsTest, FourLineModuleListsTheLinesItsModeUses) {
  Loaded(4, 4, 100);
  auto& im = Image(4);
  struct Case {
    uint8_t mode;
    std::size_t rows;
  };
  for (Case k : {Case{0, 128}, {1, 96}, {2, 64}, {7, 64}}) {
    im[395] = k.mode;
    const ListContent c = Group(4, kGroupLoops);
    EXPECT_EQ(c.rows.size(), k.rows) << "mode " << int{k.mode};
    EXPECT_EQ(c.rows.front().caption, "Шлейф №001(1-01)");
    EXPECT_EQ(c.rows.back().caption, k.rows == 128 ? "Шлейф №128(4-32)"
                                     : k.rows == 96 ? "Шлейф №096(3-32)"
                                                    : "Шлейф №064(2-32)");
  }
  im[395] = 0;
  const ListContent all = Group(4, kGroupLoops);
  EXPECT_EQ(all.rows[32].caption, "Шлейф №033(2-01)");
  EXPECT_EQ(all.rows[95].caption, "Шлейф №096(3-32)");
  EXPECT_EQ(all.rows[96].caption, "Шлейф №097(4-01)");
  EXPECT_EQ(Captions(all.columns), NumberedColumns("Шлейф", 8));

  // Component 41 (i = 40): manual call point controlling the relay, flags, delay, times.
  im[3 + 40] = 2 | 0x10;
  // Flag bits 0x01 and 0x08 each show as "1". The 0x10 bit of the type byte shows as the relay
  // cell.
  im[524 + 40] = 0x09;
  im[652 + 40] = 77;
  im[135 + 40] = 12;
  im[263 + 40] = 20;
  // The last component type has seven cells even though code 9 has no icon.
  im[3 + 41] = 9;  // no such component type
  const ListContent c = Group(4, kGroupLoops);
  EXPECT_EQ(c.rows[40].icon, 69);
  EXPECT_EQ(c.rows[40].data, kRowLoop);
  EXPECT_EQ(c.rows[40].subItems, (Strings{"2", "1", "1", "77", "1", "12", "20"}));
  EXPECT_EQ(c.rows[41].icon, kNoIcon);
  EXPECT_EQ(c.rows[41].subItems.size(), 7u);
  // Component icon table for this module: code 2 (checked above) gives 69, and codes 0, 1, 3 and 4
  // give the icons listed here.
  for (auto [code, icon] : {std::pair{0, 70}, {1, 6}, {3, 71}, {4, 41}}) {
    im[3 + 0] = static_cast<uint8_t>(code);
    EXPECT_EQ(Group(4, kGroupLoops).rows[0].icon, icon) << "code " << code;
  }
}

// Each of the twelve inputs uses the byte pair at 2616 + 2·i. In the first byte, bit 7 is
// inversion, bit 6 is grouping and the rest is the violation time. The second byte holds the
// recovery time.
TEST_F(ListsTest, SecondGenerationPanelInputs) {
  Loaded(6, 5, 200, 1);
  auto& im = Image(6);
  im[2616 + 2 * 3] = 0xC0 | 21;     // input 4: inversion, grouping, violation time 21
  im[2617 + 2 * 3] = 0x80 | 63;     // recovery time 63 (bit 7 is not part of it)
  const ListContent c = Group(6, kGroupLoops);
  EXPECT_EQ(c.view, View::ShsVELA);
  EXPECT_EQ(Captions(c.columns), NumberedColumns("Шлейф", 5));
  ASSERT_EQ(c.rows.size(), 12u);
  EXPECT_EQ(c.rows[0].caption, "ШС-01 Кнопка 1.1 ПУСК");
  EXPECT_EQ(c.rows[11].caption, "ШС-12 Кн. Сброс тревог");
  EXPECT_EQ(c.rows[3].icon, 41);
  EXPECT_EQ(c.rows[3].data, kRowLoop);
  EXPECT_EQ(c.rows[3].subItems, (Strings{"1", "1", "21", "63"}));
}

// Each module type lists its relays with program and time bytes at bases that depend on the
// layout. Type 1 has five relays, type 3 has six and type 4 has one. Type 4 adds five flag cells
// built from byte 393.
TEST_F(ListsTest, RelayOutputsOfEachModule) {
  Loaded(2, 1, 100);
  Loaded(12, 1, 101);
  Loaded(3, 3, 100);
  Loaded(13, 3, 101);
  Loaded(4, 4, 100);
  Image(2)[60 + 4] = 8;
  Image(2)[67 + 4] = 90;
  Image(12)[277 + 0] = 25;
  Image(12)[284 + 0] = 120;
  Image(3)[5] = 9;
  Image(3)[6 + 5] = 200;
  Image(13)[15 + 2] = 10;
  Image(13)[21 + 2] = 3;
  Image(4)[391] = 13;
  Image(4)[392] = 45;
  Image(4)[393] = 0x16;  // bits 1, 2, 4

  struct Case {
    uint8_t address;
    std::size_t rows, row;
    Strings values;
  };
  const Case cases[] = {{2, 5, 4, {"8", "90"}},
                        {12, 5, 0, {"25", "120"}},
                        {3, 6, 5, {"9", "200"}},
                        {13, 6, 2, {"10", "3"}},
                        {4, 1, 0, {"13", "45", "1", "0", "1", "0", "1"}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(int{k.address});
    const ListContent c = Group(k.address, kGroupOutputs);
    ASSERT_EQ(c.rows.size(), k.rows);
    EXPECT_EQ(c.rows[k.row].subItems, k.values);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      // The caption is built as "Реле №0" plus the relay number, which keeps two digits only while
      // there are at most nine relays.
      EXPECT_EQ(c.rows[i].caption, "Реле №0" + std::to_string(i + 1));
      EXPECT_EQ(c.rows[i].icon, 7);
      EXPECT_EQ(c.rows[i].data, kRowRelay);
    }
  }
  EXPECT_EQ(Captions(Group(4, kGroupOutputs).columns),
            (Strings{"Реле", "Программа", "Время управления", "К.Линии", "К.Питания", "КЗ",
                     "Обрыв", "Питание"}));
  EXPECT_EQ(Captions(Group(3, kGroupOutputs).columns),
            (Strings{"Реле", "Программа", "Время управления"}));
}

// Input k uses flag byte k (bit 0 event, bit 1 inversion) and a filter-time byte. The byte is
// shown multiplied: 7 gives 35 at type 22 (×5), and 3 gives 150 at type 21 (×50).
TEST_F(ListsTest, CabinetInputsAndStates) {
  Loaded(21, 21, 100);
  Loaded(22, 22, 100);
  auto& pump = Image(21);
  auto& valve = Image(22);
  pump[4] = 0x02;
  pump[60 + 4] = 3;
  // State rows continue on from the inputs: state row 39 uses byte 20 + 39 = 59.
  pump[59] = 0x01;
  valve[0] = 0x03;
  valve[40 + 0] = 7;
  valve[20] = 0x02;

  const ListContent valveInputs = Group(22, kGroupInputs);
  EXPECT_EQ(Captions(valveInputs.columns), (Strings{"Вход", "Событие", "Инверсия", "Время фильтрации"}));
  ASSERT_EQ(valveInputs.rows.size(), 20u);
  EXPECT_EQ(valveInputs.rows[0].caption, "ШС-01 Резерв");
  EXPECT_EQ(valveInputs.rows[8].caption, "ШС-09 Открыть (КМ)");
  EXPECT_EQ(valveInputs.rows[0].subItems, (Strings{"1", "1", "35"}));
  EXPECT_EQ(valveInputs.rows[0].icon, 41);
  EXPECT_EQ(valveInputs.rows[0].data, kRowInput);

  const ListContent pumpInputs = Group(21, kGroupInputs);
  ASSERT_EQ(pumpInputs.rows.size(), 20u);
  EXPECT_EQ(pumpInputs.rows[4].subItems, (Strings{"0", "1", "150"}));

  // Type 22 lists 20 states, inputs 21–40. Type 21 lists 40 states, inputs 21–60. Both take their
  // flags from byte 20 + row.
  const ListContent valveStates = Group(22, kGroupStates);
  EXPECT_EQ(Captions(valveStates.columns), (Strings{"Состояние", "Событие", "Инверсия"}));
  ASSERT_EQ(valveStates.rows.size(), 20u);
  EXPECT_EQ(valveStates.rows[0].caption, "ШС-21 Авария питания");
  EXPECT_EQ(valveStates.rows[0].subItems, (Strings{"0", "1"}));
  EXPECT_EQ(valveStates.rows[19].caption, "ШС-40 Авария общая");

  const ListContent pumpStates = Group(21, kGroupStates);
  ASSERT_EQ(pumpStates.rows.size(), 40u);
  EXPECT_EQ(pumpStates.rows[0].caption, "ШС-21 Резерв");
  EXPECT_EQ(pumpStates.rows[39].caption, "ШС-60 Авария ПУ2");
  EXPECT_EQ(pumpStates.rows[39].subItems, (Strings{"1", "0"}));
}

TEST_F(ListsTest, FourLineModuleStatePoints) {
  Loaded(4, 4, 100);
  // State point k uses byte 3 + 128 + k, where 0x20 is fault and 0x80 is inversion. The cells come
  // out as event "0", inversion "1", fault "1".
  Image(4)[3 + 129] = 0x20 | 0x80;  // state point 2: fault and inversion
  const ListContent c = Group(4, kGroupStates);
  EXPECT_EQ(c.view, View::LogicKIMA);
  EXPECT_EQ(Captions(c.columns), (Strings{"Состояние", "Событие", "Инверсия", "Неисправность"}));
  EXPECT_EQ(Captions(c.rows), (Strings{"ШС-129 Контроль линии", "ШС-130 Питание выхода",
                                       "ШС-131 Состояние выхода", "ШС-132 Питание прибора"}));
  EXPECT_EQ(c.rows[1].subItems, (Strings{"0", "1", "1"}));
  EXPECT_EQ(c.rows[1].data, kRowInput);
  EXPECT_EQ(c.rows[1].icon, 41);
}

// Each cabinet type has a single timer row, whose cells are read from fixed offsets in an order
// that is not ascending. Type 22's last two bytes are multiplied by 5 (9 gives 45, 10 gives 50).
TEST_F(ListsTest, CabinetTimers) {
  Loaded(20, 20, 100);
  Loaded(21, 21, 100);
  Loaded(22, 22, 100);
  auto& fan = Image(20);
  fan[67] = 10, fan[68] = 20, fan[123] = 30;
  auto& pump = Image(21);
  pump[120] = 1, pump[121] = 2, pump[117] = 3, pump[116] = 4;
  auto& valve = Image(22);
  valve[80] = 5, valve[81] = 6, valve[82] = 7, valve[83] = 8, valve[75] = 9, valve[76] = 10;

  struct Case {
    uint8_t address;
    int columns;
    Strings values;
  };
  for (const Case& k : {Case{20, 4, {"10", "20", "30"}}, Case{21, 5, {"1", "2", "3", "4"}},
                        Case{22, 7, {"5", "6", "7", "8", "45", "50"}}}) {
    SCOPED_TRACE(int{k.address});
    const ListContent c = Group(k.address, kGroupTimers);
    EXPECT_EQ(c.view, View::Timer);
    EXPECT_FALSE(c.multiSelect);
    EXPECT_EQ(Captions(c.columns), NumberedColumns("Задания таймеров", k.columns));
    ASSERT_EQ(c.rows.size(), 1u);
    EXPECT_EQ(c.rows[0].caption, "Времена");
    EXPECT_EQ(c.rows[0].icon, 67);
    EXPECT_EQ(c.rows[0].data, kRowTimer);
    EXPECT_EQ(c.rows[0].subItems, k.values);
  }
}

// Indicator indices run on across panels. Panel 0 holds 60 rows and the others 64 each, so panel 1
// row 1 is index 60 and panel 3 row 1 is 60 + 64 + 64 = 188.
TEST_F(ListsTest, FirstGenerationPanelIndicators) {
  Loaded(5, 2, 100, 3);
  auto& im = Image(5);
  SetGira100Zone(im.data(), 60, 777);  // panel 1, row 1
  SetGira100Type(im.data(), 60, 2);
  SetGira100Zone(im.data(), 61, -1);
  SetGira100Type(im.data(), 61, 11);
  SetGira100Type(im.data(), 188, 12);  // panel 3, row 1: a code outside the table
  for (int panel = 0; panel <= 3; ++panel) {
    const ListContent c = Group(5, kGroupPanel, panel);
    EXPECT_EQ(c.rows.size(), panel == 0 ? 60u : 64u) << "panel " << panel;
    EXPECT_EQ(Captions(c.columns), (Strings{"Индикатор", "Зона", "Тип"}));
    EXPECT_EQ(c.rows.front().caption, "Индикатор №001");
  }
  const ListContent p1 = Group(5, kGroupPanel, 1);
  EXPECT_EQ(p1.rows[0].subItems, (Strings{"777", "2"}));
  EXPECT_EQ(p1.rows[0].icon, 52);
  EXPECT_EQ(p1.rows[0].data, kRowIndicator);
  // A zone of −1 is stored and shown as it is.
  EXPECT_EQ(p1.rows[1].subItems, (Strings{"-1", "11"}));
  EXPECT_EQ(p1.rows[1].icon, 61);
  EXPECT_EQ(p1.rows[63].caption, "Индикатор №064");
  // Default: indicator k watches zone k+1 as a fire indicator.
  EXPECT_EQ(Group(5, kGroupPanel, 2).rows[0].subItems, (Strings{"125", "1"}));
  EXPECT_EQ(Group(5, kGroupPanel, 2).rows[0].icon, 43);
  const ListContent p3 = Group(5, kGroupPanel, 3);
  EXPECT_EQ(p3.rows[0].icon, kNoIcon);
  EXPECT_EQ(p3.rows[0].subItems[1], "12");
}

// Uses the same numbering as the first generation: panel 2 starts at index 124, and panel 0 still
// holds 60 rows.
TEST_F(ListsTest, Version104PanelIndicators) {
  Loaded(5, 2, 104, 2);
  auto& im = Image(5);
  SetGira104Zone(im.data(), 124 + 5, 321);  // panel 2, row 6
  SetGira104Type(im.data(), 124 + 5, 0);
  const ListContent c = Group(5, kGroupPanel, 2);
  ASSERT_EQ(c.rows.size(), 64u);
  EXPECT_EQ(c.rows[5].caption, "Индикатор №006");
  EXPECT_EQ(c.rows[5].subItems, (Strings{"321", "0"}));
  EXPECT_EQ(c.rows[5].icon, 66);
  EXPECT_EQ(Group(5, kGroupPanel, 0).rows.size(), 60u);
}

// Panel 0 holds 4 rows and the later panels 60 each, so panel 2 row 3 is index 4 + 60 + 2 = 66.
TEST_F(ListsTest, SecondGenerationPanelIndicators) {
  Loaded(6, 5, 200, 3);
  auto& im = Image(6);
  const int n = 64 + 2;  // panel 2, row 3
  SetGira200Zone(im.data(), n, 999);
  SetGira200Type(im.data(), n, 2);
  // restored: red, beep; violated: yellow, green; faulty: red, yellow, green, flashing, beep.
  SetGira200Indication(im.data(), n, static_cast<uint16_t>((1u << 0) | (1u << 4) | (1u << 6) |
                                                           (1u << 7) | (0x1Fu << 10)));
  SetGira200Type(im.data(), 0, 5);  // panel 0, row 1: no such indication type

  const ListContent c = Group(6, kGroupPanel, 2);
  ASSERT_EQ(c.rows.size(), 60u);
  ASSERT_EQ(c.columns.size(), 6u);
  EXPECT_EQ(Captions(c.columns), (Strings{"Индикатор", "Зона", "Тип", "Восстановлен (RYGFB)",
                                          "   Нарушен (RYGFB)  ", "Неисправен  (RYGFB) "}));
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(c.columns[i].align, i < 3 ? Align::Left : Align::Centre) << "column " << i;
  EXPECT_EQ(c.rows[2].caption, "Индикатор №003");
  // Each indication cell is five digits plus a trailing space, in R Y G F B order. For example,
  // restored bits 0 and 4 give "10001 ".
  EXPECT_EQ(c.rows[2].subItems, (Strings{"999", "2", "10001 ", "01100 ", "11111 "}));
  EXPECT_EQ(c.rows[2].icon, 52);

  const ListContent p0 = Group(6, kGroupPanel, 0);
  ASSERT_EQ(p0.rows.size(), 4u);
  EXPECT_EQ(p0.rows[0].icon, kNoIcon);
  EXPECT_EQ(p0.rows[0].subItems[1], "5");
  EXPECT_EQ(Group(6, kGroupPanel, 3).rows.size(), 60u);
}

TEST_F(ListsTest, PanelNumberBeyondTheGenerationListsNothing) {
  // A declared panel count beyond what the image holds must not read past it.
  Loaded(5, 2, 104, 3);
  // The panel count is set past what the 104 layout holds, so any panel number from 4 up must give
  // an empty list.
  fb.bus.Module(5).PanelCount = 9;
  EXPECT_TRUE(Group(5, kGroupPanel, 9).rows.empty());
  EXPECT_TRUE(Group(5, kGroupPanel, 4).rows.empty());
  Loaded(6, 5, 200, 5);
  // In the 200 layout panel 5 exists and holds 60 rows, while panel 6 lists nothing.
  EXPECT_EQ(Group(6, kGroupPanel, 5).rows.size(), 60u);
  EXPECT_TRUE(Group(6, kGroupPanel, 6).rows.empty());
}

}  // namespace
}  // namespace vestrel::lists::test
