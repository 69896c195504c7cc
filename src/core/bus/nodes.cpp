#include "bus/nodes.h"

#include <cstdio>

#include "app/cp1251.h"
#include "app/i18n.h"

namespace vestrel {
namespace {

GroupNode Group(int code, int icon, const char* key) { return GroupNode{code, icon, _(key), -1}; }

std::string Format(const char* fmt, auto... args) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

}  // namespace

std::vector<GroupNode> DeviceGroups(uint8_t type, uint8_t version, uint8_t panelCount) {
  std::vector<GroupNode> g;
  switch (type) {
    case 0:
      if (version == 200) g.push_back(Group(kGroupDeviceTypes, 12, "(01) Типы приборов"));
      g.push_back(Group(kGroupDevices, 13, "(02) Приборы"));
      g.push_back(Group(kGroupZones, 14, "(03) Зоны"));
      g.push_back(Group(kGroupZoneGroups, 15, "(04) Группы зон"));
      g.push_back(Group(kGroupSysRelays, 48, "(05) Реле"));
      g.push_back(Group(kGroupPasswords, 36, "(06) Пароли"));
      break;
    case 1:
      g.push_back(Group(kGroupOutputs, 8, "Выходы"));
      g.push_back(Group(kGroupLoops, 9, "Шлейфы"));
      break;
    case 3:
      g.push_back(Group(kGroupOutputs, 8, "Выходы"));
      break;
    case 4:
      g.push_back(Group(kGroupOutputs, 8, "Выходы"));
      g.push_back(Group(kGroupLoops, 9, "Шлейфы"));
      g.push_back(Group(kGroupStates, 44, "Состояния"));
      break;
    case 2:
    case 5:
      for (int p = 0; p <= panelCount; ++p)
        g.push_back(GroupNode{kGroupPanel, 10, Format("%s%i", _("Панель №"), p), p});
      if (version == 200) g.push_back(Group(kGroupLoops, 44, "Шлейфы"));
      break;
    case 20:
      g.push_back(Group(kGroupTimers, 68, "Таймера"));
      break;
    case 21:
    case 22:
      g.push_back(Group(kGroupInputs, 44, "Входы"));
      g.push_back(Group(kGroupStates, 44, "Состояния"));
      g.push_back(Group(kGroupTimers, 68, "Таймера"));
      break;
    default:
      break;
  }
  return g;
}

int PanelIndicators(uint8_t type, uint8_t panelCount) {
  if (type == 2) return 64 * (panelCount + 1);
  if (type == 5) return 60 * panelCount + 4;
  return 0;
}

std::string EntryName(const ModuleEntry& e) { return Cp1251ToUtf8(e.Name, sizeof e.Name); }

void CopyCatalogueName(ModuleEntry& e) {
  StoreCp1251(e.Name, sizeof e.Name, CatalogueRow(e.Type).Name);
}

std::string DeviceCaption(const ModuleEntry& e) {
  const std::string name = EntryName(e);
  if (e.Type == 2 || e.Type == 5)
    return Format("%.3i %s/%i ver.%i", int{e.Address}, name.c_str(),
                  PanelIndicators(e.Type, e.PanelCount), int{e.Version});
  return Format("%.3i %s ver.%i", int{e.Address}, name.c_str(), int{e.Version});
}

std::string MovedCaption(const std::string& oldCaption, unsigned newAddress) {
  return Format("%.3i%s", static_cast<int>(newAddress),
                oldCaption.size() > 3 ? oldCaption.c_str() + 3 : "");
}

}  // namespace vestrel
