#include "mainwindow/property_windows.h"

#include <vector>

namespace vestrel::gui {

std::span<const PropertyWindowRow> PropertyWindowTable() {
  // One row per window, for instance {lists::PropertyWindow::Zones, MakeZonesWindow}.
  static const std::vector<PropertyWindowRow> rows = {};
  return rows;
}

PropertyView* PropertyWindows::Get(lists::PropertyWindow window) {
  if (window == lists::PropertyWindow::None) return nullptr;
  std::unique_ptr<PropertyView>& made = made_[static_cast<std::size_t>(window)];
  if (!made)
    for (const PropertyWindowRow& row : table_)
      if (row.window == window && row.make) made = row.make(main_);
  return made.get();
}

bool PropertyWindows::Open(const lists::PropertyTarget& target, uint8_t address) {
  PropertyView* view = Get(target.window);
  if (!view) return false;
  view->Open(target, address);
  return true;
}

bool PropertyWindows::Shown(lists::PropertyWindow window) const {
  const auto& made = made_[static_cast<std::size_t>(window)];
  return made && made->IsShown();
}

}  // namespace vestrel::gui
