/*
 * Reads and writes the values that field-table entries describe inside a layout's area, and
 * reports which bytes and bits each field takes. At gives a stored field's byte position from the
 * record and the array element. Shifted moves masked bits down to bit 0. Each public routine
 * switches on the field's encoding. Number, Name and Derived take no bytes and are read through
 * `first` or `rule`. Text and Bitmap have their own readers. SetFieldValue writes only the four
 * plain numeric encodings and leaves every other encoding untouched.
 */
#include "devices/fields.h"

#include <bit>
#include <cstring>

#include "app/cp1251.h"

namespace vestrel {
namespace {

// For example, offset 4, stride 10 and step 2 give record 3, element 1 at byte 4 + 30 + 2 = 36.
std::size_t At(const Field& f, int record, int element) {
  return f.offset + f.stride * static_cast<std::size_t>(record) + f.step * static_cast<std::size_t>(element);
}

// For example, mask 0x30 on raw 0xB5 keeps 0x30 and shifts it down 4 places, giving 3. A zero mask
// gives 0.
int Shifted(unsigned raw, uint16_t mask) {
  return mask ? static_cast<int>((raw & mask) >> std::countr_zero(mask)) : 0;
}

// Little-endian: the low byte comes first.
unsigned Word(const uint8_t* p) { return static_cast<unsigned>(p[0] | (p[1] << 8)); }

}  // namespace

const FieldGroup* FindGroup(const FieldTable& table, const char* key) {
  // A linear strcmp scan that returns the first match, so keys must not be null.
  for (const FieldGroup& g : table.groups)
    if (std::strcmp(g.key, key) == 0) return &g;
  return nullptr;
}

const Field* FindField(const FieldGroup& group, const char* key) {
  for (const Field& f : group.fields)
    if (std::strcmp(f.key, key) == 0) return &f;
  return nullptr;
}

int GroupRecords(const FieldGroup& group, unsigned panelCount) {
  // A panel-dependent count, when set, replaces the fixed count.
  return group.countForPanels ? group.countForPanels(panelCount) : group.count;
}

std::vector<FieldBits> BitsOf(const Field& f, int record, int element) {
  const std::size_t at = At(f, record, element);
  auto bytes = [&](std::size_t first, std::size_t count) {
    std::vector<FieldBits> b;
    for (std::size_t i = 0; i < count; ++i) b.push_back({first + i, 0xFF});
    return b;
  };
  switch (f.encoding) {
    case Encoding::Number:
    case Encoding::Name:
    case Encoding::Derived:
      return {};
    case Encoding::Byte:
      // Only the low byte of the mask applies.
      return {{at, static_cast<uint8_t>(f.mask)}};
    case Encoding::Word: {
      std::vector<FieldBits> b;
      // Each mask byte is listed separately, and a byte without mask bits is left out. Mask 0x0FF0
      // gives {at, 0xF0} and {at+1, 0x0F}.
      if (f.mask & 0xFF) b.push_back({at, static_cast<uint8_t>(f.mask & 0xFF)});
      if (f.mask >> 8) b.push_back({at + 1, static_cast<uint8_t>(f.mask >> 8)});
      return b;
    }
    case Encoding::SignedWord:
      return bytes(at, 2);
    case Encoding::Nibble: {
      // Stride and element are ignored here. Record 5 lands in byte offset+2 under mask 0xF0.
      const std::size_t byte = f.offset + static_cast<std::size_t>(record) / 2;
      return {{byte, static_cast<uint8_t>(record % 2 == 0 ? 0x0F : 0xF0)}};
    }
    case Encoding::SplitWord:
      // `high` is a distance from the low byte, while for ByteHighBit it is an area offset.
      return {{at, 0xFF}, {at + f.high, 0xFF}};
    case Encoding::ByteHighBit:
      // Record 10's ninth bit is bit 2 of byte high+1, mask 0x04.
      return {{at, 0xFF},
              {f.high + static_cast<std::size_t>(record) / 8, static_cast<uint8_t>(1u << (record % 8))}};
    case Encoding::Text:
    case Encoding::Bitmap:
      return bytes(at, f.length);
  }
  return {};
}

int FieldMax(const Field& f) {
  // An explicit max wins. Otherwise only Byte, Word and Nibble apply `scale`: mask 0x70 with scale
  // 10 gives 7 × 10 = 70.
  if (f.max >= 0) return f.max;
  switch (f.encoding) {
    case Encoding::Byte:
    case Encoding::Word:
      return Shifted(f.mask, f.mask) * f.scale;
    case Encoding::Nibble:
      return 15 * f.scale;
    case Encoding::SignedWord:
      return 32767;
    case Encoding::SplitWord:
      return 65535;
    case Encoding::ByteHighBit:
      // Nine bits: the low byte plus the bitmap bit.
      return 511;
    default:
      return 0;
  }
}

int FieldValue(const uint8_t* area, const Field& f, int record, int element) {
  const std::size_t at = At(f, record, element);
  switch (f.encoding) {
    case Encoding::Number:
      // Without a rule the value is the record's number counted from `first`.
      return f.rule ? f.rule(area, record) : f.first + record;
    case Encoding::Derived:
      return f.rule ? f.rule(area, record) : 0;
    case Encoding::Byte:
      return Shifted(area[at], f.mask);
    case Encoding::Word:
      return Shifted(Word(area + at), f.mask);
    case Encoding::SignedWord:
      // Read as a 16-bit two's complement value, so bytes FE FF give -2.
      return static_cast<int16_t>(Word(area + at));
    case Encoding::Nibble: {
      const uint8_t b = area[f.offset + static_cast<std::size_t>(record) / 2];
      return record % 2 == 0 ? (b & 0x0F) : (b >> 4);
    }
    case Encoding::SplitWord:
      // No mask applies, so the value ranges from 0 to 65535.
      return area[at] | (area[at + f.high] << 8);
    case Encoding::ByteHighBit: {
      const uint8_t bit = (area[f.high + static_cast<std::size_t>(record) / 8] >> (record % 8)) & 1;
      // Bit 8 comes from the shared bitmap, so the value ranges from 0 to 511.
      return area[at] | (bit << 8);
    }
    case Encoding::Name:
    case Encoding::Text:
    case Encoding::Bitmap:
      return 0;
  }
  return 0;
}

std::string FieldRawText(const uint8_t* area, const Field& f, int record) {
  if (f.encoding != Encoding::Text) return {};
  const char* text = reinterpret_cast<const char*>(area + At(f, record, 0));
  std::size_t n = 0;
  while (n < f.length && text[n] != '\0') ++n;
  return std::string(text, n);
}

std::string FieldText(const uint8_t* area, const Field& f, int record) {
  if (f.encoding == Encoding::Name) {
    const std::size_t i = static_cast<std::size_t>(f.first + record);
    // An index past the names gives an empty key.
    return i < f.names.size() ? f.names[i] : "";
  }
  if (f.encoding != Encoding::Text) return {};
  return Cp1251ToUtf8(reinterpret_cast<const char*>(area + At(f, record, 0)), f.length);
}

std::vector<int> FieldSetBits(const uint8_t* area, const Field& f, int record, int element) {
  std::vector<int> bits;
  if (f.encoding == Encoding::Bitmap) {
    const uint8_t* map = area + At(f, record, element);
    // A two-byte bitmap reports positions 0 to 15.
    for (std::size_t b = 0; b < 8 * f.length; ++b)
      if ((map[b / 8] >> (b % 8)) & 1) bits.push_back(static_cast<int>(b));
    return bits;
  }
  // Any other encoding is read as a BitList: Word reads two bytes, everything else one byte.
  const unsigned raw = f.encoding == Encoding::Word ? Word(area + At(f, record, element))
                                                    : area[At(f, record, element)];
  int i = 0;
  // Positions are counted among the mask's bits only. Mask 0x0A with raw 0x08 yields 1, because
  // bit 3 is the second mask bit.
  for (int b = 0; b < 16; ++b) {
    if (!((f.mask >> b) & 1)) continue;
    if ((raw >> b) & 1) bits.push_back(i);
    ++i;
  }
  return bits;
}

void SetFieldValue(uint8_t* area, const Field& f, int record, int element, int value) {
  const std::size_t at = At(f, record, element);
  const unsigned v = static_cast<unsigned>(value);
  switch (f.encoding) {
    case Encoding::Byte: {
      const unsigned mask = f.mask & 0xFFu;
      // The value is shifted to the mask's lowest bit and cut to it. Mask 0x30 with value 2 turns
      // byte 0xC5 into 0xE5.
      area[at] = static_cast<uint8_t>((area[at] & ~mask) | ((v << std::countr_zero(mask)) & mask));
      break;
    }
    case Encoding::Word: {
      const unsigned w = (Word(area + at) & ~static_cast<unsigned>(f.mask)) |
                         ((v << std::countr_zero(f.mask)) & f.mask);
      area[at] = static_cast<uint8_t>(w);
      area[at + 1] = static_cast<uint8_t>(w >> 8);
      break;
    }
    case Encoding::SignedWord:
      // The mask is ignored and all 16 bits are written, so -2 becomes FE FF.
      area[at] = static_cast<uint8_t>(v);
      area[at + 1] = static_cast<uint8_t>(v >> 8);
      break;
    case Encoding::Nibble: {
      uint8_t& b = area[f.offset + static_cast<std::size_t>(record) / 2];
      b = record % 2 == 0 ? static_cast<uint8_t>((b & 0xF0) | (v & 0x0F))
                          : static_cast<uint8_t>((b & 0x0F) | ((v & 0x0F) << 4));
      break;
    }
    // Other encodings leave the area unchanged without any signal.
    default:
      break;
  }
}

}  // namespace vestrel
