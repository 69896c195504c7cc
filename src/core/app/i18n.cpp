#include "app/i18n.h"

#include <libintl.h>
#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

extern "C" int _nl_msg_cat_cntr;  // glibc: bump to make gettext forget its cached lookups

namespace vestrel {
namespace {

constexpr const char* kDomain = "default";
std::string g_language;
bool g_catalogue = false;

std::string CodeOfLocaleName(const char* value) {
  if (!value || !*value) return {};
  std::string v(value);
  // LANGUAGE may list several languages separated by ':'; the first decides.
  v = v.substr(0, v.find(':'));
  std::string lang = v.substr(0, std::min(v.find('_'), v.find('.')));
  std::transform(lang.begin(), lang.end(), lang.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lang == "en") return "EN";
  if (lang == "ru") return "RU";
  if (lang == "uk") return "UK";
  return {};
}

}  // namespace

const char* _(const char* msgid) {
  if (!g_catalogue || !msgid || !*msgid) return msgid;
  return dgettext(kDomain, msgid);
}

std::string LanguageCodeForIndex(uint8_t index) {
  switch (index) {
    case 1: return "RU";
    case 2: return "UK";
    case 3: return "EN";
    default: return SystemLanguageCode();
  }
}

std::string SystemLanguageCode() {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) return CodeOfLocaleName(v);
  }
  return {};
}

std::string ProgramDirectory() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<std::size_t>(n));
  auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

void UseLanguage(const std::string& code, const std::string& localeDir) {
  g_language = code;
  g_catalogue = !code.empty();
  if (!g_catalogue) return;
  // glibc ignores LANGUAGE while the messages locale is "C" or "POSIX".
  const char* current = setlocale(LC_MESSAGES, nullptr);
  if (!current || std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0)
    setlocale(LC_MESSAGES, "C.UTF-8");
  std::string lower = code;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  setenv("LANGUAGE", lower.c_str(), 1);
  const std::string dir = localeDir.empty() ? ProgramDirectory() + "/locale" : localeDir;
  bindtextdomain(kDomain, dir.c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
  ++_nl_msg_cat_cntr;
}

const std::string& CurrentLanguage() { return g_language; }

}  // namespace vestrel
