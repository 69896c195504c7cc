/*
 * Maps device types and firmware versions to window forms, and models an open window over a
 * device's current image. A form finds its layout through its type's family, the first layout
 * carrying the form's version. The model builds one PageModel per page form over the field table,
 * and each fill or store first resolves the layout's area in the bus image pair at the address.
 * FillModule must run before the device page can be stored, since Store refuses that page while
 * moduleSettings_ is false.
 */
#include "devices/device_window.h"

#include "bus/device_types.h"
#include "devices/family.h"

namespace vestrel {

namespace {

// Gives null when the type has no family or no layout of the family carries the form's version.
const Layout* LayoutOf(const WindowForm& form) {
  const FamilyDescriptor* f = FamilyOfTypeCode(form.type);
  if (!f) return nullptr;
  for (const Layout& l : f->layouts)
    if (l.Carries(form.version)) return &l;
  return nullptr;
}

// The window forms of every family, in the order of the families.
std::vector<const WindowForm*> AllWindows() {
  std::vector<const WindowForm*> w;
  for (const FamilyDescriptor* f : AllFamilies())
    w.insert(w.end(), f->windows.begin(), f->windows.end());
  return w;
}

}  // namespace

std::span<const WindowForm* const> DeviceWindows() {
  // Built once on the first call, in family order; later calls return the same vector.
  static const std::vector<const WindowForm*> windows = AllWindows();
  return windows;
}

const WindowForm* DeviceWindow(unsigned type, unsigned version) {
  const FamilyDescriptor* family = FamilyOfTypeCode(type);
  // A family whose images are not in use gets no window.
  if (!family || !family->Images().Used()) return nullptr;
  // A first-generation panel of 1.00 names its extension panels in its version, 100 to 103.
  for (const WindowForm* w : family->windows) {
    const Layout* l = LayoutOf(*w);
    // The layout must carry the version and start with the window's own version: a cabinet at 100
    // finds layout {100}, whose first version 100 equals the window's 100.
    if (l && l->Carries(version) && l->versions.front() == w->version) return w;
  }
  return nullptr;
}

const FieldTable* WindowFields(const WindowForm& form) {
  const Layout* l = LayoutOf(form);
  return l ? l->fields : nullptr;
}

DeviceWindowModel::DeviceWindowModel(const WindowForm& form, const FieldTable& table) : form_(&form) {
  for (const PageForm* p : form.pages) pages_.emplace_back(*p, table);
}

PageModel* DeviceWindowModel::Page(std::string_view name) {
  for (PageModel& p : pages_)
    if (name == p.form().name) return &p;
  return nullptr;
}

uint8_t* DeviceWindowModel::Area(Bus& bus, uint8_t address) const {
  const Layout* l = LayoutOf(*form_);
  // The address is masked to 7 bits (0x85 becomes 5). The area is null when the pair does not
  // exist or the current image is shorter than offset + size, for example under 126 bytes for a
  // pump.
  ImagePair& pair = bus.images.Pair(ImageSlotOf(form_->type), address & 0x7F);
  if (!l || !pair.Exists() || pair.current.size() < l->offset + l->size) return nullptr;
  return pair.current.data() + l->offset;
}

bool DeviceWindowModel::FillElements(Bus& bus, uint8_t address, std::string_view page,
                                     const std::vector<int>& rows, int firstRecord) {
  PageModel* p = Page(page);
  const uint8_t* area = Area(bus, address);
  // A page, an area and at least one row are all needed; otherwise nothing is filled.
  if (!p || !area || rows.empty()) return false;
  p->Fill(area, rows, firstRecord);
  return true;
}

bool DeviceWindowModel::FillModule(Bus& bus, uint8_t address) {
  const uint8_t* area = Area(bus, address);
  PageModel* p = Page(kModulePage);
  // A device page with nothing but the address and the clock (the relay module 1.00) has no
  // settings to show.
  moduleSettings_ = area && p && !p->controls().empty() &&
                    (form_->settingsWithImage || bus.modules[address & 0x7F].ConfigLoaded);
  if (moduleSettings_) p->FillRecord(area);
  return moduleSettings_;
}

DeviceWindowModel::StoreResult DeviceWindowModel::Store(Bus& bus, uint8_t address, std::string_view page) {
  PageModel* p = Page(page);
  uint8_t* area = Area(bus, address);
  StoreResult out;
  out.code = OutcomeCode::Failed;
  if (!p || !area || p->records().empty()) return out;
  if (page == kModulePage && !moduleSettings_) return out;
  // The refusal is checked before anything is written, so a refused page leaves the image
  // unchanged.
  out.focus = p->Refusal();
  if (out.focus) return out;
  p->Store(area);
  out.code = OutcomeCode::Ok;
  return out;
}

}  // namespace vestrel
