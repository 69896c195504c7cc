#include "app/settings.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace vestrel {

int32_t ReadDecimal(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i]))) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  uint32_t value = 0;  // wraps like a 32-bit register on absurdly long digit runs
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
    value = value * 10u + static_cast<uint32_t>(field[i] - '0');
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

SystemSettings ParseSettings(std::string_view text) {
  SystemSettings s;
  // The bytes read are C text: a zero byte ends it early.
  text = text.substr(0, text.find('\0'));
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos >= text.size()) break;
    std::size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    fields.push_back(text.substr(pos, end - pos));
    pos = end;
  }
  auto number = [&](std::size_t i, auto& target) {
    if (i < fields.size()) target = static_cast<std::remove_reference_t<decltype(target)>>(ReadDecimal(fields[i]));
  };
  if (!fields.empty()) s.PortName = std::string(fields[0]);
  number(1, s.BaudRate);
  number(2, s.TimeOutRead);
  number(3, s.TimeOutWrite);
  number(4, s.RepetSearch);
  number(5, s.RepetRead);
  number(6, s.RepetReserve);
  number(7, s.LanguageIndex);
  if (s.LanguageIndex > 3) s.LanguageIndex = 0;
  return s;
}

std::string FormatSettings(const SystemSettings& s) {
  char line[512];
  std::snprintf(line, sizeof line, "%s %i %i %i %i %i %i %i|", s.PortName.c_str(), s.BaudRate,
                s.TimeOutRead, s.TimeOutWrite, s.RepetSearch, s.RepetRead, s.RepetReserve,
                s.LanguageIndex);
  return line;
}

std::string SettingsPathFromCurrentDirectory() {
  std::vector<char> buf(4096);
  if (!getcwd(buf.data(), buf.size())) return kSettingsFileName;
  std::string dir(buf.data());
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir + kSettingsFileName;
}

SystemSettings LoadSettingsFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return SystemSettings{};
  std::string text(kSettingsReadLimit, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return ParseSettings(text);
}

bool SaveSettingsFile(const std::string& path, const SystemSettings& s) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const std::string line = FormatSettings(s);
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace vestrel
