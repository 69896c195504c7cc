// Which property window a command on the main window opens, decided without a display: the
// element property of a list row (double click, "Свойства элемента") and the device property
// of the selected device ("Свойства прибора"). The GUI keeps one instance of each window (its
// window table, gui/mainwindow/property_windows.h) and shows the target's page.
#pragma once

#include <cstdint>
#include <optional>

#include "bus/bus.h"
#include "lists/lists.h"

namespace vestrel::lists {

// The property windows, one instance each.
enum class PropertyWindow : uint8_t {
  None,
  // A device's window, by type and firmware.
  VelaV100,
  VelaV101,
  KimaV100,
  DenaV100,
  DenaV101,
  GiraV100,
  GiraV104,
  GiraV200,
  RFan,
  RPump,
  RValve,
  CentralUnit,
  // The central unit's element windows.
  DeviceTypes,
  Devices,
  Zones,
  ZoneGroups,
  SystemRelays,
  Passwords,
};
inline constexpr int kPropertyWindows = static_cast<int>(PropertyWindow::Passwords) + 1;
// The window's component name: "TW_VELAv100", ..., "TW_ULMA_Property", "TW_Tips", ...
const char* PropertyWindowName(PropertyWindow w);

// The page of a device window that a target shows; the central unit's element windows have one.
enum class PropertyPage : uint8_t { None, Shs, Rele, Logic, Input, Time, Ind, Module };

struct PropertyTarget {
  PropertyWindow window = PropertyWindow::None;
  PropertyPage page = PropertyPage::None;
  // The central unit's element windows: the element index (the row's state index); the
  // indicator page: the panel number of the selected panel node. -1 otherwise.
  int index = -1;
  // The zone and zone group windows forget that their next element is a new one.
  bool clearNewElement = false;
  // A row of the group summary opens no window: the tree selects this group node instead.
  std::optional<ListSelection> group;

  bool operator==(const PropertyTarget&) const = default;
};

// The window of a device of this type and firmware version; None for one that has none.
PropertyWindow DeviceWindow(unsigned type, unsigned version);

// The element property of `row` of the list shown for `selection`: an element row (loop, input
// or state, relay, indicator, timer) opens its page in the device's window; a row of a central
// unit table opens that table's window at the row's element; a row of the group summary selects
// its group node. Nothing (window None, no group) for anything else.
PropertyTarget ElementPropertyTarget(const Bus& bus, const ListSelection& selection, const ListRow& row);

// The device property of the device at `address`: its window with the module page.
PropertyTarget DevicePropertyTarget(const Bus& bus, uint8_t address);

}  // namespace vestrel::lists
