// Small text helpers shared by the list fills.
#pragma once

#include <cstdio>
#include <string>

namespace vestrel::lists::detail {

// printf-style formatting into a string; `fmt` may be a translated catalogue text.
template <class... Args>
std::string Fmt(const char* fmt, Args... args) {
  const int n = std::snprintf(nullptr, 0, fmt, args...);
  if (n <= 0) return {};
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(s.data(), s.size(), fmt, args...);
  s.resize(static_cast<std::size_t>(n));
  return s;
}

inline std::string Num(int v) { return std::to_string(v); }
inline std::string BitText(unsigned byte, int bit) { return ((byte >> bit) & 1u) ? "1" : "0"; }

}  // namespace vestrel::lists::detail
