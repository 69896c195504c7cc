// Interface language: GNU gettext catalogues (domain "default") in
// <folder>/<lang>/LC_MESSAGES/default.mo, the folder being "locale" beside the program when it
// runs from the build folder, or the installed program's share/vestrel/locale. Keys are the Russian texts; the empty language code
// means no catalogue, so the keys themselves are shown.
#pragma once

#include <cstdint>
#include <string>

namespace vestrel {

// Translates one text through the chosen catalogue.
const char* _(const char* msgid);
inline std::string _(const std::string& msgid) { return _(msgid.c_str()); }

// Marks a catalogue key that is translated later, through a constant or a function, so that
// the catalogue check finds it where it is written.
constexpr const char* N_(const char* msgid) { return msgid; }

// Language code of a settings index: 1 "RU", 2 "UK", 3 "EN"; 0 asks the system and takes "RU"
// where the system names no language the program knows.
std::string LanguageCodeForIndex(uint8_t index);
// The user's language as the environment names it: the first non-empty entry of LANGUAGE
// (a ':'-separated list), else the first of LC_ALL, LC_MESSAGES, LANG that is set. "EN", "RU",
// "UK", or "" for anything else ("C", "POSIX", other languages).
std::string SystemLanguageCode();

// glibc ignores LANGUAGE, and so the chosen catalogue, while the messages locale is "C" or
// "POSIX" (a bare environment, CI). Sets the messages locale to "C.UTF-8" in that case.
// Qt's application object sets the locale from the environment when it is built: call this
// after it (UseLanguage calls it too). Returns false when no usable messages locale is set.
bool EnsureMessagesLocale();

// Selects the catalogue of a language code ("RU", "UK", "EN" or ""). `localeDir` is the folder
// that holds the language folders; empty means CatalogueDirectory(ProgramDirectory()).
void UseLanguage(const std::string& code, const std::string& localeDir = {});
// The code last passed to UseLanguage.
const std::string& CurrentLanguage();

// Folder of the running program (from /proc/self/exe).
std::string ProgramDirectory();

// The catalogue folder of a program in `programDir`: "locale" beside it when that folder
// exists (the build folder), else the installed data folder reached from the program's folder
// (<prefix>/bin -> <prefix>/share/vestrel/locale) when that exists, else "locale" beside it.
std::string CatalogueDirectory(const std::string& programDir);

}  // namespace vestrel
