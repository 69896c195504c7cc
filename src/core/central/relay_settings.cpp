/*
 * Holds the relay program list and converts relay settings to and from the bytes of a 7-byte relay
 * record. A program is kept in the record as its code and in the settings as its row in the list.
 * The control time is kept as eighths of a second.
 */
#include "central/relay_settings.h"

#include <algorithm>

#include "central/image.h"

namespace vestrel::central {
namespace {

// Row indices are what RelaySettings::programRow holds, and the codes are what the record stores.
constexpr CodeRow kPrograms[] = {
    {"1 - Включить (замкнуть при ПОЖАРЕ)", 1, kNoIcon},
    {"2 - Выключить (разомкнуть при ПОЖАРЕ)", 2, kNoIcon},
    {"3 - Включить (замкнуть при ПОЖАРЕ) на время", 3, kNoIcon},
    {"4 - Выключить (разомкнуть при ПОЖАРЕ)  на время", 4, kNoIcon},
    {"5 - Мигать  при ПОЖАРЕ из состояния выключено", 5, kNoIcon},
    {"6 - Мигать  при ПОЖАРЕ из состояния включено", 6, kNoIcon},
    {"7 - Мигать  при ПОЖАРЕ на время из состояния выключено", 7, kNoIcon},
    {"8 - Мигать  при ПОЖАРЕ на время из состояния включено", 8, kNoIcon},
    {"14 - Неисправность", 14, kNoIcon},
    {"25 - Включить на время при нарушении технологического ШС", 25, kNoIcon},
    {"26 - Выключить на время при нарушении технологического ШС", 26, kNoIcon},
    {"29 - Включить при нарушении ВСЕХ технологических ЗОН", 29, kNoIcon},
    {"31 - Включить при нарушении технологического ШС", 31, kNoIcon},
    {"32 - Выключить при нарушении технологического ШС", 32, kNoIcon},
    {"101 - Включить+ (замкнуть при ПОЖАРЕ и ВТЕХ)", 101, kNoIcon},
    {"102 - Выключить+ (разомкнуть при ПОЖАРЕ и ВТЕХ)", 102, kNoIcon},
    {"103 - Включить+ (замкнуть при ПОЖАРЕ и ВТЕХ) на время", 103, kNoIcon},
    {"104 - Выключить+ (разомкнуть при ПОЖАРЕ и ВТЕХ)  на время", 104, kNoIcon},
    {"255 - Нет", 255, kNoIcon},
};
// The last row, "255 - Нет", must sit at kNoProgramRow.
static_assert(std::size(kPrograms) == kNoProgramRow + 1);

}  // namespace

CodeTable RelayProgramTable() { return kPrograms; }

int ProgramRow(unsigned code) { return RowOfCode(kPrograms, code); }

RelaySettings SettingsOfRecord(const uint8_t* record) {
  RelaySettings s;
  s.programRow = ProgramRow(record[kRelayProgram]);
  // Integer division drops the fraction: a stored value of 250 gives 31 s.
  s.seconds = (record[kRelayControlTime] | (record[kRelayControlTime + 1] << 8)) / 8;
  s.delay = record[kRelayDelay];
  s.output = record[kRelaySystemOutput];
  return s;
}

void StoreSettings(uint8_t* record, const RelaySettings& s) {
  // An out-of-range program row or output leaves the stored byte unchanged.
  if (s.programRow >= 0 && s.programRow <= kNoProgramRow)
    record[kRelayProgram] = kPrograms[s.programRow].code;
  if (s.output >= 0 && s.output < static_cast<int>(kSystemOutputNames.size()))
    record[kRelaySystemOutput] = static_cast<uint8_t>(s.output);
  record[kRelayDelay] = static_cast<uint8_t>(std::clamp(s.delay, 0, 255));
  // The clamp to 8191 keeps the product within 16 bits (8191 × 8 = 65528). For example, 30 s
  // stores 240, as low byte 0xF0 and high byte 0x00.
  const int time = std::clamp(s.seconds, 0, 8191) * 8;
  record[kRelayControlTime] = static_cast<uint8_t>(time & 0xFF);
  record[kRelayControlTime + 1] = static_cast<uint8_t>(time >> 8);
}

std::string ControlTimeText(int stored) {
  // Whole seconds followed by the eighth as a decimal: 250 gives "31" plus ".25", that is "31.25".
  std::string text = std::to_string(stored / 8);
  static const char* const kEighths[8] = {"", ".125", ".25", ".375", ".5", ".625", ".75", ".875"};
  return text + kEighths[stored % 8];
}

}  // namespace vestrel::central
