#include "lists/properties.h"

#include <charconv>
#include <string>

#include "bus/device_types.h"
#include "bus/nodes.h"
#include "devices/device_window.h"
#include "devices/family.h"

namespace vestrel::lists {
namespace {

bool GroupMatches(int rowGroup, int group) {
  return rowGroup == kGroupPanel ? IsPanelGroup(group) : rowGroup == group;
}

// A firmware the type has: one of its version slots.
bool KnownFirmware(const TypeDescriptor& type, unsigned version) {
  for (const VersionSlotEntry& slot : type.slots)
    if (slot.Version != 0 && slot.Version == version) return true;
  return false;
}

bool HasPage(const WindowForm& form, std::string_view page) {
  for (const PageForm* p : form.pages)
    if (page == p->name) return true;
  return false;
}

// The element page a row of a device's list opens, as the device type's descriptor names it.
PropertyTarget ElementPage(const Configuration& config, const ListSelection& selection, const ListRow& row) {
  const ModuleEntry& e = config.modules[selection.address & 0x7F];
  const TypeDescriptor* type = e.Address ? TypeDescription(e.Type) : nullptr;
  if (!type || !KnownFirmware(*type, e.Version)) return {};
  const WindowForm* form = DeviceWindow(e.Type, e.Version);
  if (!form) return {};
  for (const ElementPageRow& p : type->elementPages) {
    if (p.window != PropertyWindow::Device || p.row != row.data ||
        !GroupMatches(p.group, selection.group))
      continue;
    if (!HasPage(*form, p.page)) return {};
    PropertyTarget t;
    t.window = PropertyWindow::Device;
    t.form = form;
    t.page = p.page;
    if (p.panelBase) {
      // A panel number beyond the panels of the type has no indicators in the image.
      if (selection.panel < 0 || selection.panel > type->maxPanels) return {};
      t.index = selection.panel;
      t.firstRecord = p.panelBase(selection.panel);
    }
    return t;
  }
  return {};
}

// The number a cell shows; 0 when it shows none.
int CellNumber(const std::string& cell) {
  int n = 0;
  const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), n);
  return error == std::errc{} && end == cell.data() + cell.size() ? n : 0;
}

}  // namespace

PropertyTarget TableTarget(int group, const ListRow& row) {
  PropertyTarget t;
  const TypeDescriptor* central = TypeDescription(kTypeCentral);
  if (!central) return t;
  for (const ElementPageRow& p : central->elementPages) {
    if (p.window == PropertyWindow::Device || p.group != group) continue;
    t.window = p.window;
    t.index = row.state;
    t.clearNewElement = p.clearNewElement;
    // The relay list's row carries its relay number in the second cell.
    if (p.window == PropertyWindow::SystemRelays && row.subItems.size() >= 2)
      t.relayNumber = CellNumber(row.subItems[1]);
    return t;
  }
  return t;
}

PropertyTarget ElementPropertyTarget(const Configuration& config, const ListSelection& selection,
                                     const ListRow& row, std::vector<int> rows, View view) {
  if (!selection.hasNode) return {};
  PropertyTarget t = TableTarget(selection.group, row);
  if (t.window != PropertyWindow::None) return t;
  t = ElementPage(config, selection, row);
  if (t.window != PropertyWindow::None) {
    t.selection = selection;
    t.view = view;
    t.rows = std::move(rows);
    return t;
  }
  t.group = SummaryRowTarget(config, selection, row);
  return t;
}

PropertyTarget DevicePropertyTarget(const Configuration& config, uint8_t address) {
  const ModuleEntry& e = config.modules[address & 0x7F];
  PropertyTarget t;
  if (address == 0 || e.Address == 0) return t;
  if (e.Type == kTypeCentral) {
    t.window = PropertyWindow::CentralUnit;
    t.page = kModulePage;
    return t;
  }
  // A panel entered with a 1.0x file version has its 1.00 window's device page.
  if (const WindowForm* form = DeviceWindow(e.Type, e.Version)) {
    t.window = PropertyWindow::Device;
    t.form = form;
    t.page = kModulePage;
  }
  return t;
}

}  // namespace vestrel::lists
