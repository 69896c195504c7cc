/*
 * Serves the zone window. `Open` loads a working copy of the current image into `copy_`, and every
 * loop and relay attach, detach and settings edit changes only that copy. `Apply` checks the zone
 * number against the current image, writes number, name and type into the copy, calls `Commit`
 * with the current image and reports the zone row read from it. A loop belongs to a zone through
 * its entry's zone field; a relay belongs through a zone bit map in its entry, so one relay entry
 * can serve several zones. Free rows are keyed as address × 256 + number, and the attach calls
 * decode that key.
 */
#include "central/zone_editor.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "app/i18n.h"
#include "app/text_format.h"
#include "devices/family.h"

namespace vestrel::central {

using lists::ListRow;
using text::Fmt;
using text::Num;

const char* const kZoneTypeNames[3] = {"0 - Пожарная", "1 - Технологическая", "2 - Зависимая"};
const char* const kLoopKindNames[2] = {"1 - Пожарный автоматический", "2 - Технологический"};

namespace {

constexpr int kFireLoopPicture = kIconFireDetector;
constexpr int kTechnologicalLoopPicture = kIconTechnological;
constexpr int kRelayPicture = kIconRelay;

// Kind 0 gives the fire picture; any other kind gives the technological one.
int LoopPicture(int kind) { return kind == 0 ? kFireLoopPicture : kTechnologicalLoopPicture; }

// Address 5, number 3 gives 1283; the attach calls split it back with / 256 and % 256.
int Key(int address, int number) { return address * 256 + number; }

// A name of a name list, translated; empty past the list's end.
std::string ListName(std::span<const char* const> names, int index) {
  if (index < 0 || index >= static_cast<int>(names.size())) return {};
  return _(names[static_cast<std::size_t>(index)]);
}

}  // namespace

std::string LoopCaption(int address, int number) {
  return _("Прибор: ") + Fmt("%.3i", address) + _(" Шлейф: ") + Fmt("%.3i", number);
}

std::string RelayCaption(int address, int number) {
  return _("Прибор: ") + Fmt("%.3i", address) + _(" Реле: ") + Fmt("%.3i", number);
}

NewLoop NewLoopDefaults(const uint8_t* image, int address, int number) {
  // The last address takes kind 1 and its name from `ULMAShsName` at number − 1, so loop 1 uses
  // index 0.
  if (address == kAddresses - 1) return {1, ListName(ULMAShsName, number - 1)};
  const unsigned type = image[kDeviceList + address];
  const TypeDescriptor* t = TypeRules(type);
  // No type descriptor, or no name rule, gives a default `NewLoop`.
  if (!t || !t->zoneLoopName) return {};
  const std::optional<const char*> key = t->zoneLoopName(type, number);
  if (!key) return {};
  // An empty key gives an empty name without a translation lookup.
  return {1, **key ? _(*key) : std::string()};
}

void ZoneEditor::Open(int position, bool newMode) {
  // Reloading drops edits of the copy that were never applied.
  copy_.Load(current_);
  position_ = std::clamp(position, 0, kZones - 1);
  newMode_ = newMode;
  ConstImageView v(copy_.data());
  fields_.number = v.ZoneNumber(position_);
  // Zone 0 keeps number 0. Another position holding 0 is proposed a number from the current image.
  if (fields_.number == 0 && position_ != 0) fields_.number = ProposedNumber(current_.data());
  fields_.name = NameText(v.ZoneName(position_));
  fields_.type = v.ZoneType(position_);
}

std::vector<ZoneEditor::Device> ZoneEditor::LoopDevices() const {
  std::vector<Device> out;
  const uint8_t* im = copy_.data();
  // Address 0 is skipped, and so are types outside the table.
  for (int a = 1; a < kAddresses; ++a) {
    const int t = TypeAtAddress(im, a);
    if (t < 0 || t >= kDeviceTypes) continue;
    if (const int count = im[kTypeLoops + t]; count > 0) out.push_back({a, count});
  }
  return out;
}

std::vector<ZoneEditor::Device> ZoneEditor::RelayDevices() const {
  std::vector<Device> out;
  const uint8_t* im = copy_.data();
  for (int a = 1; a < kAddresses; ++a) {
    // The relay list reads the device-list byte directly and skips type 0.
    const int t = im[kDeviceList + a];
    if (t == 0 || t >= kDeviceTypes) continue;
    if (const int count = im[kTypeRelays + t]; count > 0) out.push_back({a, count});
  }
  return out;
}

bool ZoneEditor::LoopAttached(int address, int number) const {
  ConstImageView v(copy_.data());
  // Searches every loop entry of every zone, so a loop held by any zone counts as attached.
  for (int i = 0; i < kLoops; ++i)
    if (v.LoopAddress(i) == address && v.LoopNumber(i) == number) return true;
  return false;
}

bool ZoneEditor::OwnLoop(int entry) const {
  if (!IsOpen() || entry < 0 || entry >= kLoops) return false;
  ConstImageView v(copy_.data());
  // Address 0 marks a free loop entry.
  return v.LoopAddress(entry) != 0 && v.LoopZone(entry) == position_;
}

bool ZoneEditor::OwnRelay(int entry) const {
  if (!IsOpen() || entry < 0 || entry >= kRelays) return false;
  ConstImageView v(copy_.data());
  return v.RelayUsed(entry) && TestBit(v.RelayZones(entry), position_);
}

int ZoneEditor::UsedLoops() const { return LoopEntriesInUse(copy_.data()); }
int ZoneEditor::UsedRelays() const { return RelayEntriesInUse(copy_.data()); }

std::vector<ListRow> ZoneEditor::AttachedLoops() const {
  std::vector<ListRow> rows;
  if (!IsOpen()) return rows;
  ConstImageView v(copy_.data());
  for (int i = 0; i < kLoops; ++i) {
    if (!OwnLoop(i)) continue;
    ListRow row;
    row.caption = LoopCaption(v.LoopAddress(i), v.LoopNumber(i));
    row.icon = LoopPicture(v.LoopKind(i));
    // `state` carries the entry index that `DetachLoops` and `DescribeLoop` take back.
    row.state = i;
    row.subItems = {NameText(v.LoopName(i)), Num(i), Num(v.LoopNumber(i))};
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<ListRow> ZoneEditor::FreeLoops() const {
  std::vector<ListRow> rows;
  if (!IsOpen()) return rows;
  const std::vector<Device> devices = LoopDevices();
  for (std::size_t r = 0; r < devices.size(); ++r) {
    for (int n = 1; n <= devices[r].count; ++n) {
      if (LoopAttached(devices[r].address, n)) continue;
      ListRow row;
      row.caption = LoopCaption(devices[r].address, n);
      row.icon = kFireLoopPicture;
      // `state` carries the key; the sub-items hold the device's position in the device list and
      // the loop number.
      row.state = Key(devices[r].address, n);
      row.subItems = {Num(static_cast<int>(r)), Num(n)};
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

std::vector<ListRow> ZoneEditor::AttachedRelays() const {
  std::vector<ListRow> rows;
  if (!IsOpen()) return rows;
  ConstImageView v(copy_.data());
  for (int r = 0; r < kRelays; ++r) {
    if (!OwnRelay(r)) continue;
    const uint8_t* rec = v.Relay(r);
    ListRow row;
    row.caption = RelayCaption(rec[kRelayAddress], rec[kRelayNumber]);
    row.icon = kRelayPicture;
    row.state = r;
    row.subItems = {Num(rec[kRelayProgram]), ControlTimeText(v.RelayControlTime(r)),
                    Num(rec[kRelayDelay]),   Num(r),
                    Num(rec[kRelayNumber]),  Num(rec[kRelaySystemOutput])};
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<ListRow> ZoneEditor::FreeRelays() const {
  std::vector<ListRow> rows;
  if (!IsOpen()) return rows;
  const std::vector<Device> devices = RelayDevices();
  for (std::size_t d = 0; d < devices.size(); ++d) {
    for (int n = 1; n <= devices[d].count; ++n) {
      // A missing entry gives -1, which `OwnRelay` rejects. A relay held only by other zones is
      // still offered, because `AttachRelays` joins its entry.
      if (OwnRelay(FindRelayEntry(copy_.data(), devices[d].address, n))) continue;
      ListRow row;
      row.caption = RelayCaption(devices[d].address, n);
      row.icon = kRelayPicture;
      row.state = Key(devices[d].address, n);
      row.subItems = {Num(static_cast<int>(d)), Num(n)};
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

Outcome ZoneEditor::AttachLoops(const std::vector<int>& freeLoops) {
  if (!IsOpen()) return Outcome::Failed();
  const int selected = static_cast<int>(freeLoops.size());
  const int used = UsedLoops();
  // The whole selection is checked before any change. When it exceeds the room by 3, the message
  // names 3.
  if (selected + used > kLoops)
    return Outcome::Refused(
        Attention(_("Допустимое количество шлейфов превышено на ") + Num(selected + used - kLoops) + "!"));
  const std::vector<Device> devices = LoopDevices();
  ImageView v = copy_.view();
  for (int key : freeLoops) {
    const int address = key / 256;
    const int number = key % 256;
    // Keys are checked again against the devices present now; unknown keys and numbers out of
    // range are skipped.
    const bool offered = std::any_of(devices.begin(), devices.end(), [&](const Device& d) {
      return d.address == address && number >= 1 && number <= d.count;
    });
    // A duplicate key attaches once, because `LoopAttached` then finds the first attachment.
    if (!offered || LoopAttached(address, number)) continue;
    // Each loop takes the lowest free entry; the loop stops when none is left.
    const int i = LowestFreeLoopEntry(copy_.data());
    if (i < 0) break;
    v.bytes()[kLoopAddress + i] = static_cast<uint8_t>(address);
    v.bytes()[kLoopNumber + i] = static_cast<uint8_t>(number);
    v.SetLoopZone(i, position_);
    const NewLoop loop = NewLoopDefaults(copy_.data(), address, number);
    v.bytes()[kLoopKind + i] = static_cast<uint8_t>(loop.kind);
    StoreName(v.LoopName(i), loop.name);
  }
  return {};
}

Outcome ZoneEditor::DetachLoops(const std::vector<int>& entries) {
  for (int i : entries)
    if (OwnLoop(i)) FreeLoopEntry(copy_.data(), i, true);
  return {};
}

Outcome ZoneEditor::AttachRelays(const std::vector<int>& freeRelays) {
  Outcome out;
  if (!IsOpen()) return Outcome::Failed();
  const std::vector<Device> devices = RelayDevices();
  ImageView v = copy_.view();
  for (int key : freeRelays) {
    const int address = key / 256;
    const int number = key % 256;
    const bool offered = std::any_of(devices.begin(), devices.end(), [&](const Device& d) {
      return d.address == address && number >= 1 && number <= d.count;
    });
    if (!offered) continue;
    // The existing entry keeps its program, time and other settings.
    if (const int r = FindRelayEntry(copy_.data(), address, number); r >= 0) {
      // The relay serves other zones already: this zone joins its entry and its settings.
      SetBit(v.RelayZones(r), position_);
      continue;
    }
    // A relay that does not fit adds a notice and the others are still tried, so one outcome can
    // carry several notices.
    const int r = UsedRelays() + 1 > kRelays ? -1 : LowestFreeRelayEntry(copy_.data());
    if (r < 0) {
      out.notices.push_back(Attention(_("Допустимое количество реле превышено! Прибор:") +
                                      Num(address) + " Реле:" + Num(number)));
      continue;
    }
    FreeRelayEntry(copy_.data(), r);  // a free entry may still hold an old zone map
    uint8_t* rec = v.Relay(r);
    rec[kRelayProgram] = kNewRelayProgram;
    rec[kRelayAddress] = static_cast<uint8_t>(address);
    rec[kRelayNumber] = static_cast<uint8_t>(number);
    rec[kRelayControlTime] = kNewRelayTime & 0xFF;
    // The time is stored low byte first.
    rec[kRelayControlTime + 1] = kNewRelayTime >> 8;
    SetBit(v.RelayZones(r), position_);
  }
  return out;
}

Outcome ZoneEditor::DetachRelays(const std::vector<int>& entries) {
  ImageView v = copy_.view();
  for (int r : entries) {
    if (!OwnRelay(r)) continue;
    SetBit(v.RelayZones(r), position_, false);
    // An entry is freed only when no zone is left in its map.
    if (ZoneMapEmpty(v.RelayZones(r))) FreeRelayEntry(copy_.data(), r);
  }
  return {};
}

Outcome ZoneEditor::Apply(const ZoneFields& fields) {
  if (!IsOpen()) return Outcome::Failed();
  const int z = position_;
  ZoneFields stored = fields_;
  // Zone 0 keeps its fields; only the commit and the row report happen.
  if (z != 0) {
    stored.number = std::clamp(fields.number, 1, kMaxNumber);
    // Duplicates are checked against the current image, excluding this zone, and then against
    // group numbers.
    if (ZoneNumberUsed(current_.data(), stored.number, z))
      return Outcome::Refused(Attention(_("Такая зона уже существует!")));
    if (GroupNumberUsed(current_.data(), stored.number, -1))
      return Outcome::Refused(Attention(_("Существует такая группа!")));
    ImageView v = copy_.view();
    v.SetZoneNumber(z, stored.number);
    StoreName(v.ZoneName(z), fields.name);
    // Read back so the fields hold the name as the image keeps it.
    stored.name = NameText(v.ZoneName(z));
    // A type outside 0..2 leaves the stored type unchanged.
    if (fields.type >= 0 && fields.type < 3) {
      v.bytes()[kZoneType + z] = static_cast<uint8_t>(fields.type);
      stored.type = fields.type;
    }
  }
  copy_.Commit(current_);
  fields_ = stored;
  // The first `Apply` after `NewZone` reports an added row; later ones report updates.
  const RowChange::Kind kind = newMode_ ? RowChange::Kind::Add : RowChange::Kind::Update;
  newMode_ = false;
  return RowChanged(kind, z, lists::ZoneRow(current_.data(), z));
}

Outcome ZoneEditor::NewZone() {
  const int z = FreeZonePosition(current_.data());
  if (z < 0) return Outcome::Refused(Attention(_("Нет свободных зон.")));
  // Nothing is stored until `Apply`.
  Open(z, true);
  return {};
}

LoopDescription ZoneEditor::DescribeLoop(int entry) const {
  LoopDescription d;
  if (!OwnLoop(entry)) return d;
  ConstImageView v(copy_.data());
  d.name = NameText(v.LoopName(entry));
  // Any non-zero kind is shown as 1.
  d.kind = v.LoopKind(entry) == 0 ? 0 : 1;
  d.entry = entry;
  // Address 2, loop 5 gives 0x8205.
  d.loopRegister = 0x8000 + v.LoopAddress(entry) * 256 + v.LoopNumber(entry);
  return d;
}

bool ZoneEditor::StoreLoopDescription(int entry, const std::string& name, int kind) {
  if (!OwnLoop(entry)) return false;
  ImageView v = copy_.view();
  StoreName(v.LoopName(entry), name);
  // Other kinds leave the stored kind unchanged.
  if (kind == 0 || kind == 1) v.bytes()[kLoopKind + entry] = static_cast<uint8_t>(kind);
  return true;
}

RelaySettings ZoneEditor::RelaySettingsOf(int entry) const {
  if (!OwnRelay(entry)) return {};
  return SettingsOfRecord(copy_.view().Relay(entry));
}

int ZoneEditor::RelayRegisterOf(int entry) const {
  // 0 when the relay is not this zone's; address 3, relay 2 gives 386.
  if (!OwnRelay(entry)) return 0;
  const uint8_t* rec = copy_.view().Relay(entry);
  return RelayRegister(rec[kRelayAddress], rec[kRelayNumber]);
}

Outcome ZoneEditor::StoreRelaySettings(int entry, const RelaySettings& settings, bool checkProgram) {
  if (!OwnRelay(entry)) return Outcome::Failed();
  // Only with `checkProgram` is the "no program" row refused. Row -1 passes through, and
  // `StoreSettings` then keeps the stored code.
  if (checkProgram && settings.programRow == kNoProgramRow)
    return Outcome::Refused(Attention(_("Задайте номер программы управления реле!")));
  StoreSettings(copy_.view().Relay(entry), settings);
  return {};
}

}  // namespace vestrel::central
