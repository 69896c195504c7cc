#include "central/element_commands.h"

#include "app/i18n.h"
#include "bus/nodes.h"

namespace vestrel::central {

Editor EditorOfGroup(int groupCode) {
  switch (groupCode) {
    case kGroupDeviceTypes: return Editor::Tips;
    case kGroupDevices: return Editor::Modules;
    case kGroupZones: return Editor::Areas;
    case kGroupZoneGroups: return Editor::GroupZon;
    case kGroupSysRelays: return Editor::Rele;
    case kGroupPasswords: return Editor::LevelPwd;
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
      {kGroupDevices, Editor::Modules, FreeAddress, "Нет свободных адресов."},
      {kGroupDeviceTypes, Editor::Tips, FreeUserType, "Нет свободных типов приборов."},
      {kGroupZones, Editor::Areas, FreeZonePosition, "Нет свободных зон."},
      {kGroupZoneGroups, Editor::GroupZon, FreeGroupPosition, "Нет свободных групп."},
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
  return groupCode == kGroupDevices || groupCode == kGroupDeviceTypes ||
         groupCode == kGroupZones || groupCode == kGroupZoneGroups;
}

Outcome DeleteElement(int groupCode, int state, uint8_t* image) {
  bool deleted = false;
  switch (groupCode) {
    case kGroupDevices:
      deleted = state > 0 && state < kAddresses;
      DeleteDevice(image, state);
      break;
    case kGroupDeviceTypes:
      deleted = DeleteUserType(image, state);
      break;
    case kGroupZones:
      deleted = state > 0 && state < kZones;
      DeleteZone(image, state);
      break;
    case kGroupZoneGroups:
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
