/*
 * Implements the password editor and the conversion of the unit's settings bytes. `PasswordEditor`
 * works on one of three four-byte slots directly in the current image: `Apply` refuses a duplicate
 * of another slot and reports the changed row. `ReadUnitSettings` and `StoreUnitSettings` decode
 * and encode the alert restore byte, the flag byte and the Modbus address.
 */
#include "central/unit_editors.h"

#include <algorithm>
#include <cstring>

#include "app/i18n.h"

namespace vestrel::central {

const char* const kPasswordCaptions[kPasswordSlots] = {"Доступ 3й уровень", "Оператор",
                                                       "Доступ 4й уровень"};
const char* const kAlertRestoreNames[2] = {"Ручное восстановление", "Автомат. восстановление"};
const char* const kUnitLanguageNames[3] = {"Русский", "Украинский", "Английский"};

// An out-of-range slot leaves the editor closed, so `Caption`, `Text` and `Apply` all act as
// closed.
void PasswordEditor::Open(int slot) { slot_ = slot >= 0 && slot < kPasswordSlots ? slot : -1; }

std::string PasswordEditor::Caption() const { return IsOpen() ? _(kPasswordCaptions[slot_]) : ""; }

std::string PasswordEditor::Text() const {
  if (!IsOpen()) return {};
  const char* p = reinterpret_cast<const char*>(ConstImageView(current_.data()).Password(slot_));
  // `strnlen` stops at four bytes, so a slot of four digits with no zero gives all four.
  return std::string(p, strnlen(p, kPasswordSize));
}

Outcome PasswordEditor::Apply(const std::string& digits, bool forOk) {
  if (!IsOpen()) return Outcome::Failed();
  // The first four characters, digits only: the unit's keypad has nothing else.
  uint8_t entered[kPasswordSize] = {};
  // Copying stops at the first non-digit: "12a4" stores '1', '2' and two zero bytes.
  for (std::size_t i = 0; i < digits.size() && i < kPasswordSize; ++i) {
    if (digits[i] < '0' || digits[i] > '9') break;
    entered[i] = static_cast<uint8_t>(digits[i]);
  }
  ImageView v(current_.data());
  // Compared over all four bytes, so "12" in another slot matches "12" here and the entry is
  // refused.
  for (int s = 0; s < kPasswordSlots; ++s)
    if (s != slot_ && std::memcmp(v.Password(s), entered, kPasswordSize) == 0)
      return Outcome::Refused(Attention(_("Такой пароль уже существует")));
  std::memcpy(v.Password(slot_), entered, kPasswordSize);
  Outcome out = RowChanged(RowChange::Kind::Update, slot_, lists::PasswordRow(current_.data(), slot_));
  // The outcome closes the window only for OK; Apply keeps it open.
  out.close = forOk;
  return out;
}

UnitSettings ReadUnitSettings(const uint8_t* image) {
  ConstImageView v(image);
  const uint8_t flags = v.UnitFlags();
  UnitSettings s;
  // Any non-zero byte counts as automatic, so a stored 1 reads as item 1.
  s.alertItem = v.AlertRestore() != 0 ? 1 : 0;
  // Low bits 0..2 pick the language; a stored 3 gives -1.
  s.languageItem = (flags & 3) < 3 ? flags & 3 : -1;
  s.soundOff = (flags >> 4) & 1;
  s.invert1 = (flags >> 5) & 1;
  s.invert2 = (flags >> 6) & 1;
  s.invert3 = (flags >> 7) & 1;
  s.modbus = v.ModbusAddress();
  return s;
}

void StoreUnitSettings(uint8_t* image, const UnitSettings& s) {
  image[kAlertRestore] = s.alertItem == 0 ? 0 : 255;
  uint8_t flags = image[kUnitFlags];
  // With -1 the stored language bits stay as they were.
  if (s.languageItem >= 0 && s.languageItem < 3)
    flags = static_cast<uint8_t>((flags & ~3) | s.languageItem);
  auto bit = [&flags](int b, bool on) {
    flags = static_cast<uint8_t>(on ? flags | (1u << b) : flags & ~(1u << b));
  };
  bit(4, s.soundOff);
  bit(5, s.invert1);
  bit(6, s.invert2);
  bit(7, s.invert3);
  image[kUnitFlags] = flags;
  // Out-of-range addresses are pulled in: 0 becomes 1 and 300 becomes 254.
  image[kModbusAddress] = static_cast<uint8_t>(std::clamp(s.modbus, 1, 254));
}

}  // namespace vestrel::central
