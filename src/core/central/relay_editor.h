// The relay window's model: one relay of a device (bus address and relay number), its entry
// in the relay table with program, control time, delay and output, and the zones that drive
// it, edited on a private copy of the image. A relay without an entry gets the lowest free
// one; the entry is filled only when the relay has zones and a program, and a relay in use
// that loses them is freed after a question.
//
// Zone rows: caption "#005" ("#000" for the system zone), state = zone position, cells: zone
// name, position.
#pragma once

#include <string>
#include <vector>

#include "app/prompt.h"
#include "central/editing.h"
#include "central/relay_settings.h"

namespace vestrel::central {

class RelayEditor {
 public:
  explicit RelayEditor(std::vector<uint8_t>& current) : current_(current) {}

  // Opens the relay of a main-list row. When the relay has no entry and none is free the
  // outcome is refused with its message and the window closes.
  Outcome Open(int address, int number);
  bool IsOpen() const { return entry_ >= 0; }
  void Close() { entry_ = -1; }
  int entry() const { return entry_; }
  int address() const { return address_; }
  int number() const { return number_; }
  int Register() const { return RelayRegister(address_, number_); }
  // The settings shown when the relay was opened: its entry's, or program "255 - Нет", 30 s,
  // no delay and output 0 for a relay without an entry.
  const RelaySettings& settings() const { return settings_; }

  std::vector<lists::ListRow> AttachedZones() const;
  std::vector<lists::ListRow> FreeZones() const;
  Outcome AttachZones(const std::vector<int>& positions);
  Outcome DetachZones(const std::vector<int>& positions);

  // Apply (forOk false) and OK. A relay left without zones or without a program is freed when
  // the person agrees ("Вы хотите освободить реле?"); No keeps the window open and stores
  // nothing. The outcome closes the window for OK, and for Apply when the relay was freed.
  Outcome Commit(const RelaySettings& settings, bool forOk, Prompt& prompt);

 private:
  lists::ListRow ZoneRowOf(int z) const;
  bool Listed(int z) const;

  std::vector<uint8_t>& current_;
  EditingCopy copy_;
  int entry_ = -1;
  int address_ = 0;
  int number_ = 0;
  RelaySettings settings_;
};

}  // namespace vestrel::central
