// The two small editors of the central unit's own settings: the three access passwords and
// the unit settings at the end of the image (Modbus address, alert restore mode, the unit's
// interface language, the fault sound and the inversion of its three inputs).
#pragma once

#include <string>
#include <vector>

#include "central/editing.h"

namespace vestrel::central {

inline constexpr int kPasswordSlots = 3;
// Row captions of the slots (catalogue keys).
extern const char* const kPasswordCaptions[kPasswordSlots];

class PasswordEditor {
 public:
  explicit PasswordEditor(std::vector<uint8_t>& current) : current_(current) {}

  void Open(int slot);
  bool IsOpen() const { return slot_ >= 0; }
  void Close() { slot_ = -1; }
  int slot() const { return slot_; }
  std::string Caption() const;  // translated
  std::string Text() const;     // the slot's characters up to the first zero byte

  // Apply and OK: up to four digits; a password equal to another slot's (over the four bytes,
  // zero-padded) is refused. Stored directly in the current image.
  Outcome Apply(const std::string& digits, bool forOk);

 private:
  std::vector<uint8_t>& current_;
  int slot_ = -1;
};

// Items of the unit's property window (catalogue keys).
extern const char* const kAlertRestoreNames[2];
extern const char* const kUnitLanguageNames[3];

struct UnitSettings {
  int alertItem = 1;      // 0 manual restore (stored 0), 1 automatic (stored 255)
  int languageItem = 0;   // bits 0-1 of the flags; -1: no item (a stored 3) stores nothing
  bool soundOff = false;  // bit 4
  bool invert1 = false, invert2 = false, invert3 = false;  // bits 5, 6, 7
  int modbus = 127;       // 1..254
  bool operator==(const UnitSettings&) const = default;
};

UnitSettings ReadUnitSettings(const uint8_t* image);
// Whether the unit's property window offers these settings: a loaded configuration of a unit
// that keeps them (the memory of a firmware 1.00 unit has none of them).
inline bool UnitHoldsSettings(const ModuleEntry& e) { return e.ConfigLoaded != 0 && e.Version != 100; }
// OK of the property window: FFFC, FFFD (bits 0-1 and 4-7; bits 2-3 stay) and FFEF. Nothing is
// sent; the values travel with the next write.
void StoreUnitSettings(uint8_t* image, const UnitSettings& settings);

}  // namespace vestrel::central
