// The settings of one system relay as the relay window and the relay settings window show
// them: the control program (a row of the program table), the control time in whole seconds,
// the delay and the system output.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "devices/code_table.h"

namespace vestrel::central {

// The 19 control programs; the combo's row is the index, the record stores the code.
CodeTable RelayProgramTable();
inline constexpr int kNoProgramRow = 18;  // "255 - Нет"
// Row of a program code; a code not in the table gives no row (-1).
int ProgramRow(unsigned code);

// System outputs; the index is the stored value.
inline constexpr std::array<const char*, 3> kSystemOutputNames = {
    "0 - Не используется", "1 - Выход АЗПЗ", "2 - Выход оповещения"};

struct RelaySettings {
  int programRow = kNoProgramRow;  // -1: the stored code is not in the table
  int seconds = 30;                // control time, 0..8191
  int delay = 0;                   // 0..255
  int output = 0;                  // 0..2; another value: not one of the outputs
};

// The settings of a relay record; the control time is the stored value divided by 8.
RelaySettings SettingsOfRecord(const uint8_t* record);
// Stores program, output, delay and time x 8 into a record (address and relay number stay).
// Times out of range are clamped; a program row or an output that is not in its table keeps the
// stored value (a combo without a chosen item stores nothing).
void StoreSettings(uint8_t* record, const RelaySettings& settings);

// The relay register: address x 128 + relay number.
inline int RelayRegister(int address, int number) { return address * 128 + number; }

// A control time of the zone window's relay list: the stored value x 0.125 as a number
// ("30", "30.5").
std::string ControlTimeText(int stored);

}  // namespace vestrel::central
