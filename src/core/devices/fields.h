// Field tables: what the bytes of one firmware layout mean, declared once beside the layout and
// only walked elsewhere (the description of a configuration as JSON, the element lists' plain
// columns, the CSV export, the property forms and the comparison).
//
// A table is a list of groups (the loops, the relays, the module settings ...). A group has a
// number of records, and each record the same fields. A field says where record r keeps its
// value (`offset` + r x `stride` from the start of the layout's area, with a mask), how the
// value is stored and shown, its caption (a catalogue key), what its codes mean and its range.
// A field that is not stored (a record's number or name, a value worked out from other fields)
// takes no bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "devices/code_table.h"

namespace vestrel {

enum class Encoding : uint8_t {
  Number,       // not stored: the record's number, `first` + r, or rule(area, r)
  Name,         // not stored: the record's name, names[`first` + r] (a catalogue key)
  Derived,      // not stored: rule(area, r), worked out from other fields
  Byte,         // (byte & mask) >> the mask's lowest bit
  Word,         // two bytes, low first: (word & mask) >> the mask's lowest bit
  SignedWord,   // two bytes, low first, a signed number
  Nibble,       // two records a byte from `offset`: record r in the low nibble when r is even
  SplitWord,    // low byte at the offset, high byte `high` bytes after it
  ByteHighBit,  // low byte at the offset, bit 8 is bit r of the bitmap at area offset `high`
  Text,         // `length` bytes of Windows-1251 up to the first zero byte
  Bitmap,       // `length` bytes, bit b is bit b mod 8 of byte b div 8
};

enum class Shape : uint8_t {
  Number,    // the value x `scale`
  Flag,      // whether the value is not 0
  BitList,   // the bits of the mask that are set: names[i] for the i-th bit of the mask, or
             // the number `first` + i when there are no names
  BitArray,  // for each bit of the mask, lowest first, whether it is set
  Text,      // a text
  Positions, // the numbers of the bits set in a bitmap
};

struct Field {
  const char* key = "";      // name of the field in a description (JSON member)
  const char* caption = "";  // what a person reads; a catalogue key
  Encoding encoding = Encoding::Byte;
  std::size_t offset = 0;    // of record 0, from the start of the area
  std::size_t stride = 0;    // from one record to the next
  uint16_t mask = 0xFF;
  Shape shape = Shape::Number;
  int scale = 1;             // a Number shows stored value x scale (filter times in ms)
  int min = 0;               // range of the shown value; max -1: the whole range of the mask
  int max = -1;
  CodeTable values = {};     // what the codes mean, where a combo offers them
  // Name: the records' names; BitList: the bits' names.
  std::span<const char* const> names = {};
  int count = 0;             // > 0: an array of `count` values `step` bytes apart in the record
  std::size_t step = 1;
  std::size_t high = 0;      // SplitWord, ByteHighBit: see there
  std::size_t length = 1;    // Text, Bitmap: bytes
  int first = 0;             // Number, Name, BitList: see there
  int (*rule)(const uint8_t* area, int record) = nullptr;  // Number (when set), Derived
  // The field reads bits that another field of the table reads too (a flag byte shown whole
  // beside its flags). Only fields that say so may overlap.
  bool sharesByte = false;
  // An array's values as the lists name them, a format of the value's number from 1
  // ("Шлейф №%.2i"); none: the number in brackets.
  const char* each = nullptr;

  // Changed copies, so that a table reads as one line per field.
  constexpr Field Values(CodeTable table) const { Field f = *this; f.values = table; return f; }
  constexpr Field Names(std::span<const char* const> list) const { Field f = *this; f.names = list; return f; }
  constexpr Field Range(int lo, int hi) const { Field f = *this; f.min = lo; f.max = hi; return f; }
  constexpr Field Scaled(int by) const { Field f = *this; f.scale = by; return f; }
  constexpr Field Shown(Shape how) const { Field f = *this; f.shape = how; return f; }
  constexpr Field Shares() const { Field f = *this; f.sharesByte = true; return f; }
  constexpr Field Array(int values, std::size_t apart) const { Field f = *this; f.count = values; f.step = apart; return f; }
  constexpr Field Each(const char* format) const { Field f = *this; f.each = format; return f; }
  constexpr Field From(int number) const { Field f = *this; f.first = number; return f; }
  constexpr Field HighAt(std::size_t at) const { Field f = *this; f.high = at; return f; }
  constexpr Field Length(std::size_t bytes) const { Field f = *this; f.length = bytes; return f; }
};

// The usual fields: a record's number, a record's name, a value worked out from others, a byte
// (or its bits under `mask`), a flag bit, a two-byte value.
constexpr Field Counter(const char* key, const char* caption, int first,
                        int (*rule)(const uint8_t*, int) = nullptr) {
  Field f;
  f.key = key;
  f.caption = caption;
  f.encoding = Encoding::Number;
  f.first = first;
  f.rule = rule;
  return f;
}
constexpr Field NameOf(const char* key, const char* caption, std::span<const char* const> names) {
  Field f;
  f.key = key;
  f.caption = caption;
  f.encoding = Encoding::Name;
  f.names = names;
  return f;
}
constexpr Field DerivedOf(const char* key, const char* caption, int (*rule)(const uint8_t*, int)) {
  Field f;
  f.key = key;
  f.caption = caption;
  f.encoding = Encoding::Derived;
  f.rule = rule;
  return f;
}
constexpr Field Stored(Encoding how, const char* key, const char* caption, std::size_t offset,
                       std::size_t stride = 0, uint16_t mask = 0xFF) {
  Field f;
  f.key = key;
  f.caption = caption;
  f.encoding = how;
  f.offset = offset;
  f.stride = stride;
  f.mask = mask;
  return f;
}
constexpr Field ByteAt(const char* key, const char* caption, std::size_t offset, std::size_t stride = 0,
                       uint16_t mask = 0xFF) {
  return Stored(Encoding::Byte, key, caption, offset, stride, mask);
}
constexpr Field FlagAt(const char* key, const char* caption, std::size_t offset, std::size_t stride,
                       uint16_t mask) {
  return Stored(Encoding::Byte, key, caption, offset, stride, mask).Shown(Shape::Flag);
}

struct FieldGroup {
  const char* key = "";
  int count = 1;        // records `first` to count - 1
  int first = 0;
  // Panels: the records that a device with `panelCount` extension panels has.
  int (*countForPanels)(unsigned panelCount) = nullptr;
  // The records a description lists; null: all of them.
  bool (*present)(const uint8_t* area, int record) = nullptr;
  bool single = false;      // one record, described as an object, not an array of them
  bool valuesOnly = false;  // an array of the one field's values, not of objects
  std::span<const Field> fields = {};
  // A record as the lists name it, a format of its number ("Реле №%.2i"); none: the group's
  // caption and the number.
  const char* each = nullptr;
  // A record as the lists name it where a format of its number is not enough
  // ("ШС-21 Питание 1", translated); takes the place of `each`.
  std::string (*caption)(int record) = nullptr;
};

struct FieldTable {
  std::span<const FieldGroup> groups = {};
};

// One byte a field takes and the bits of it.
struct FieldBits {
  std::size_t byte = 0;
  uint8_t mask = 0;
};

// Look-ups by key; null when there is none.
const FieldGroup* FindGroup(const FieldTable& table, const char* key);
const Field* FindField(const FieldGroup& group, const char* key);

// The records of a group for a device with `panelCount` extension panels.
int GroupRecords(const FieldGroup& group, unsigned panelCount);

// The bytes (and bits of them) a stored field of record `record`, array element `element`,
// takes in its area; empty for a field that is not stored.
std::vector<FieldBits> BitsOf(const Field& field, int record, int element = 0);
// The largest value a field can show (its `max`, or what its mask and scale allow).
int FieldMax(const Field& field);

// The value of a numeric field (Number, Derived, Byte, Word, SignedWord, Nibble, SplitWord,
// ByteHighBit) of a record, before `scale`; 0 for a text or bitmap.
int FieldValue(const uint8_t* area, const Field& field, int record, int element = 0);
// The bytes of a Text field up to its first zero byte, as stored (Windows-1251).
std::string FieldRawText(const uint8_t* area, const Field& field, int record);
// A Text field in UTF-8; a Name field's catalogue key.
std::string FieldText(const uint8_t* area, const Field& field, int record);
// The set bits of a BitList (mask bit numbers, lowest first, counted from 0) or a Bitmap.
std::vector<int> FieldSetBits(const uint8_t* area, const Field& field, int record, int element = 0);
// Sets a numeric field (Byte, Word, SignedWord, Nibble) of a record to `value`, before scale:
// the value is cut to the field's bits and the other bits of its bytes are kept.
void SetFieldValue(uint8_t* area, const Field& field, int record, int element, int value);

}  // namespace vestrel
