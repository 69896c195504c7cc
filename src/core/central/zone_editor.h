// The zone window's model: one zone position with its number, name and type, the loops that
// feed it and the relays it drives, edited on a private copy of the central unit's image and
// committed on Apply. The loop description window and the relay settings window, opened from
// the zone window's lists, edit the same copy.
//
// Lists are returned as rows (caption, picture index of ImageList1, state, cells); the window
// hands the states of the selected rows back to the operations:
//   attached loops: state = loop entry;           cells: name, entry, loop number
//   free loops:     state = address*256 + number; cells: record, loop number
//   attached relays: state = relay entry;         cells: program, time (s), delay, entry,
//                                                  relay number, output
//   free relays:    state = address*256 + number; cells: record, relay number
#pragma once

#include <string>
#include <vector>

#include "central/editing.h"
#include "central/relay_settings.h"

namespace vestrel::central {

struct ZoneFields {
  int number = 0;  // 1..999 (0 for the system zone)
  std::string name;
  int type = 0;    // 0 fire, 1 technological, 2 dependent
};

// Zone type combo items (catalogue keys); the index is the stored type.
extern const char* const kZoneTypeNames[3];

// Loop kinds of the loop description window (catalogue keys); the index is the stored kind.
extern const char* const kLoopKindNames[2];

struct LoopDescription {
  std::string name;
  int kind = 0;
  int entry = -1;
  int loopRegister = 0;  // 0x8000 + address x 256 + loop number
};

class ZoneEditor {
 public:
  explicit ZoneEditor(std::vector<uint8_t>& current) : current_(current) {}

  // Opens a zone position (0 = the system zone) on a fresh copy of the current image. In new
  // mode Apply adds a row to the main list. A free position gets the proposed number.
  void Open(int position, bool newMode);
  bool IsOpen() const { return position_ >= 0; }
  void Close() { position_ = -1; }
  int position() const { return position_; }
  bool newMode() const { return newMode_; }
  // The values of the zone page when the zone was opened (or last applied).
  const ZoneFields& fields() const { return fields_; }

  std::vector<lists::ListRow> AttachedLoops() const;
  std::vector<lists::ListRow> FreeLoops() const;
  std::vector<lists::ListRow> AttachedRelays() const;
  std::vector<lists::ListRow> FreeRelays() const;
  int UsedLoops() const;   // loop entries in use
  int UsedRelays() const;  // relay entries in use

  // ">" and "<" of the loop page and of the relay page, with the states of the selected rows
  // in list order.
  Outcome AttachLoops(const std::vector<int>& freeLoops);
  Outcome DetachLoops(const std::vector<int>& entries);
  Outcome AttachRelays(const std::vector<int>& freeRelays);
  Outcome DetachRelays(const std::vector<int>& entries);

  // Apply and OK: checks the number and commits the copy; on success the main list's row is
  // added (new mode) or rewritten and the window leaves new mode.
  Outcome Apply(const ZoneFields& fields);
  // The window's "&Новая": the highest free position, opened in new mode.
  Outcome NewZone();

  // The loop description window over an attached loop of this zone.
  LoopDescription DescribeLoop(int entry) const;
  // Stores name and kind into the copy; false when the entry is no longer a loop of this zone.
  bool StoreLoopDescription(int entry, const std::string& name, int kind);

  // The relay settings window over an attached relay of this zone.
  RelaySettings RelaySettingsOf(int entry) const;
  int RelayRegisterOf(int entry) const;
  // Stores the settings into the copy. With `checkProgram` (OK) program "255 - Нет" is refused
  // with its message. Refused too when the entry is no longer a relay of this zone.
  Outcome StoreRelaySettings(int entry, const RelaySettings& settings, bool checkProgram);

  const EditingCopy& copy() const { return copy_; }

 private:
  struct Device {
    int address;
    int count;
  };
  // Devices with loops (resp. relays) in ascending address order.
  std::vector<Device> LoopDevices() const;
  std::vector<Device> RelayDevices() const;
  bool LoopAttached(int address, int number) const;
  bool OwnLoop(int entry) const;
  bool OwnRelay(int entry) const;

  std::vector<uint8_t>& current_;
  EditingCopy copy_;
  int position_ = -1;
  bool newMode_ = false;
  ZoneFields fields_;
};

// The kind and the name a loop gets when it is attached to a zone: the central unit's own
// inputs, the four-line module's state points, the second-generation panel's inputs and the
// cabinets' elements are technological loops named after them; other loops are fire loops
// without a name. The name is translated.
struct NewLoop {
  int kind = 0;
  std::string name;
};
NewLoop NewLoopDefaults(const uint8_t* image, int address, int number);

// "Прибор: 005 Шлейф: 003" and "Прибор: 005 Реле: 001".
std::string LoopCaption(int address, int number);
std::string RelayCaption(int address, int number);

}  // namespace vestrel::central
