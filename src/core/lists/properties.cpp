#include "lists/properties.h"

#include <cctype>
#include <string>

#include "bus/nodes.h"
#include "devices/device_types.h"

namespace vestrel::lists {
namespace {

struct DeviceWindowRow {
  uint8_t type;
  uint8_t version;
  PropertyWindow window;
  const char* name;
};

constexpr DeviceWindowRow kDeviceWindows[] = {
    {kTypeVela, 100, PropertyWindow::VelaV100, "TW_VELAv100"},
    {kTypeVela, 101, PropertyWindow::VelaV101, "TW_VELAv101"},
    {kTypeKima, 100, PropertyWindow::KimaV100, "TW_KIMAv100"},
    {kTypeDena, 100, PropertyWindow::DenaV100, "TW_DENAv100"},
    {kTypeDena, 101, PropertyWindow::DenaV101, "TW_DENAv101"},
    {kTypeGira, 100, PropertyWindow::GiraV100, "TW_GIRAv100"},
    {kTypeGira, 104, PropertyWindow::GiraV104, "TW_GIRAv104"},
    {kTypeSira, 200, PropertyWindow::GiraV200, "TW_GIRAv200"},
    {kTypeRFan, 100, PropertyWindow::RFan, "TW_RFan"},
    {kTypeRPump, 100, PropertyWindow::RPump, "TW_RPump"},
    {kTypeRValve, 100, PropertyWindow::RValve, "TW_RValve"},
    {kTypeCentral, 200, PropertyWindow::CentralUnit, "TW_ULMA_Property"},
};

// The element pages: which row kind of which device type opens which page.
struct ElementPageRow {
  int rowCode;
  uint8_t type;
  PropertyPage page;
};
constexpr ElementPageRow kElementPages[] = {
    {kRowLoop, kTypeVela, PropertyPage::Shs},      {kRowLoop, kTypeKima, PropertyPage::Shs},
    {kRowLoop, kTypeSira, PropertyPage::Shs},      {kRowRelay, kTypeDena, PropertyPage::Rele},
    {kRowRelay, kTypeVela, PropertyPage::Rele},    {kRowRelay, kTypeKima, PropertyPage::Rele},
    {kRowInput, kTypeKima, PropertyPage::Logic},   {kRowInput, kTypeRValve, PropertyPage::Input},
    {kRowInput, kTypeRPump, PropertyPage::Input},  {kRowTimer, kTypeRValve, PropertyPage::Time},
    {kRowTimer, kTypeRFan, PropertyPage::Time},    {kRowTimer, kTypeRPump, PropertyPage::Time},
    {kRowIndicator, kTypeGira, PropertyPage::Ind}, {kRowIndicator, kTypeSira, PropertyPage::Ind},
};

// The central unit's tables and their windows; the zone and group windows forget a new element.
struct TableWindowRow {
  int group;
  PropertyWindow window;
  bool clearNewElement;
  const char* name;
};
constexpr TableWindowRow kTableWindows[] = {
    {kGroupDeviceTypes, PropertyWindow::DeviceTypes, false, "TW_Tips"},
    {kGroupDevices, PropertyWindow::Devices, false, "TW_Modules"},
    {kGroupZones, PropertyWindow::Zones, true, "TW_Areas"},
    {kGroupZoneGroups, PropertyWindow::ZoneGroups, true, "TW_GroupZon"},
    {kGroupSysRelays, PropertyWindow::SystemRelays, false, "TW_Rele"},
    {kGroupPasswords, PropertyWindow::Passwords, false, "TW_LevelPwd"},
};

bool IsElementRow(int code) {
  return code == kRowLoop || code == kRowInput || code == kRowTimer || code == kRowRelay || code == kRowIndicator;
}

// The element number of an input or state row: the digits after the prefix of its caption
// ("ШС-21 ..."); 0 when there are none.
int ElementNumber(const std::string& caption) {
  const std::size_t dash = caption.find('-');
  int n = 0;
  for (std::size_t i = dash == std::string::npos ? caption.size() : dash + 1;
       i < caption.size() && std::isdigit(static_cast<unsigned char>(caption[i])); ++i)
    n = 10 * n + (caption[i] - '0');
  return n;
}

// The element page of a row of a device's list (the device's FillPropertyItem).
PropertyTarget ElementPage(const ModuleEntry& e, const ListSelection& selection, const ListRow& row) {
  PropertyTarget t;
  for (const ElementPageRow& p : kElementPages)
    if (p.rowCode == row.data && p.type == e.Type) t.page = p.page;
  if (t.page == PropertyPage::None) return {};
  // A cabinet's rows past its 20 inputs are its logic states.
  if (t.page == PropertyPage::Input && ElementNumber(row.caption) > 20) t.page = PropertyPage::Logic;
  if (t.page == PropertyPage::Ind) {
    if (!IsPanelGroup(selection.group)) return {};
    t.index = selection.panel;
  }
  t.window = DeviceWindow(e.Type, e.Version);
  return t.window == PropertyWindow::None ? PropertyTarget{} : t;
}

}  // namespace

const char* PropertyWindowName(PropertyWindow w) {
  for (const DeviceWindowRow& r : kDeviceWindows)
    if (r.window == w) return r.name;
  for (const TableWindowRow& r : kTableWindows)
    if (r.window == w) return r.name;
  return "";
}

PropertyWindow DeviceWindow(unsigned type, unsigned version) {
  for (const DeviceWindowRow& r : kDeviceWindows)
    if (r.type == type && r.version == version) return r.window;
  return PropertyWindow::None;
}

PropertyTarget ElementPropertyTarget(const Bus& bus, const ListSelection& selection, const ListRow& row) {
  if (!selection.hasNode) return {};
  const ModuleEntry& e = bus.modules[selection.address & 0x7F];
  if (IsElementRow(row.data)) return e.Address ? ElementPage(e, selection, row) : PropertyTarget{};
  for (const TableWindowRow& r : kTableWindows)
    if (r.group == selection.group) {
      PropertyTarget t;
      t.window = r.window;
      t.index = row.state;
      t.clearNewElement = r.clearNewElement;
      return t;
    }
  PropertyTarget t;
  t.group = SummaryRowTarget(bus, selection, row);
  return t;
}

PropertyTarget DevicePropertyTarget(const Bus& bus, uint8_t address) {
  const ModuleEntry& e = bus.modules[address & 0x7F];
  PropertyTarget t;
  if (address == 0 || e.Address == 0) return t;
  t.window = DeviceWindow(e.Type, e.Version);
  if (t.window != PropertyWindow::None) t.page = PropertyPage::Module;
  return t;
}

}  // namespace vestrel::lists
