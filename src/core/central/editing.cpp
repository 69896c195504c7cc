/*
 * Carries out the rules that the central unit's windows share, each one working on a raw image
 * pointer through ConstImageView or ImageView. The search helpers scan the zone, group, type,
 * address, loop and relay tables and answer -1 when nothing matches. The free and delete helpers
 * write the tables directly, and the deletions call the free helpers so that every loop and relay
 * that refers to a removed zone or device goes with it. EditingCopy keeps two copies of the image,
 * the one loaded and the one edited, and Commit writes back only the bytes that differ between
 * them.
 */
#include "central/editing.h"

#include <cstring>

#include "app/cp1251.h"
#include "app/i18n.h"
#include "app/text_format.h"

namespace vestrel::central {

Notice Attention(const std::string& text) { return Notice{_("Внимание"), text, {}, PromptIcon::None, false}; }

Outcome RowChanged(RowChange::Kind kind, int state, lists::ListRow row, int relayNumber) {
  Outcome out;
  out.rows.push_back(RowChange{kind, state, relayNumber, std::move(row)});
  return out;
}

void EditingCopy::Load(const std::vector<uint8_t>& current) {
  base_ = current;
  edit_ = current;
}

// If either copy's size differs from the current image, nothing is written. Otherwise only bytes
// where the edit differs from the loaded base are written, so a byte changed in the current image
// meanwhile and untouched here keeps its new value. Reloading afterwards makes the next Commit
// compare against what was just written.
void EditingCopy::Commit(std::vector<uint8_t>& current) {
  if (edit_.size() != current.size() || base_.size() != current.size()) return;
  for (std::size_t i = 0; i < edit_.size(); ++i)
    if (edit_[i] != base_[i]) current[i] = edit_[i];
  Load(current);
}

// ---- Names --------------------------------------------------------------------------------

void StoreName(uint8_t* field, std::string_view utf8) {
  StoreCp1251(reinterpret_cast<char*>(field), kNameSize, utf8);
}

std::string NameText(const uint8_t* field) {
  return Cp1251ToUtf8(reinterpret_cast<const char*>(field), kNameSize);
}

// For number 5: 5 + 16384 = 16389, printed as "16389"; the zero padding shows only for sums below
// five digits.
std::string ZoneRegisterText(int number) { return text::Fmt("%05d", number + 16384); }

const char* const ULMAShsName[3] = {"Неисправность БП", "Двери шкафа", "Дискр. вход №3"};

// ---- Free positions and proposals ---------------------------------------------------------

int FreeZonePosition(const uint8_t* image) {
  // The search runs downward and stops before position 0, so zone 0 is never offered as free.
  ConstImageView v(image);
  for (int z = kZones - 1; z >= 1; --z)
    if (v.ZoneNumber(z) == 0) return z;
  return -1;
}

int FreeGroupPosition(const uint8_t* image) {
  ConstImageView v(image);
  for (int g = kGroups - 1; g >= 1; --g)
    if (v.GroupNumber(g) == 0) return g;
  return -1;
}

int FreeUserType(const uint8_t* image) {
  ConstImageView v(image);
  for (int t = kUserTypeFirst; t < kDeviceTypes; ++t)
    if (v.LoopsOfType(t) == 0 && v.RelaysOfType(t) == 0) return t;
  return -1;
}

int FreeAddress(const uint8_t* image) {
  ConstImageView v(image);
  for (int a = 1; a < kAddresses; ++a)
    if (v.DeviceType(a) == 0) return a;
  return -1;
}

bool ZoneNumberUsed(const uint8_t* image, int number, int exceptPosition) {
  ConstImageView v(image);
  for (int z = 1; z < kZones; ++z)
    if (z != exceptPosition && v.ZoneNumber(z) == number) return true;
  return false;
}

bool GroupNumberUsed(const uint8_t* image, int number, int exceptPosition) {
  ConstImageView v(image);
  for (int g = 1; g < kGroups; ++g)
    if (g != exceptPosition && v.GroupNumber(g) == number) return true;
  return false;
}

int ProposedNumber(const uint8_t* image) {
  // Counts upward past every number that a zone or a group carries: with zones numbered 1 and 2
  // and a group numbered 3, the answer is 4.
  int n = 1;
  while (ZoneNumberUsed(image, n, -1) || GroupNumberUsed(image, n, -1)) ++n;
  return n;
}

// ---- Loop and relay entries ---------------------------------------------------------------

int FindRelayEntry(const uint8_t* image, int address, int number) {
  ConstImageView v(image);
  for (int r = 0; r < kRelays; ++r) {
    const uint8_t* rec = v.Relay(r);
    // An entry with address 0 never matches, so even a query for address 0 finds nothing.
    if (rec[kRelayAddress] != 0 && rec[kRelayAddress] == address && rec[kRelayNumber] == number)
      return r;
  }
  return -1;
}

int LowestFreeLoopEntry(const uint8_t* image) {
  // A loop entry is free when its address byte is 0; the loop table is read as parallel byte
  // arrays indexed by entry.
  for (int i = 0; i < kLoops; ++i)
    if (image[kLoopAddress + i] == 0) return i;
  return -1;
}

int LowestFreeRelayEntry(const uint8_t* image) {
  ConstImageView v(image);
  for (int r = 0; r < kRelays; ++r)
    if (!v.RelayUsed(r)) return r;
  return -1;
}

int LoopEntriesInUse(const uint8_t* image) {
  int n = 0;
  for (int i = 0; i < kLoops; ++i) n += image[kLoopAddress + i] != 0;
  return n;
}

int RelayEntriesInUse(const uint8_t* image) {
  ConstImageView v(image);
  int n = 0;
  for (int r = 0; r < kRelays; ++r) n += v.RelayUsed(r);
  return n;
}

void FreeLoopEntry(uint8_t* image, int entry, bool withNameAndKind) {
  ImageView v(image);
  image[kLoopAddress + entry] = 0;
  image[kLoopNumber + entry] = 0;
  v.SetLoopZone(entry, 0);
  if (!withNameAndKind) return;
  image[kLoopKind + entry] = 0;
  std::memset(v.LoopName(entry), 0, kNameSize);
}

void FreeRelayEntry(uint8_t* image, int entry) {
  ImageView v(image);
  uint8_t* rec = v.Relay(entry);
  // The record is zeroed first and the program is then set to kNoProgram, the pair that the relay
  // list's presence test reads as an unused entry.
  std::memset(rec, 0, kRelayRecordSize);
  rec[kRelayProgram] = kNoProgram;
  std::memset(v.RelayZones(entry), 0, kBitmapSize);
}

bool ZoneMapEmpty(const uint8_t* map) {
  for (int b = 0; b < kBitmapSize; ++b)
    if (map[b] != 0) return false;
  return true;
}

int TypeAtAddress(const uint8_t* image, int address) {
  // For address 5 holding type 33 the result is 33, for an empty address 5 it is -1, and for an
  // empty last address it is 0.
  if (address < 0 || address >= kAddresses) return -1;
  const int t = image[kDeviceList + address];
  if (t != 0) return t;
  return address == kAddresses - 1 ? 0 : -1;
}

// ---- Deletions ----------------------------------------------------------------------------

void DeleteZone(uint8_t* image, int position) {
  if (position <= 0 || position >= kZones) return;
  ImageView v(image);
  for (int i = 0; i < kLoops; ++i)
    if (v.LoopAddress(i) != 0 && v.LoopZone(i) == position) FreeLoopEntry(image, i, true);
  for (int r = 0; r < kRelays; ++r) {
    if (!v.RelayUsed(r) || !TestBit(v.RelayZones(r), position)) continue;
    SetBit(v.RelayZones(r), position, false);
    // A relay keeps its entry while any zone bit remains; clearing its last bit frees the whole
    // record.
    if (ZoneMapEmpty(v.RelayZones(r))) FreeRelayEntry(image, r);
  }
  // Every group, not only those above the first free position: a group left with the bit would
  // take in the next zone created at this position.
  for (int g = 1; g < kGroups; ++g) SetBit(v.GroupZones(g), position, false);
  v.SetZoneNumber(position, 0);
  image[kZoneType + position] = 0;
  std::memset(v.ZoneName(position), 0, kNameSize);
}

void DeleteGroup(uint8_t* image, int position) {
  if (position <= 0 || position >= kGroups) return;
  ImageView v(image);
  std::memset(v.GroupZones(position), 0, kBitmapSize);
  v.SetGroupNumber(position, 0);
  image[kGroupType + position] = 0;
  std::memset(v.GroupName(position), 0, kNameSize);
}

void DeleteDevice(uint8_t* image, int address) {
  if (address < 0 || address >= kAddresses) return;
  ImageView v(image);
  image[kDeviceList + address] = 0;
  if (address == 0) return;  // address 0 marks the free entries
  // Loops and relays are matched by their address byte alone.
  for (int i = 0; i < kLoops; ++i)
    if (v.LoopAddress(i) == address) FreeLoopEntry(image, i, false);
  for (int r = 0; r < kRelays; ++r)
    if (v.Relay(r)[kRelayAddress] == address) FreeRelayEntry(image, r);
}

bool DeleteUserType(uint8_t* image, int type) {
  if (type < kUserTypeFirst || type >= kDeviceTypes) return false;
  image[kTypeLoops + type] = 0;
  image[kTypeRelays + type] = 0;
  // Address 0 is scanned too; for it, DeleteDevice clears only the list entry and stops.
  for (int a = 0; a < kAddresses; ++a)
    if (image[kDeviceList + a] == type) DeleteDevice(image, a);
  return true;
}

}  // namespace vestrel::central
