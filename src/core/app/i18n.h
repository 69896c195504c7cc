// Interface language: GNU gettext catalogues (domain "default") found beside the program in
// locale/<lang>/LC_MESSAGES/default.mo. Keys are the Russian texts; the empty language code
// means no catalogue, so the keys themselves are shown.
#pragma once

#include <cstdint>
#include <string>

namespace vestrel {

// Translates one text through the chosen catalogue.
const char* _(const char* msgid);
inline std::string _(const std::string& msgid) { return _(msgid.c_str()); }

// Language code of a settings index: 1 "RU", 2 "UK", 3 "EN"; 0 asks the system.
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
// that holds the language folders; empty means "locale" beside the running program.
void UseLanguage(const std::string& code, const std::string& localeDir = {});
// The code last passed to UseLanguage.
const std::string& CurrentLanguage();

// Folder of the running program (from /proc/self/exe).
std::string ProgramDirectory();

}  // namespace vestrel
