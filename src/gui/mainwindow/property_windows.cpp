/*
 * Builds the table that pairs each property window kind with a function that makes its view, and
 * gives the main window one place to open and query those views. PropertyWindows::Get makes a view
 * the first time its kind is asked for and caches it in made_, in the slot at the kind's numeric
 * value. Open sends a target to the view for target.window. Shown reports only on views that have
 * already been made. Device views work through deviceWindows() and central unit views through
 * centralCommands(); opening a window on one side closes or hides the windows of the other.
 */
#include "mainwindow/property_windows.h"

#include <QWidget>
#include <vector>

#include "central/central_commands.h"
#include "devices/device_window.h"
#include "devices/device_windows.h"
#include "mainwindow/element_list_view.h"
#include "mainwindow/main_window.h"

namespace vestrel::gui {
namespace {

using lists::PropertyTarget;
using Kind = lists::PropertyWindow;

// A device's window: its element page, filled from the selected rows of the list the target
// names, or its device page. Opening an element of one device closes the central unit's
// windows.
class DeviceView : public PropertyView {
 public:
  explicit DeviceView(TMainW& main) : main_(main) {}
  void Open(const PropertyTarget& target, uint8_t address) override {
    // Without a form there is nothing to open, on either page.
    if (!target.form) return;
    // The module page goes straight to OpenModule with the device address; it does not read the
    // list rows and leaves the central unit's windows as they are.
    if (target.page == kModulePage) {
      main_.deviceWindows().OpenModule(*target.form, address);
      return;
    }
    main_.centralCommands().CloseWindows();
    // The element page is filled from the list view whose index target.view holds.
    main_.deviceWindows().OpenElements(target, main_.ListView(target.view));
  }
  // True when any device window is visible, not only the one for this target.
  bool IsShown() const override { return main_.deviceWindows().AnyVisible(); }

 private:
  TMainW& main_;
};

// The window of a central unit list at the row's element (none opens while a transfer runs).
// Opening one closes the device windows.
class CentralTableView : public PropertyView {
 public:
  CentralTableView(TMainW& main, Kind window) : main_(main), window_(window) {}
  void Open(const PropertyTarget& target, uint8_t) override {
    // Device windows are hidden before the table opens. The address is ignored because the table
    // finds its element through the target.
    main_.deviceWindows().HideAll();
    main_.centralCommands().OpenTable(target);
  }
  bool IsShown() const override {
    // The window may not exist yet; a null window counts as not shown.
    const QWidget* w = main_.centralCommands().Window(window_);
    return w && w->isVisible();
  }

 private:
  TMainW& main_;
  Kind window_;
};

// The central unit's property window.
class CentralUnitView : public PropertyView {
 public:
  explicit CentralUnitView(TMainW& main) : main_(main) {}
  // The target is ignored; only the address is passed on to the unit window.
  void Open(const PropertyTarget&, uint8_t address) override {
    main_.centralCommands().OpenUnit(address);
  }
  bool IsShown() const override {
    const QWidget* w = main_.centralCommands().Window(Kind::CentralUnit);
    return w && w->isVisible();
  }

 private:
  TMainW& main_;
};

// Each instantiation is a plain function that fits the row's make pointer, with the kind fixed at
// compile time.
template <Kind kWindow>
std::unique_ptr<PropertyView> MakeTable(TMainW& main) {
  return std::make_unique<CentralTableView>(main, kWindow);
}

}  // namespace

std::span<const PropertyWindowRow> PropertyWindowTable() {
  // A function-local static built on the first call and kept for the life of the program, so the
  // returned span stays valid.
  static const std::vector<PropertyWindowRow> rows = {
      {Kind::Device,
       [](TMainW& main) -> std::unique_ptr<PropertyView> {
         return std::make_unique<DeviceView>(main);
       }},
      {Kind::CentralUnit,
       [](TMainW& main) -> std::unique_ptr<PropertyView> {
         return std::make_unique<CentralUnitView>(main);
       }},
      {Kind::DeviceTypes, MakeTable<Kind::DeviceTypes>},
      {Kind::Devices, MakeTable<Kind::Devices>},
      {Kind::Zones, MakeTable<Kind::Zones>},
      {Kind::ZoneGroups, MakeTable<Kind::ZoneGroups>},
      {Kind::SystemRelays, MakeTable<Kind::SystemRelays>},
      {Kind::Passwords, MakeTable<Kind::Passwords>},
  };
  return rows;
}

PropertyView* PropertyWindows::Get(lists::PropertyWindow window) {
  if (window == lists::PropertyWindow::None) return nullptr;
  // A kind's numeric value must be below lists::kPropertyWindows, which is the size of made_.
  std::unique_ptr<PropertyView>& made = made_[static_cast<std::size_t>(window)];
  // The table is searched only while the slot is empty. A kind with no row, or whose row has no
  // make, stays null and is searched again on every call. If two rows match, the later one
  // replaces the earlier.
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
  // This never makes a view, so a window never opened reports false. Get never fills the None
  // slot.
  const auto& made = made_[static_cast<std::size_t>(window)];
  return made && made->IsShown();
}

}  // namespace vestrel::gui
