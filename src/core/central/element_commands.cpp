/*
 * Maps a list's group code to the central image operations behind the add and delete commands.
 * NewElementOf takes the row of a fixed table whose group matches, runs that row's search for a
 * free slot and attaches a notice when none is found. DeleteElement sends a row's state index to
 * the matching deletion and turns success into a Remove row change with an empty row.
 */
#include "central/element_commands.h"

#include "app/i18n.h"
#include "bus/nodes.h"

namespace vestrel::central {

NewElement NewElementOf(int groupCode, const uint8_t* image) {
  struct Add {
    int group;
    PropertyWindowKind window;
    int (*free)(const uint8_t*);
    const char* none;
  };
  static const Add kAdds[] = {
      {GroupCode::kGroupDevices, PropertyWindowKind::Devices, FreeAddress,
       "Нет свободных адресов."},
      {GroupCode::kGroupDeviceTypes, PropertyWindowKind::DeviceTypes, FreeUserType,
       "Нет свободных типов приборов."},
      {GroupCode::kGroupZones, PropertyWindowKind::Zones, FreeZonePosition, "Нет свободных зон."},
      {GroupCode::kGroupZoneGroups, PropertyWindowKind::ZoneGroups, FreeGroupPosition,
       "Нет свободных групп."},
  };
  NewElement e;
  for (const Add& add : kAdds) {
    if (add.group != groupCode) continue;
    e.window = add.window;
    // A group code outside the table leaves the window None, the index -1 and no refusal.
    e.index = add.free(image);
    if (e.index < 0) e.refusal = Attention(_(add.none));
  }
  return e;
}

bool Deletable(int groupCode) {
  return groupCode == GroupCode::kGroupDevices || groupCode == GroupCode::kGroupDeviceTypes ||
         groupCode == GroupCode::kGroupZones || groupCode == GroupCode::kGroupZoneGroups;
}

Outcome DeleteElement(int groupCode, int state, uint8_t* image) {
  bool deleted = false;
  switch (groupCode) {
    case GroupCode::kGroupDevices:
      // For devices, zones and groups, success is judged from the range alone, because those
      // deletions return nothing.
      deleted = state > 0 && state < kAddresses;
      DeleteDevice(image, state);
      break;
    case GroupCode::kGroupDeviceTypes:
      deleted = DeleteUserType(image, state);
      break;
    case GroupCode::kGroupZones:
      deleted = state > 0 && state < kZones;
      DeleteZone(image, state);
      break;
    case GroupCode::kGroupZoneGroups:
      deleted = state > 0 && state < kGroups;
      DeleteGroup(image, state);
      break;
    default:
      break;
  }
  // A failed outcome carries no notice, so nothing is shown and the list keeps its row.
  if (!deleted) return Outcome::Failed();
  return RowChanged(RowChange::Kind::Remove, state, {});
}

}  // namespace vestrel::central
