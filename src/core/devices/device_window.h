// The property window of a device as a model: which pages it has, and the pages filled from
// and stored into the device's current image. Which page a row opens is the type descriptor's
// (lists/properties.h). The Qt windows (gui/devices/) bind widgets to it and hold no rule of
// their own.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/outcome.h"
#include "bus/bus.h"
#include "bus/device_types.h"
#include "devices/page_model.h"

namespace vestrel {

struct WindowForm {
  const char* name = "";     // "TW_VELAv101"
  const char* caption = "";  // "Ралеф-ВЕЛА v.101"
  uint8_t type = 0;          // a type of the family whose image it edits
  uint8_t version = 0;       // the firmware layout it edits
  std::span<const PageForm* const> pages = {};  // in page order, the device page last
  // The device page shows its settings when an image exists (panels) rather than only when the
  // configuration is loaded.
  bool settingsWithImage = false;
  // The refusals of the address change are shown translated.
  bool translateAddressTexts = true;
};

inline constexpr const char* kModulePage = "Module";

// The window of a device type and firmware version; null where the type has none.
const WindowForm* DeviceWindow(unsigned type, unsigned version);
// Every device window.
std::span<const WindowForm* const> DeviceWindows();

// One open window over a device: its pages as models of the device's current image.
class DeviceWindowModel {
 public:
  DeviceWindowModel(const WindowForm& form, const FieldTable& table);

  const WindowForm& form() const { return *form_; }
  PageModel* Page(std::string_view name);
  std::vector<PageModel>& pages() { return pages_; }

  // The area of the window's layout in the device's current image at `address`; null when
  // there is none.
  uint8_t* Area(Bus& bus, uint8_t address) const;

  // Fills an element page from the rows of the list (list order).
  bool FillElements(Bus& bus, uint8_t address, std::string_view page, const std::vector<int>& rows,
                    int firstRecord);
  // Fills the device page: true when it has settings and shows them (the configuration is
  // loaded, or for panels an image exists), with the values of the image.
  bool FillModule(Bus& bus, uint8_t address);
  bool moduleSettings() const { return moduleSettings_; }

  // Stores a page into the image: Ok when it stored. A page that refuses (Failed) names the
  // control to focus; the device page stores nothing (Failed) without its settings shown.
  struct StoreResult : Result {
    const char* focus = nullptr;
  };
  StoreResult Store(Bus& bus, uint8_t address, std::string_view page);

 private:
  const WindowForm* form_;
  std::vector<PageModel> pages_;
  bool moduleSettings_ = false;
};

// The field table of a window's layout.
const FieldTable* WindowFields(const WindowForm& form);

}  // namespace vestrel
