#include "central/element_commands.h"

#include "app/i18n.h"
#include "bus/nodes.h"

namespace vestrel::central {

Editor EditorOfGroup(int groupCode) {
  switch (groupCode) {
    case GroupCode::kGroupDeviceTypes: return Editor::Tips;
    case GroupCode::kGroupDevices: return Editor::Modules;
    case GroupCode::kGroupZones: return Editor::Areas;
    case GroupCode::kGroupZoneGroups: return Editor::GroupZon;
    case GroupCode::kGroupSysRelays: return Editor::Rele;
    case GroupCode::kGroupPasswords: return Editor::LevelPwd;
    default: return Editor::None;
  }
}

NewElement NewElementOf(int groupCode, const uint8_t* image) {
  struct Add {
    int group;
    Editor editor;
    int (*free)(const uint8_t*);
    const char* none;
  };
  static const Add kAdds[] = {
      {GroupCode::kGroupDevices, Editor::Modules, FreeAddress, "Нет свободных адресов."},
      {GroupCode::kGroupDeviceTypes, Editor::Tips, FreeUserType, "Нет свободных типов приборов."},
      {GroupCode::kGroupZones, Editor::Areas, FreeZonePosition, "Нет свободных зон."},
      {GroupCode::kGroupZoneGroups, Editor::GroupZon, FreeGroupPosition, "Нет свободных групп."},
  };
  NewElement e;
  for (const Add& add : kAdds) {
    if (add.group != groupCode) continue;
    e.editor = add.editor;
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
  if (!deleted) return Outcome::Failed();
  return RowChanged(RowChange::Kind::Remove, state, {});
}

}  // namespace vestrel::central
