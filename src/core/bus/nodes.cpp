/*
 * Builds a device's group nodes and tree captions from its type's catalogue row, and converts the
 * record's Windows-1251 name to UTF-8 and back.
 */
#include "bus/nodes.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "app/cp1251.h"
#include "app/edition.h"
#include "app/i18n.h"

namespace vestrel {
std::vector<GroupNode> DeviceGroups(uint8_t type, uint8_t version, uint8_t panelCount) {
  std::vector<GroupNode> g;
  const ModuleTypeEntry& t = CatalogueRow(type);
  const bool early = EarlyEdition();
  // Only types whose MaxPanels is not negative get panel nodes. In the early edition the loop
  // stops at min(PanelCount, MaxPanels), and each node gets code 116+p and caption number p+1. For
  // example, PanelCount 2 gives codes 116, 117 and 118, numbered 1 to 3. Otherwise every node has
  // code 116, is numbered p, and the loop runs to PanelCount.
  if (t.MaxPanels >= 0)
    for (int p = 0; p <= (early ? std::min<int>(panelCount, t.MaxPanels) : panelCount); ++p)
      g.push_back(GroupNode{early ? kGroupPanel + p : kGroupPanel, 10,
                            _("Панель №") + std::to_string(early ? p + 1 : p), p});
  // A row with onlyVersion 0 is added for every firmware; any other row is added only for that
  // exact version.
  for (const GroupNodeRow& s : t.Groups)
    if (s.onlyVersion == 0 || s.onlyVersion == version) g.push_back(GroupNode{s.code, s.icon, _(s.caption), -1});
  return g;
}

int PanelIndicators(uint8_t type, uint8_t panelCount) {
  const ModuleTypeEntry& t = CatalogueRow(type);
  if (t.MaxPanels < 0) return 0;
  // For example, by the second-generation rule (first 4, each 60), a PanelCount of 3 gives 4 +
  // 60×3 = 184.
  return t.PanelIndicators.first + t.PanelIndicators.each * panelCount;
}

std::string EntryName(const ModuleEntry& e) { return Cp1251ToUtf8(e.Name, sizeof e.Name); }

void CopyCatalogueName(ModuleEntry& e) {
  StoreCp1251(e.Name, sizeof e.Name, CatalogueRow(e.Type).Name);
}

std::string DeviceCaption(const ModuleEntry& e) {
  const std::string name = EntryName(e);
  if (CatalogueRow(e.Type).MaxPanels >= 0)
    return fmt::format("{:03} {}/{} ver.{}", e.Address, name, PanelIndicators(e.Type, e.PanelCount), e.Version);
  return fmt::format("{:03} {} ver.{}", e.Address, name, e.Version);
}

std::string MovedCaption(const std::string& oldCaption, unsigned newAddress) {
  // The first three characters are the zero-padded old address. For example, "005 name ver.1"
  // moved to 12 becomes "012 name ver.1". A caption of three characters or fewer yields the new
  // address alone.
  return fmt::format("{:03}{}", newAddress, oldCaption.size() > 3 ? oldCaption.substr(3) : std::string());
}

}  // namespace vestrel
