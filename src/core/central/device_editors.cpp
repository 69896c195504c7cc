/*
 * Edits device types and devices directly in the central unit's current image, the byte vector
 * both editors share with the other central editors. TypeEditor::Open selects a type; Apply stores
 * its clamped loop and relay counts. DeviceEditor::Open builds the selectable type list and finds
 * the device's current type in it. Apply writes the chosen type code at the typed address, moving
 * the device's loops and relays when the address changes. Each change returns an Outcome holding
 * the list row to add or update, or a refusal with its message.
 */
#include "central/device_editors.h"

#include <algorithm>

#include "app/i18n.h"
#include "app/text_format.h"

namespace vestrel::central {

using text::Fmt;
using text::Num;

std::string DeviceTypeName(int type) {
  // Codes outside the catalogue are named from their number, e.g. "User tip #33".
  if (type >= 0 && type < kCatalogueRows) return CatalogueRow(static_cast<unsigned>(type)).Name;
  return "User tip #" + Num(type);
}

// ---- Types --------------------------------------------------------------------------------

void TypeEditor::Open(int type) { type_ = type >= 0 && type < kDeviceTypes ? type : -1; }

// A closed editor reports 0 for both counts.
int TypeEditor::loops() const { return IsOpen() ? current_[kTypeLoops + type_] : 0; }
int TypeEditor::relays() const { return IsOpen() ? current_[kTypeRelays + type_] : 0; }

Outcome TypeEditor::Apply(int loops, int relays, bool forOk) {
  Outcome out;
  // `close` follows `forOk` even when the early returns below write nothing.
  out.close = forOk;
  if (!IsOpen() || !Editable()) return out;
  // Counts are clamped into 0 to kMaxCount before being stored as single bytes.
  loops = std::clamp(loops, 0, kMaxCount);
  relays = std::clamp(relays, 0, kMaxCount);
  const int t = type_;
  // A type exists when either of its counts is non-zero.
  const bool exists = current_[kTypeLoops + t] != 0 || current_[kTypeRelays + t] != 0;
  // Giving zero counts to a type that does not exist adds nothing. An existing type set to zero is
  // still written and its row updated.
  if (!exists && loops == 0 && relays == 0) return out;
  current_[kTypeLoops + t] = static_cast<uint8_t>(loops);
  current_[kTypeRelays + t] = static_cast<uint8_t>(relays);
  if (exists) {
    out.rows = RowChanged(RowChange::Kind::Update, t, lists::TipRow(current_.data(), t)).rows;
    return out;
  }
  // A new type's row reads "33 User tip #33" until the list is filled again.
  lists::ListRow row;
  row.caption = Fmt("%.2i ", t) + Name();
  row.icon = kIconUserType;
  row.state = t;
  // The new row has only the loop and relay cells; there is no indicator cell for a user type.
  row.subItems = {Num(loops), Num(relays)};
  out.rows = RowChanged(RowChange::Kind::Add, t, std::move(row)).rows;
  return out;
}

// ---- Devices ------------------------------------------------------------------------------

void DeviceEditor::Open(int address, bool newMode) {
  // Address 0 and any address past the table close the editor instead of opening it.
  if (address < 1 || address >= kAddresses) {
    Close();
    return;
  }
  address_ = address;
  newMode_ = newMode;
  types_.clear();
  // The type list is built in the same order and with the same filter as the type table, so item
  // indices follow that list.
  for (int t = 1; t < kCatalogueRows; ++t)
    if (CatalogueRowUsed(static_cast<unsigned>(t))) types_.push_back({t, DeviceTypeName(t)});
  for (int t = kUserTypeFirst; t < kDeviceTypes; ++t)
    if (current_[kTypeLoops + t] != 0 || current_[kTypeRelays + t] != 0)
      types_.push_back({t, DeviceTypeName(t)});
  const int code = current_[kDeviceList + address];
  initialItem_ = 0;
  matched_ = false;
  // The last matching item wins. With no match, item 0 is preselected and `matched_` stays false.
  for (std::size_t i = 0; i < types_.size(); ++i)
    if (types_[i].code == code) {
      initialItem_ = static_cast<int>(i);
      matched_ = true;
    }
}

TypeCounts DeviceEditor::CountsOf(int item) const {
  if (item < 0 || item >= static_cast<int>(types_.size())) return {};
  const int t = types_[static_cast<std::size_t>(item)].code;
  // The indicator cell stays empty for user types, as in the type list.
  TypeCounts c{Num(current_[kTypeLoops + t]), Num(current_[kTypeRelays + t]), {}};
  if (t < kCatalogueRows)
    c.indicators = Num(static_cast<int>(CatalogueRow(static_cast<unsigned>(t)).IndicatorCount));
  return c;
}

TypeCounts DeviceEditor::InitialCounts() const {
  // A device whose code is not in the list shows fixed default counts.
  if (!matched_) return {"20", "5", ""};
  return CountsOf(initialItem_);
}

Outcome DeviceEditor::Apply(int address, int item) {
  if (!IsOpen()) return Outcome::Failed();
  if (item < 0 || item >= static_cast<int>(types_.size()))
    return Outcome::Refused(Attention(_("Укажите тип прибора!")));
  // The typed address is clamped into 1 to kAddresses - 1 rather than refused.
  const int a = std::clamp(address, 1, kAddresses - 1);
  const uint8_t code = static_cast<uint8_t>(types_[static_cast<std::size_t>(item)].code);
  uint8_t* im = current_.data();
  const int o = address_;
  const bool taken = im[kDeviceList + a] != 0;
  RowChange::Kind kind = RowChange::Kind::Add;
  if (newMode_) {
    if (taken) return Outcome::Refused(Attention(_("Такой адрес уже существует")));
  } else {
    // Keeping the same address is allowed even though its slot is taken: that is a change of type
    // only.
    if (a != o && taken) return Outcome::Refused(Attention(_("Такой адрес уже существует")));
    if (a != o) {
      // The device takes its loops and relays along to the new address.
      ImageView v(im);
      for (int i = 0; i < kLoops; ++i)
        if (v.LoopAddress(i) == o) im[kLoopAddress + i] = static_cast<uint8_t>(a);
      for (int r = 0; r < kRelays; ++r)
        if (v.Relay(r)[kRelayAddress] == o) v.Relay(r)[kRelayAddress] = static_cast<uint8_t>(a);
      // The old slot is cleared only after its loops and relays point at the new address.
      im[kDeviceList + o] = 0;
    }
    kind = RowChange::Kind::Update;
  }
  im[kDeviceList + a] = code;
  address_ = a;
  newMode_ = false;
  // The change is keyed by the address the editor was opened at, so the list can find the row to
  // replace or the position to add at.
  return RowChanged(kind, o, lists::ModuleRow(im, a));
}

Outcome DeviceEditor::NewDevice(int typedAddress) {
  int a = typedAddress;
  // The typed address is used only when it is in range and free; otherwise FreeAddress picks one.
  if (a < 1 || a >= kAddresses || current_[kDeviceList + a] != 0) a = FreeAddress(current_.data());
  // A negative result from FreeAddress means every address is taken.
  if (a < 0) return Outcome::Refused(Attention(_("Нет свободных адресов.")));
  Open(a, true);
  return {};
}

}  // namespace vestrel::central
