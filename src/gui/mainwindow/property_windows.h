// The property windows of the main window: one row per window in a table (which window of the
// core's property table it is and how it is made), and the set that makes each window once, on
// first use, and opens it at the page a command's target names. It is the one way the element
// property and the device property commands open a window: they ask the core which window a
// selection opens (lists/properties.h) and hand the target to PropertyWindows::Open. A device's
// windows (one per window form) are kept by DeviceWindows, the central unit's by
// CentralCommands; the rows here open them.
//
// Adding a window: write its class (one file under src/gui/<subsystem>/, binding widgets to its
// core model), name it in the core's PropertyWindowKind and the descriptor that opens it, and
// add one row to the table in property_windows.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "lists/properties.h"

namespace vestrel::gui {

class TMainW;

// What a property window offers the main window.
class PropertyView {
 public:
  virtual ~PropertyView() = default;
  // Shows the page that `target` names, filled for the device at `address` (an element page
  // from the target's rows of the list it names, a central unit table's window at the target's
  // element), and brings the window up.
  virtual void Open(const lists::PropertyTarget& target, uint8_t address) = 0;
  virtual bool IsShown() const = 0;
};

struct PropertyWindowRow {
  lists::PropertyWindow window;
  // Makes the window; it may keep `main` (the bus, the prompt, the selected list rows).
  std::unique_ptr<PropertyView> (*make)(TMainW& main);
};

// The windows the program has.
std::span<const PropertyWindowRow> PropertyWindowTable();

class PropertyWindows {
 public:
  explicit PropertyWindows(TMainW& main, std::span<const PropertyWindowRow> table = PropertyWindowTable())
      : main_(main), table_(table) {}

  // The window, made on its first use; null for None and for a window the table lacks.
  PropertyView* Get(lists::PropertyWindow window);
  // Opens the target's window; false when there is no window for it.
  bool Open(const lists::PropertyTarget& target, uint8_t address);
  // Whether a window is made and shown.
  bool Shown(lists::PropertyWindow window) const;

 private:
  TMainW& main_;
  std::span<const PropertyWindowRow> table_;
  std::array<std::unique_ptr<PropertyView>, lists::kPropertyWindows> made_{};
};

}  // namespace vestrel::gui
