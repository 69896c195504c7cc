// The zone group window's model: one group position with its number, name and type and the
// zones it collects, edited on a private copy of the image and committed on Apply. A zone
// belongs to at most one group: the zones of other groups are not offered.
//
// Zone rows: caption "Зона: 005", state = zone position, cells: zone name, position.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "central/editing.h"

namespace vestrel::central {

struct GroupFields {
  int number = 0;  // 1..999
  std::string name;
  int type = 0;    // only 0, fire
};

extern const char* const kGroupTypeNames[1];

class GroupEditor {
 public:
  explicit GroupEditor(std::vector<uint8_t>& current) : current_(current) {}

  // Opens a group position (1..127) on a fresh copy; a free position gets the proposed number.
  // Bits of the group that point to zones without a number are dropped from the image.
  void Open(int position, bool newMode);
  bool IsOpen() const { return position_ > 0; }
  void Close() { position_ = -1; }
  int position() const { return position_; }
  bool newMode() const { return newMode_; }
  const GroupFields& fields() const { return fields_; }

  std::vector<lists::ListRow> AttachedZones() const;
  std::vector<lists::ListRow> FreeZones() const;
  Outcome AttachZones(const std::vector<int>& positions);
  Outcome DetachZones(const std::vector<int>& positions);

  Outcome Apply(const GroupFields& fields);
  // "&Новая": the position shown when it is still free, else the highest free one; new mode.
  Outcome NewGroup();

 private:
  lists::ListRow ZoneRowOf(int z) const;

  std::vector<uint8_t>& current_;
  EditingCopy copy_;
  // Zone-in-group flags as this window sees them: 1 when the zone is in some group.
  std::array<uint8_t, kZones> inGroup_{};
  int position_ = -1;
  bool newMode_ = false;
  GroupFields fields_;
};

}  // namespace vestrel::central
