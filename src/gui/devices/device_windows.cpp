#include "devices/device_windows.h"

#include <cstring>

#include "devices/device_window.h"
#include "devices/property_window.h"
#include "mainwindow/element_list_view.h"

namespace vestrel::gui {
namespace {

// The list view a widget of the main window is.
lists::View ViewOf(const ElementListView* list) {
  for (int v = 0; v < lists::kViewCount; ++v)
    if (list->objectName() == QLatin1String(lists::ViewName(static_cast<lists::View>(v))))
      return static_cast<lists::View>(v);
  return lists::View::ListView1;
}

}  // namespace

DeviceWindows::DeviceWindows(Bus& bus, QWidget* parent, std::function<bool()> busy,
                             std::function<lists::ListSelection()> shownSelection)
    : bus_(bus), parent_(parent), busy_(std::move(busy)), shownSelection_(std::move(shownSelection)) {}

DeviceWindows::~DeviceWindows() = default;

PropertyWindow& DeviceWindows::WindowFor(const WindowForm& form) {
  PropertyWindow*& w = windows_[&form];
  if (!w) w = new PropertyWindow(bus_, form, {busy_, shownSelection_}, parent_);
  return *w;
}

PropertyWindow* DeviceWindows::Window(const char* name) const {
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

bool DeviceWindows::FillPropertyItem(const lists::ListSelection& selection, ElementListView* list) {
  if (!list || !selection.hasNode) return false;
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  if (selected.isEmpty()) return false;
  // The selected rows in list order.
  std::vector<int> rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->isSelected()) rows.push_back(i);
  const QTreeWidgetItem* first = list->topLevelItem(rows.front());
  const lists::View view = ViewOf(list);
  const auto target = ElementPage(bus_, selection, view, first->data(0, kDataRole).toInt());
  if (!target) return false;
  PropertyWindow& window = WindowFor(*target->window);
  HideOthers(&window);
  window.OpenElements(selection.address, selection, target->page, rows, target->firstRecord, list);
  return true;
}

void DeviceWindows::FollowSelection(const lists::ListSelection& selection, ElementListView* list) {
  if (AnyVisible()) FillPropertyItem(selection, list);
}

void DeviceWindows::OpenModule(const lists::ListSelection& selection) {
  if (!selection.hasNode) return;
  const ModuleEntry& e = bus_.modules[selection.address & 0x7F];
  if (const WindowForm* form = DeviceWindow(e.Type, e.Version)) {
    PropertyWindow& window = WindowFor(*form);
    HideOthers(&window);
    window.OpenModule(selection.address);
  }
}

}  // namespace vestrel::gui
