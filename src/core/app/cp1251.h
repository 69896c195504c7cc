// Names inside images and in the module table are Windows-1251, fixed width and zero-padded;
// the program's own texts are UTF-8. These two convert between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vestrel {

// UTF-8 to Windows-1251; a character the code page lacks becomes '?'.
std::string Utf8ToCp1251(std::string_view utf8);
// Windows-1251 to UTF-8, stopping at the first zero byte or after `size` bytes.
std::string Cp1251ToUtf8(const char* bytes, std::size_t size);
inline std::string Cp1251ToUtf8(std::string_view s) { return Cp1251ToUtf8(s.data(), s.size()); }

// Copies a UTF-8 text into a fixed field as Windows-1251: at most `size` bytes, the rest zero.
void StoreCp1251(char* field, std::size_t size, std::string_view utf8);

}  // namespace vestrel
