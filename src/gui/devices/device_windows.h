// The device property windows of the main window: one instance per window form, created at
// first use, opened when the main window's window table (mainwindow/property_windows.h) asks,
// and following the list selection while one of them is open.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "bus/bus.h"
#include "lists/lists.h"
#include "lists/properties.h"

class QWidget;

namespace vestrel {
struct WindowForm;
}

namespace vestrel::gui {

class ElementListView;
class PropertyWindow;

class DeviceWindows {
 public:
  // `busy`: whether a transfer runs; `shownSelection`: the tree node whose list is shown.
  DeviceWindows(Bus& bus, QWidget* parent, std::function<bool()> busy,
                std::function<lists::ListSelection()> shownSelection);
  ~DeviceWindows();

  // Opens the element page of a target of the core's property table (lists/properties.h) in
  // its device's window, filled from the target's rows of `list`.
  void OpenElements(const lists::PropertyTarget& target, ElementListView* list);
  // ListView1Click: an open device window follows the new selection of a list (its target).
  void FollowSelection(const lists::PropertyTarget& target, ElementListView* list);
  // The device page of the device at `address` in the window `form`.
  void OpenModule(const WindowForm& form, uint8_t address);

  // The window of a class ("TW_VELAv101"), when it was created.
  PropertyWindow* Window(const char* name) const;
  bool AnyVisible() const;
  // Closes every open window (their edits not stored), as a write starts.
  void HideAll();

 private:
  PropertyWindow& WindowFor(const WindowForm& form);
  // One device window is open at a time: opening one closes the window of the device before,
  // whose content would be stale and whose Apply would store into that device's image.
  void HideOthers(const PropertyWindow* kept);

  Bus& bus_;
  QWidget* parent_;
  std::function<bool()> busy_;
  std::function<lists::ListSelection()> shownSelection_;
  std::map<const WindowForm*, PropertyWindow*> windows_;
};

}  // namespace vestrel::gui
