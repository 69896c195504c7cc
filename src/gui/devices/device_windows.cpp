/*
 * Keeps one PropertyWindow per window form, keyed by the form object's address and made on first
 * request with the bus, the parent and the two host callbacks. Both opening paths go through
 * WindowFor and then hide every other window, so after each opening here only the opened window
 * stays shown.
 */
#include "devices/device_windows.h"

#include <cstring>

#include "devices/device_window.h"
#include "devices/property_window.h"
#include "mainwindow/element_list_view.h"

namespace vestrel::gui {

DeviceWindows::DeviceWindows(Bus& bus, QWidget* parent, std::function<bool()> busy,
                             std::function<lists::ListSelection()> shownSelection)
    : bus_(bus), parent_(parent), busy_(std::move(busy)), shownSelection_(std::move(shownSelection)) {}

DeviceWindows::~DeviceWindows() = default;

PropertyWindow& DeviceWindows::WindowFor(const WindowForm& form) {
  // The entry is null on the form's first use; the window made then serves every later request for
  // the same form.
  PropertyWindow*& w = windows_[&form];
  if (!w) w = new PropertyWindow(bus_, form, {busy_, shownSelection_}, parent_);
  return *w;
}

PropertyWindow* DeviceWindows::Window(const char* name) const {
  // Searches only the windows made so far, by form name, and returns null before the form's first
  // use.
  for (const auto& [form, w] : windows_)
    if (std::strcmp(form->name, name) == 0) return w;
  return nullptr;
}

bool DeviceWindows::AnyVisible() const {
  for (const auto& [form, w] : windows_)
    if (w->isVisible()) return true;
  return false;
}

void DeviceWindows::HideAll() { HideOthers(nullptr); }

void DeviceWindows::HideOthers(const PropertyWindow* kept) {
  for (const auto& [form, w] : windows_)
    if (w != kept) w->hide();
}

void DeviceWindows::OpenElements(const lists::PropertyTarget& target, ElementListView* list) {
  if (!list || !target.form || target.rows.empty()) return;
  PropertyWindow& window = WindowFor(*target.form);
  HideOthers(&window);
  window.OpenElements(target.selection.address, target.selection, std::string(target.page),
                      target.rows, target.firstRecord, list);
}

void DeviceWindows::FollowSelection(const lists::PropertyTarget& target, ElementListView* list) {
  // Only while some window is shown, and only for targets of a device window that are not the
  // module page; otherwise a selection change opens nothing.
  if (AnyVisible() && target.window == lists::PropertyWindow::Device && target.page != kModulePage)
    OpenElements(target, list);
}

void DeviceWindows::OpenModule(const WindowForm& form, uint8_t address) {
  PropertyWindow& window = WindowFor(form);
  HideOthers(&window);
  window.OpenModule(address);
}

}  // namespace vestrel::gui
