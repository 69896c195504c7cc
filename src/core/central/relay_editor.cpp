/*
 * Models the relay window on a private copy of the image. Open finds the relay's entry or claims
 * the lowest free one. Attach and Detach edit only that entry's zone bitmap in the copy. Commit
 * then writes the record, or frees it, and copies the whole image back to `current_`, returning
 * the updated main-list row.
 */
#include "central/relay_editor.h"

#include "app/i18n.h"
#include "app/text_format.h"

namespace vestrel::central {

using lists::ListRow;
using text::Fmt;
using text::Num;

namespace {
constexpr int kSystemZonePicture = kIconSystemZone;
}  // namespace

Outcome RelayEditor::Open(int address, int number) {
  // Closing first leaves the editor closed if the open is refused below, because entry_ is set
  // only on success.
  Close();
  copy_.Load(current_);
  address_ = address;
  number_ = number;
  int r = FindRelayEntry(copy_.data(), address, number);
  if (r >= 0) {
    settings_ = SettingsOfRecord(copy_.view().Relay(r));
  } else {
    r = LowestFreeRelayEntry(copy_.data());
    if (r < 0) {
      Outcome out = Outcome::Refused(Attention(_("Допустимое колличество реле исчерпано!")));
      out.close = true;
      return out;
    }
    settings_ = RelaySettings{};
    // A free entry may still hold the zone map of an earlier relay.
    FreeRelayEntry(copy_.data(), r);
  }
  entry_ = r;
  return {};
}

bool RelayEditor::Listed(int z) const {
  // The system zone at position 0 is always offered. Other positions are offered only when their
  // zone has a number.
  return z == 0 || copy_.view().ZoneNumber(z) != 0;
}

ListRow RelayEditor::ZoneRowOf(int z) const {
  ConstImageView v(copy_.data());
  ListRow row;
  row.caption = Fmt("#%.3i", v.ZoneNumber(z));
  row.icon = z == 0 ? kSystemZonePicture : lists::ZoneTypeIcon(v.ZoneType(z));
  row.state = z;
  row.subItems = {NameText(v.ZoneName(z)), Num(z)};
  return row;
}

std::vector<ListRow> RelayEditor::AttachedZones() const {
  std::vector<ListRow> rows;
  if (!IsOpen()) return rows;
  const uint8_t* map = copy_.view().RelayZones(entry_);
  // Highest position first. Compaction puts the smallest number at 511, so this order lists
  // ascending numbers with the system zone last.
  for (int z = kZones - 1; z >= 0; --z)
    if (Listed(z) && TestBit(map, z)) rows.push_back(ZoneRowOf(z));
  return rows;
}

std::vector<ListRow> RelayEditor::FreeZones() const {
  std::vector<ListRow> rows;
  if (!IsOpen()) return rows;
  const uint8_t* map = copy_.view().RelayZones(entry_);
  for (int z = kZones - 1; z >= 0; --z)
    if (Listed(z) && !TestBit(map, z)) rows.push_back(ZoneRowOf(z));
  return rows;
}

Outcome RelayEditor::AttachZones(const std::vector<int>& positions) {
  if (!IsOpen()) return Outcome::Failed();
  for (int z : positions)
    if (z >= 0 && z < kZones && Listed(z)) SetBit(copy_.view().RelayZones(entry_), z);
  return {};
}

Outcome RelayEditor::DetachZones(const std::vector<int>& positions) {
  if (!IsOpen()) return Outcome::Failed();
  for (int z : positions)
    if (z >= 0 && z < kZones) SetBit(copy_.view().RelayZones(entry_), z, false);
  return {};
}

Outcome RelayEditor::Commit(const RelaySettings& settings, bool forOk, Prompt& prompt) {
  if (!IsOpen()) return Outcome::Failed();
  ImageView v = copy_.view();
  uint8_t* rec = v.Relay(entry_);
  Outcome out;
  // AttachedZones counts only offered zones, so bits of unnumbered zones do not make the relay
  // count as used.
  if (!AttachedZones().empty() && settings.programRow != kNoProgramRow) {
    rec[kRelayAddress] = static_cast<uint8_t>(address_);
    rec[kRelayNumber] = static_cast<uint8_t>(number_);
    StoreSettings(rec, settings);
    // The settings are re-read from the record, so the window shows the clamped values that were
    // actually stored.
    settings_ = SettingsOfRecord(rec);
    out.close = forOk;
  } else if (rec[kRelayAddress] == 0) {
    // Nothing to store for a relay that has no entry yet.
    out.close = forOk;
    return out;
  } else {
    if (!prompt.Question(_("Внимание"), _("Вы хотите освободить реле?"), PromptIcon::Question)) {
      // The copy is not committed, so nothing reaches `current_`.
      out.code = OutcomeCode::Failed;
      return out;
    }
    FreeRelayEntry(copy_.data(), entry_);
    settings_ = RelaySettings{};
    out.close = true;
  }
  // Zone-bitmap edits reach `current_` together with the record, and the row is rebuilt from the
  // committed image.
  copy_.Commit(current_);
  out.rows = RowChanged(RowChange::Kind::Update, address_, lists::SysRelayRow(current_.data(), address_, number_), number_).rows;
  return out;
}

}  // namespace vestrel::central
