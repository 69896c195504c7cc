#include "devices/device_window.h"

#include "devices/device_types.h"
#include "devices/family.h"

namespace vestrel {

extern const WindowForm kVelaWindow100, kVelaWindow101, kKimaWindow, kDenaWindow100, kDenaWindow101,
    kFanWindow, kPumpWindow, kValveWindow, kGiraWindow100, kGiraWindow104, kGiraWindow200;

namespace {

const Layout* LayoutOf(const WindowForm& form) {
  const FamilyDescriptor* f = FamilyDescription(form.family);
  if (!f) return nullptr;
  for (const Layout& l : f->layouts)
    if (l.Carries(form.version)) return &l;
  return nullptr;
}

constexpr const WindowForm* kWindows[] = {&kVelaWindow100, &kVelaWindow101, &kKimaWindow,
                                          &kDenaWindow100, &kDenaWindow101, &kFanWindow,
                                          &kPumpWindow,    &kValveWindow,   &kGiraWindow100,
                                          &kGiraWindow104, &kGiraWindow200};

}  // namespace

std::span<const WindowForm* const> DeviceWindows() { return kWindows; }

const WindowForm* DeviceWindow(unsigned type, unsigned version) {
  const Family family = FamilyOfType(type);
  if (family == Family::None) return nullptr;
  // A first-generation panel of 1.00 names its extension panels in its version, 100 to 103.
  for (const WindowForm* w : kWindows)
    if (w->family == family) {
      const Layout* l = LayoutOf(*w);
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
  ImagePair& pair = bus.images.Pair(form_->family, address & 0x7F);
  if (!l || !pair.Exists() || pair.current.size() < l->offset + l->size) return nullptr;
  return pair.current.data() + l->offset;
}

bool DeviceWindowModel::FillElements(Bus& bus, uint8_t address, std::string_view page,
                                     const std::vector<int>& rows, int firstRecord) {
  PageModel* p = Page(page);
  const uint8_t* area = Area(bus, address);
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
  out.focus = p->Refusal();
  if (out.focus) return out;
  p->Store(area);
  out.code = OutcomeCode::Ok;
  return out;
}

}  // namespace vestrel
