// Code tables of the device windows: constant rows {display text, stored code, list icon}.
// A combo box shows the rows in order (its index is the row), the image stores the code, and
// the element lists take the row's icon. Texts are catalogue keys: translate them when shown.
#pragma once

#include <cstdint>
#include <span>

#include "app/icons.h"

namespace vestrel {

struct CodeRow {
  const char* text;
  uint8_t code;
  int icon;  // kNoIcon where the table has no list icon
};

using CodeTable = std::span<const CodeRow>;

// Row whose code equals `code`, searched in table order; -1 when no row has it.
inline int RowOfCode(CodeTable table, unsigned code) {
  for (std::size_t r = 0; r < table.size(); ++r)
    if (table[r].code == code) return static_cast<int>(r);
  return -1;
}

// Icon of the row with `code`, or kNoIcon when the code is not in the table.
inline int IconOfCode(CodeTable table, unsigned code) {
  const int r = RowOfCode(table, code);
  return r < 0 ? kNoIcon : table[static_cast<std::size_t>(r)].icon;
}

// Texts of the small mode combos shared by several devices; the index is the stored value.
inline constexpr const char* kUartModeNames[3] = {"Автоматический", "Только транзит",
                                                  "Только повторитель"};
inline constexpr const char* kPowerSupplyModeNames[2] = {"Два источника", "Один источник"};
// The same as code tables: the stored value is the index.
inline constexpr CodeRow kUartModeTable[3] = {{kUartModeNames[0], 0, kNoIcon},
                                              {kUartModeNames[1], 1, kNoIcon},
                                              {kUartModeNames[2], 2, kNoIcon}};
inline constexpr CodeRow kPowerSupplyModeTable[2] = {{kPowerSupplyModeNames[0], 0, kNoIcon},
                                                     {kPowerSupplyModeNames[1], 1, kNoIcon}};

}  // namespace vestrel
