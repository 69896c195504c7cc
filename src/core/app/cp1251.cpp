/*
 * Converts text between UTF-8 and Windows-1251 one character at a time. The UTF-8 side decodes
 * each sequence to a code point, and ByteOfCodePoint turns that code point into one byte: below
 * 0x80 it is kept, 0x0410 to 0x044F is a direct range, and anything else is looked up in the
 * 64-entry table. The reverse direction maps each byte through the same range and table, and
 * AppendUtf8 writes the result. Anything that cannot be mapped becomes '?'.
 */
#include "app/cp1251.h"

#include <cstring>

namespace vestrel {
namespace {

// Code points of the bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F. 0x98 is unused.
constexpr uint16_t kHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Worked example: code point 0x0416 lands in the direct range and gives 0x0416 - 0x0410 + 0xC0 =
// 0xC6. Other code points are found by a linear search of the table.
int ByteOfCodePoint(uint32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(cp - 0x0410 + 0xC0);
  for (int i = 0; i < 64; ++i)
    if (kHigh[i] != 0 && kHigh[i] == cp) return 0x80 + i;
  return '?';
}

// Writes at most three bytes, which is enough because every value passed in comes from the table
// or from 0x0410 to 0x044F. For example, 0x0416 becomes 0xD0 0x96.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string Utf8ToCp1251(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    uint32_t cp = b;
    std::size_t len = 1;
    if (b >= 0xF0) len = 4, cp = b & 0x07;
    else if (b >= 0xE0) len = 3, cp = b & 0x0F;
    else if (b >= 0xC0) len = 2, cp = b & 0x1F;
    else if (b >= 0x80) len = 0;  // a stray continuation byte
    // A stray continuation byte or a sequence cut off by the end of the text gives one '?'. Only
    // one byte is skipped, so the bytes after it are read again as lead bytes.
    if (len == 0 || i + len > s.size()) {
      out += '?';
      ++i;
      continue;
    }
    // Code points that decode above 0xFFFF, or that are missing from the code page, come out as
    // '?'.
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += static_cast<char>(ByteOfCodePoint(cp));
    i += len;
  }
  return out;
}

std::string Cp1251ToUtf8(const char* bytes, std::size_t size) {
  std::string out;
  // The loop stops at the first zero byte because fields are zero-padded.
  for (std::size_t i = 0; i < size && bytes[i] != '\0'; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) out += static_cast<char>(b);
    else if (b >= 0xC0) AppendUtf8(out, 0x0410 + (b - 0xC0));
    else if (kHigh[b - 0x80] != 0) AppendUtf8(out, kHigh[b - 0x80]);
    else out += '?';
  }
  return out;
}

void StoreCp1251(char* field, std::size_t size, std::string_view utf8) {
  const std::string bytes = Utf8ToCp1251(utf8);
  std::memset(field, 0, size);
  // A text of `size` bytes or more fills the whole field and leaves no zero byte at the end.
  std::memcpy(field, bytes.data(), bytes.size() < size ? bytes.size() : size);
}

}  // namespace vestrel
