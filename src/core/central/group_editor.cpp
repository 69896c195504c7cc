/*
 * Edits one zone group: its number, name and type, and the zones whose bits its zone map holds.
 * Open first repairs the group's map in the current image, then loads the editing copy and fills
 * the fields. The zone lists and the attach and detach calls work on the copy and on per-zone
 * flags. Apply checks the number against the current image before Commit writes the copy back.
 * NewGroup reopens the editor at a free position in new mode, so the next Apply adds a row instead
 * of updating one.
 */
#include "central/group_editor.h"

#include <algorithm>

#include "app/i18n.h"
#include "app/text_format.h"

namespace vestrel::central {

using lists::ListRow;
using text::Fmt;
using text::Num;

const char* const kGroupTypeNames[1] = {"0 - Пожарная"};

namespace {
constexpr int kZoneInGroupPicture = kIconZoneInGroup;
}

void GroupEditor::Open(int position, bool newMode) {
  if (position < 1 || position >= kGroups) {
    Close();
    return;
  }
  // A bit that points to a zone without a number (a zone deleted meanwhile) leaves the group.
  ImageView cur(current_.data());
  for (int z = 0; z < kZones; ++z) {
    if (!TestBit(cur.GroupZones(position), z) || cur.ZoneNumber(z) != 0) continue;
    SetBit(cur.GroupZones(position), z, false);
    if (z != 0) StoreName(cur.ZoneName(z), "");
  }
  copy_.Load(current_);
  inGroup_ = lists::ZoneInGroupFlags(current_.data());
  position_ = position;
  newMode_ = newMode;
  ConstImageView v(copy_.data());
  fields_.number = v.GroupNumber(position);
  // A group without a number is offered the lowest number that no zone or group carries.
  if (fields_.number == 0) fields_.number = ProposedNumber(current_.data());
  fields_.name = NameText(v.GroupName(position));
  fields_.type = v.GroupType(position);
}

ListRow GroupEditor::ZoneRowOf(int z) const {
  ConstImageView v(copy_.data());
  ListRow row;
  // "%.3i" pads the number to three digits, so zone number 7 reads "Зона: 007".
  row.caption = _("Зона: ") + Fmt("%.3i", v.ZoneNumber(z));
  row.icon = kZoneInGroupPicture;
  row.state = z;
  row.subItems = {NameText(v.ZoneName(z)), Num(z)};
  return row;
}

std::vector<ListRow> GroupEditor::AttachedZones() const {
  std::vector<ListRow> rows;
  if (!IsOpen()) return rows;
  ConstImageView v(copy_.data());
  for (int z = 0; z < kZones; ++z)
    if (TestBit(v.GroupZones(position_), z) && v.ZoneNumber(z) != 0) rows.push_back(ZoneRowOf(z));
  return rows;
}

std::vector<ListRow> GroupEditor::FreeZones() const {
  std::vector<ListRow> rows;
  if (!IsOpen()) return rows;
  ConstImageView v(copy_.data());
  for (int z = 0; z < kZones; ++z)
    if (!TestBit(v.GroupZones(position_), z) && v.ZoneNumber(z) != 0 && inGroup_[static_cast<std::size_t>(z)] == 0)
      rows.push_back(ZoneRowOf(z));
  return rows;
}

Outcome GroupEditor::AttachZones(const std::vector<int>& positions) {
  if (!IsOpen()) return Outcome::Failed();
  ImageView v = copy_.view();
  for (int z : positions) {
    // Position 0 cannot be attached here, though DetachZones accepts it.
    if (z < 1 || z >= kZones || v.ZoneNumber(z) == 0 || inGroup_[static_cast<std::size_t>(z)] != 0) continue;
    SetBit(v.GroupZones(position_), z);
    inGroup_[static_cast<std::size_t>(z)] = 1;
  }
  return {};
}

Outcome GroupEditor::DetachZones(const std::vector<int>& positions) {
  if (!IsOpen()) return Outcome::Failed();
  ImageView v = copy_.view();
  for (int z : positions) {
    if (z < 0 || z >= kZones || !TestBit(v.GroupZones(position_), z)) continue;
    SetBit(v.GroupZones(position_), z, false);
    inGroup_[static_cast<std::size_t>(z)] = 0;
  }
  return {};
}

Outcome GroupEditor::Apply(const GroupFields& fields) {
  if (!IsOpen()) return Outcome::Failed();
  const int g = position_;
  // A typed 1500 becomes 999, and 0 becomes 1.
  const int n = std::clamp(fields.number, 1, kMaxNumber);
  // Both checks read the current image, so numbers stored elsewhere since Open are taken into
  // account.
  if (GroupNumberUsed(current_.data(), n, g))
    return Outcome::Refused(Attention(_("Такая группа уже существует!")));
  if (ZoneNumberUsed(current_.data(), n, -1))
    return Outcome::Refused(Attention(_("Существует такая зона!")));
  ImageView v = copy_.view();
  v.SetGroupNumber(g, n);
  StoreName(v.GroupName(g), fields.name);
  // Only type 0 is written; any other value leaves the stored type as it is.
  if (fields.type == 0) v.bytes()[kGroupType + g] = 0;
  // The fields are read back after storing, so a name cut to the field's 16 bytes shows as it was
  // stored.
  fields_ = {n, NameText(v.GroupName(g)), v.GroupType(g)};
  copy_.Commit(current_);
  const RowChange::Kind kind = newMode_ ? RowChange::Kind::Add : RowChange::Kind::Update;
  // Later Applies to the same group update its row instead of adding another.
  newMode_ = false;
  return RowChanged(kind, g, lists::GroupRow(current_.data(), g));
}

Outcome GroupEditor::NewGroup() {
  ConstImageView cur(current_.data());
  int g = position_;
  // The open position is reused while it still has no number; otherwise the highest free position
  // is taken.
  if (g < 1 || g >= kGroups || cur.GroupNumber(g) != 0) g = FreeGroupPosition(current_.data());
  if (g < 0) return Outcome::Refused(Attention(_("Нет свободных групп.")));
  Open(g, true);
  return {};
}

}  // namespace vestrel::central
