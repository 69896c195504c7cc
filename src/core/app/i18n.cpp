/*
 * Applies the interface language through gettext. UseLanguage records the code, makes sure the
 * messages locale is usable, sets LANGUAGE to the code in lower case, binds the "default" domain
 * to the catalogue folder in UTF-8, and bumps glibc's counter so that earlier lookups are
 * forgotten. After that, _ translates through dgettext, but only while a code is set.
 * SystemLanguageCode and LanguageCodeForIndex work out that code from the environment or from a
 * settings index.
 */
#include "app/i18n.h"

#include <libintl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int _nl_msg_cat_cntr;  // glibc: bump to make gettext forget its cached lookups

namespace vestrel {
namespace {

constexpr const char* kDomain = "default";
std::string g_language;
// While this is false, _ returns every key unchanged.
bool g_catalogue = false;

// "ru_RU.UTF-8@euro" -> "RU"; only the language part counts.
std::string CodeOfLocaleName(std::string_view v) {
  // For example, "uk" gives "UK", while "C.UTF-8" gives "c" and so an empty code.
  std::string lang(v.substr(0, v.find_first_of("_.@")));
  std::transform(lang.begin(), lang.end(), lang.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lang == "en") return "EN";
  if (lang == "ru") return "RU";
  if (lang == "uk") return "UK";
  return {};
}

}  // namespace

const char* _(const char* msgid) {
  // A null or empty key is returned as it is, so gettext never returns its catalogue header for
  // "".
  if (!g_catalogue || !msgid || !*msgid) return msgid;
  return dgettext(kDomain, msgid);
}

std::string LanguageCodeForIndex(uint8_t index) {
  switch (index) {
    case 1: return "RU";
    case 2: return "UK";
    case 3: return "EN";
    default: {
      // A language the program has no catalogue for (the C locale of servers and containers,
      // or another language) gets the Russian one: its corrections of the keys reach the
      // screen and the names written into the central unit's image.
      std::string code = SystemLanguageCode();
      return code.empty() ? "RU" : code;
    }
  }
}

std::string SystemLanguageCode() {
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string_view rest(list);
    // Empty entries such as the leading ones in "::en" are skipped. The first non-empty entry
    // decides on its own: "de:en" gives "" and does not fall back to "en". The min in
    // remove_prefix handles a last entry that has no ':' after it.
    while (!rest.empty()) {
      const std::string_view entry = rest.substr(0, rest.find(':'));
      if (!entry.empty()) return CodeOfLocaleName(entry);
      rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    // An unknown language in the first variable that is set also gives "", without trying the next
    // variables.
    if (v && *v) return CodeOfLocaleName(v);
  }
  return {};
}

bool EnsureMessagesLocale() {
  const char* current = setlocale(LC_MESSAGES, nullptr);
  // Any messages locale other than "C" or "POSIX" is kept as it is.
  if (current && std::strcmp(current, "C") != 0 && std::strcmp(current, "POSIX") != 0) return true;
  return setlocale(LC_MESSAGES, "C.UTF-8") != nullptr;
}

std::string ProgramDirectory() {
  char buf[4096];
  // readlink adds no terminating zero, so the path is built from the returned length. A failed
  // call gives ".".
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<std::size_t>(n));
  auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string CatalogueDirectory(const std::string& programDir) {
  auto isFolder = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  };
  const std::string beside = programDir + "/locale";
  if (isFolder(beside)) return beside;
  const std::string installed = programDir + "/" VESTREL_CATALOGUES_FROM_BIN;
  // When neither folder exists, the folder beside the program is still returned.
  return isFolder(installed) ? installed : beside;
}

void UseLanguage(const std::string& code, const std::string& localeDir) {
  g_language = code;
  g_catalogue = !code.empty();
  // An empty code turns translation off and leaves the locale, LANGUAGE and the binding as they
  // were.
  if (!g_catalogue) return;
  EnsureMessagesLocale();
  std::string lower = code;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Overwrites the user's LANGUAGE list so that gettext looks only in the chosen language's
  // catalogue.
  setenv("LANGUAGE", lower.c_str(), 1);
  const std::string dir = localeDir.empty() ? CatalogueDirectory(ProgramDirectory()) : localeDir;
  bindtextdomain(kDomain, dir.c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
  // The counter is bumped after binding so that cached translations from the previous language are
  // not returned.
  ++_nl_msg_cat_cntr;
}

const std::string& CurrentLanguage() { return g_language; }

}  // namespace vestrel
