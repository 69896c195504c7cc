// Which property window a command on the main window opens, decided without a display: the
// element property of the selected rows of a list (double click, "Свойства элемента") and the
// device property of the selected device ("Свойства прибора"). This is the one table: the pages
// and windows the rows of each group node's list open are the type descriptors' (devices/family.h,
// the central unit's lists in its own descriptor), the device's window is its family's window
// form for its firmware. The GUI's window table (gui/mainwindow/property_windows.h) makes each
// window once and opens it at the target.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "bus/bus.h"
#include "devices/window_kind.h"
#include "lists/lists.h"

namespace vestrel {
struct WindowForm;  // devices/device_window.h
}

namespace vestrel::lists {

using PropertyWindow = PropertyWindowKind;
inline constexpr int kPropertyWindows = static_cast<int>(PropertyWindow::Passwords) + 1;

struct PropertyTarget {
  PropertyWindow window = PropertyWindow::None;
  // The page of a device's window: an element page ("Shs", "Rele", "Input", "Logic", "Time",
  // "Ind") or the device page (kModulePage); empty for the central unit's windows.
  std::string_view page;
  // The central unit's list windows: the element index (the row's state index); the indicator
  // page: the panel number of the selected panel node. -1 otherwise.
  int index = -1;
  // The zone and zone group windows forget that their next element is a new one.
  bool clearNewElement = false;
  // A row of the group summary opens no window: the tree selects this group node instead.
  std::optional<ListSelection> group;
  // A device's window: its form, and for an element page the record of the list's first row.
  const WindowForm* form = nullptr;
  int firstRecord = 0;
  // The system relays' window: the relay number of the row (its second cell); -1 without one.
  int relayNumber = -1;
  // An element page: the tree node whose list the rows are in, the list, and the selected rows
  // (positions in list order) it is filled from.
  ListSelection selection;
  View view = View::ListView1;
  std::vector<int> rows;

  bool operator==(const PropertyTarget&) const = default;
};

// The element property of `row` (the selected row the command is on) of the list `view` shown
// for `selection`, with `rows` the positions of every selected row in list order: an element row
// of a device opens the page its type's descriptor names for the row's code and group node, in
// the device's window for a firmware its type has; a row of a central unit list opens that
// list's window at the row's element; a row of the group summary selects its group node.
// Nothing (window None, no group) for anything else.
PropertyTarget ElementPropertyTarget(const Configuration& config, const ListSelection& selection,
                                     const ListRow& row, std::vector<int> rows = {},
                                     View view = View::ListView1);

// The window of a row of the central unit's list of group `group`, at the row's element (as the
// central unit's descriptor says); window None for a group that is none of its lists.
PropertyTarget TableTarget(int group, const ListRow& row);

// The device property of the device at `address`: the central unit's window, or the device page
// of its family's window for its firmware; nothing for an empty address or a device without one.
PropertyTarget DevicePropertyTarget(const Configuration& config, uint8_t address);

}  // namespace vestrel::lists
