// The models of the device type window and of the device window: the loop and relay counts of
// a user-defined type, and the type of the device at a bus address, with what moving a device
// to another address does to the loops and relays that refer to it. Both change the current
// image directly.
#pragma once

#include <string>
#include <vector>

#include "central/editing.h"

namespace vestrel::central {

// "User tip #40"; the catalogue's display name for the catalogue codes.
std::string DeviceTypeName(int type);

class TypeEditor {
 public:
  explicit TypeEditor(std::vector<uint8_t>& current) : current_(current) {}

  void Open(int type);
  bool IsOpen() const { return type_ >= 0; }
  void Close() { type_ = -1; }
  int type() const { return type_; }
  // The counts can be edited for user types only.
  bool Editable() const { return type_ >= kUserTypeFirst; }
  std::string Name() const { return DeviceTypeName(type_); }
  int loops() const;
  int relays() const;

  // Apply and OK (OK closes whatever happens). A user type that exists takes both counts; a
  // new one is stored and listed when one of them is not 0. Catalogue types stay as they are.
  Outcome Apply(int loops, int relays, bool forOk);

 private:
  std::vector<uint8_t>& current_;
  int type_ = -1;
};

struct TypeChoice {
  int code;
  std::string name;
};

struct TypeCounts {
  std::string loops, relays, indicators;
  bool operator==(const TypeCounts&) const = default;
};

class DeviceEditor {
 public:
  explicit DeviceEditor(std::vector<uint8_t>& current) : current_(current) {}

  // Opens a bus address; in new mode Apply adds a device instead of changing the one there.
  void Open(int address, bool newMode);
  bool IsOpen() const { return address_ > 0; }
  void Close() { address_ = -1; }
  int address() const { return address_; }
  bool newMode() const { return newMode_; }

  // The type combo: the catalogue types 1..31 with a name, then the user types that exist.
  const std::vector<TypeChoice>& Types() const { return types_; }
  // The item shown when the window opened: the device's type, or item 0 for a free address.
  int InitialItem() const { return initialItem_; }
  // The counts shown for the opened address: those of its type, or 20, 5 and nothing for a
  // free address.
  TypeCounts InitialCounts() const;
  // The counts of a combo item (the type combo's change).
  TypeCounts CountsOf(int item) const;

  // Apply and OK with the typed address and the chosen item (-1: none).
  Outcome Apply(int address, int item);
  // "&Новый": the typed address when it is free, else the lowest free one; new mode.
  Outcome NewDevice(int typedAddress);

 private:
  std::vector<uint8_t>& current_;
  int address_ = -1;
  bool newMode_ = false;
  std::vector<TypeChoice> types_;
  int initialItem_ = 0;
  bool matched_ = false;
};

}  // namespace vestrel::central
