// Small text helpers shared by the list fills, the editors' messages and the element captions.
#pragma once

#include <string>

#include <fmt/printf.h>

namespace vestrel::text {

// printf-style formatting into a string, checked against the arguments' types; `format` may be
// a translated catalogue text (the field tables' `each` texts are), which keeps its printf form.
template <class... Args>
std::string Fmt(const char* format, const Args&... args) {
  return fmt::sprintf(format, args...);
}

inline std::string Num(int v) { return std::to_string(v); }
inline std::string BitText(unsigned byte, int bit) { return ((byte >> bit) & 1u) ? "1" : "0"; }

}  // namespace vestrel::text
