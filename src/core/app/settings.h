// Program settings and the settings file "VestrelML.ini": one line of eight space-separated
// fields ended by "|", e.g. "COM1 9600 200 200 2 2 2 0|".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vestrel {

struct SystemSettings {
  std::string PortName = "COM1";
  int32_t BaudRate = 9600;
  int32_t TimeOutRead = 200;   // ms
  int32_t TimeOutWrite = 200;  // ms
  int32_t RepetSearch = 2;     // only its low byte is used
  uint8_t RepetRead = 2;
  uint8_t RepetReserve = 2;  // kept and written back, nothing else uses it
  uint8_t LanguageIndex = 0;  // 0 automatic, 1 Russian, 2 Ukrainian, 3 English
  bool WriteChangesOnly = true;  // not stored in the file
  // The 1.052 edition's "Не сортировать ЗОНы и ШСы:": the central unit's image is written and
  // saved without compaction. Held for the run, not stored in the file, off at every start.
  bool NoSorting = false;
};

inline constexpr const char* kSettingsFileName = "VestrelML.ini";
inline constexpr std::size_t kSettingsReadLimit = 255;

// Reads the text of a settings file (already cut to what was read). Missing fields keep
// their defaults; a language index above 3 becomes 0.
SystemSettings ParseSettings(std::string_view text);
// The line written at exit, formatted with "%s %i %i %i %i %i %i %i|".
std::string FormatSettings(const SystemSettings& s);

// The settings file path: the current directory at the moment of the call plus the name.
std::string SettingsPathFromCurrentDirectory();
// Reads at most 255 bytes of the file; a missing file gives the defaults. Only a regular file is
// read: anything else (a FIFO would keep the program waiting) gives the defaults too, and
// `notRegular`, when given, tells it so that the program can say why.
SystemSettings LoadSettingsFile(const std::string& path, bool* notRegular = nullptr);
// Creates or truncates the file and writes the line. Returns false on failure (and for a name
// that is not a regular file, which is left alone); the program itself stays silent about it.
bool SaveSettingsFile(const std::string& path, const SystemSettings& s);

// Decimal reading as the settings file needs it: optional leading blanks and sign, digits up
// to the first other character; text without digits reads as 0.
int32_t ReadDecimal(std::string_view field);

}  // namespace vestrel
