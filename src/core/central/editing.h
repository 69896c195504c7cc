// What the central unit's editors share: the result of one user action (the messages to show
// and the rows of the main element list that change), the editing copy that the zone, group
// and relay windows work on, and the rules that several windows and the main window's element
// commands apply to the image alike (free positions, number proposals, deletion cascades).
//
// Every operation here works on the central unit's 65536-byte image (CentralStore::current)
// and returns what the window shows; nothing here talks to a person except through the
// returned notices (and the one question of the relay window, asked through a Prompt).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/outcome.h"
#include "app/prompt.h"
#include "central/central_lists.h"
#include "central/image.h"

namespace vestrel::central {

// A message with an OK button, the common notice in its final words (both texts translated
// when made, `translate` false).
using Notice = vestrel::Notice;
// Caption "Внимание" with a translated text.
Notice Attention(const std::string& text);

// A change of the main element list (ListView1) that an operation made.
struct RowChange {
  enum class Kind { Add, Update, Remove };
  Kind kind = Kind::Update;
  // The row concerned (Update, Remove): its state index, and for the relay list also the relay
  // number that its second cell holds (-1 for the other lists).
  int state = -1;
  int relayNumber = -1;
  lists::ListRow row;  // Add, Update: the row as it reads now (an Update may move its state)
};

// The common result (Failed: refused or given up, nothing stored; its notices shown in order,
// each with an OK button) with what the main list and the window do next.
struct Outcome : Result {
  std::vector<RowChange> rows;   // what the main list shows now
  bool close = false;            // the window closes

  // Nothing done and nothing to say (a window that is not open, an element that went away).
  static Outcome Failed() {
    Outcome o;
    o.code = OutcomeCode::Failed;
    return o;
  }
  static Outcome Refused(Notice notice) {
    Outcome o = Failed();
    o.Add(std::move(notice));
    return o;
  }
};

// An outcome that changes one row of the main list.
Outcome RowChanged(RowChange::Kind kind, int state, lists::ListRow row, int relayNumber = -1);

// The private copy a window edits. It is loaded from the current image when the window opens an
// element; Commit writes into the current image every byte the window changed since then and
// reloads. Bytes the window did not touch keep what the current image holds meanwhile, so the
// unit settings or a deletion made in the main window while the window was open survive.
class EditingCopy {
 public:
  void Load(const std::vector<uint8_t>& current);
  void Commit(std::vector<uint8_t>& current);
  bool Loaded() const { return !edit_.empty(); }
  uint8_t* data() { return edit_.data(); }
  const uint8_t* data() const { return edit_.data(); }
  ImageView view() { return ImageView(edit_.data()); }
  ConstImageView view() const { return ConstImageView(edit_.data()); }

 private:
  std::vector<uint8_t> base_;
  std::vector<uint8_t> edit_;
};

// ---- Names --------------------------------------------------------------------------------

// A name field: at most 16 bytes of Windows-1251, zero-padded; a longer text is cut, a
// character the code page lacks is stored as '?'.
void StoreName(uint8_t* field, std::string_view utf8);
std::string NameText(const uint8_t* field);

// "%05d" of number + 16384: the register of a zone or a group.
std::string ZoneRegisterText(int number);

// Names the central unit gives its own three inputs (catalogue keys).
extern const char* const ULMAShsName[3];

// ---- Free positions and proposals ---------------------------------------------------------
// Each returns -1 when nothing is free.

int FreeZonePosition(const uint8_t* image);   // highest position 511..1 without a number
int FreeGroupPosition(const uint8_t* image);  // highest position 127..1 without a number
int FreeUserType(const uint8_t* image);       // lowest code 32..63 with both counts 0
int FreeAddress(const uint8_t* image);        // lowest address 1..127 without a device
// The smallest number from 1 that no zone (1..511) and no group (1..127) carries.
int ProposedNumber(const uint8_t* image);
bool ZoneNumberUsed(const uint8_t* image, int number, int exceptPosition);
bool GroupNumberUsed(const uint8_t* image, int number, int exceptPosition);

// ---- Loop and relay entries ---------------------------------------------------------------

inline constexpr int kUserTypeFirst = 32;
inline constexpr int kMaxCount = 127;          // loop and relay counts of a user type
inline constexpr int kMaxNumber = 999;         // zone and group numbers
inline constexpr int kMaxControlTime = 8191;   // seconds
inline constexpr int kMaxDelay = 255;          // seconds
inline constexpr int kNewRelayProgram = 1;
inline constexpr int kNewRelayTime = 240;      // 30 s in eighths of a second

// The first relay entry in use for (address, relay number), or -1.
int FindRelayEntry(const uint8_t* image, int address, int number);
int LowestFreeLoopEntry(const uint8_t* image);
int LowestFreeRelayEntry(const uint8_t* image);
int LoopEntriesInUse(const uint8_t* image);
int RelayEntriesInUse(const uint8_t* image);

// Frees a loop entry: address, loop number and zone position (with its bit 8) are cleared;
// `withNameAndKind` clears the kind and the name too.
void FreeLoopEntry(uint8_t* image, int entry, bool withNameAndKind);
// Frees a relay entry: program 255, the other record bytes 0 and the zone map cleared.
void FreeRelayEntry(uint8_t* image, int entry);
bool ZoneMapEmpty(const uint8_t* map);

// The device type of an address as the loop and relay tables see it: the device list's entry,
// or for address 127 without one the central unit's own type 0. -1 for no device.
int TypeAtAddress(const uint8_t* image, int address);

// ---- Deletions, on the current image ------------------------------------------------------

// A zone (position 1..511) with everything that points to it: its loops are freed, its bit
// leaves every relay (a relay left without zones is freed) and the groups met from position
// 127 downward up to the first free one; its number, type and name are cleared.
void DeleteZone(uint8_t* image, int position);
// A group: its zone map, number, type and name are cleared.
void DeleteGroup(uint8_t* image, int position);
// A device: its list entry, its loops (names and kinds stay) and its relays.
void DeleteDevice(uint8_t* image, int address);
// A user type (32..63): both counts and every device of the type. False for a catalogue type.
bool DeleteUserType(uint8_t* image, int type);

}  // namespace vestrel::central
