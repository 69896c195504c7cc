// The settings dialog "Настройка системы" as data: what its controls show when it is opened and
// shown, and how Apply stores them into the settings of the run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/numeric_field.h"
#include "app/prompt.h"
#include "app/serial_ports.h"
#include "app/settings.h"

namespace vestrel {

// The items of the baud-rate choice, four columns.
inline constexpr std::array<int32_t, 8> kBaudRates = {1200,  2400,  4800,  9600,
                                                     19200, 38400, 57600, 115200};
// The item of a rate, or -1 for any other rate (the selection then stays as it was).
int BaudItemOfRate(int32_t rate);

// Ranges of the up-down controls.
inline constexpr FieldRange kTimeOutRange = {0, 1000};
inline constexpr FieldRange kRepeatRange = {1, 9};
// Digits that can be typed into the fields.
inline constexpr int kTimeOutDigits = 3;
inline constexpr int kRepeatDigits = 1;

// The language items, in order: index = LanguageIndex.
inline constexpr std::array<const char*, 4> kLanguageItems = {"Автоматически", "Русский",
                                                             "Украинский", "Английский"};

// What the dialog's controls hold.
struct TuneSystemForm {
  std::vector<SerialPortInfo> ports;  // SelectUart
  int portItem = -1;                  // no selection
  int baudItem = 3;                   // RadioGroup1, "9600"
  int upDownTimeoutRead = 200, upDownTimeoutWrite = 200, upDownRepetSearch = 2,
      upDownRepetRead = 2;  // the up-down positions
  std::string timeOutRead = "200", timeOutWrite = "200", repetSearch = "2", repetRead = "2";
  bool writePriborChange = true;
  bool noSorting = false;  // the 1.052 edition's check box, NoSorting
  int languageItem = 0;
};

// The 1.052 edition's one more check box (NoSorting).
inline constexpr const char* kNoSortingCaption = "Не сортировать ЗОНы и ШСы:";

// Opening (SystemParametrClick): the up-down positions (kept within their ranges) and their
// edits from the settings, the baud-rate item of the rate.
void OpenTuneSystem(const SystemSettings& s, TuneSystemForm& form);

// On show (FormShow): the port list emptied and filled with the ports that can be opened now,
// the configured one selected when it is among them; the check box and the language.
void ShowTuneSystem(const SystemSettings& s, TuneSystemForm& form, const std::string& root = "/",
                    const PortProbe& probe = ProbeSerialPort);

// Apply, in this order: port (the selected port, else "COM1"), baud rate, the time-outs and
// repeat counts as typed, the write option, the language. A field that is no integer shows the
// conversion error and stops there: what comes after it is not stored. Returns true when all
// was stored.
bool ApplyTuneSystem(const TuneSystemForm& form, SystemSettings& s, Prompt& prompt);

}  // namespace vestrel
