/*
 * Lists the device families of each edition and answers look-ups by type code over them.
 * Families() picks the running edition's list, and FamilyOfTypeCode, TypeDescription, FileLayout,
 * DeviceLayout and FactoryMemory all search through it, so a type the edition lacks finds nothing
 * there. TypeRules searches the full list whichever edition runs. Catalogue() builds a per-edition
 * array of rows, indexed by type code, on its first call. DeviceLayout narrows FileLayout's
 * family-wide answer to the layouts the type's own version slots use.
 */
#include "devices/family.h"

#include <array>

#include "app/edition.h"

namespace vestrel {

extern const FamilyDescriptor kCentralFamily;
extern const FamilyDescriptor kVelaFamily;
extern const FamilyDescriptor kPanelFamily;
extern const FamilyDescriptor kDenaFamily;
extern const FamilyDescriptor kKimaFamily;
extern const FamilyDescriptor kFanFamily;
extern const FamilyDescriptor kPumpFamily;
extern const FamilyDescriptor kValveFamily;
extern const FamilyDescriptor kCentralFamily1052;
extern const FamilyDescriptor kPanelFamily1052;

namespace {

// The full edition's list, which AllFamilies returns even when the early edition runs.
const FamilyDescriptor* const kFamilies[] = {
    &kCentralFamily, &kVelaFamily, &kPanelFamily, &kDenaFamily,
    &kKimaFamily,    &kFanFamily,  &kPumpFamily,  &kValveFamily,
};

// The 1.052 edition: the firmware 1.00 central unit, the first-generation panels only, no
// four-line module.
const FamilyDescriptor* const kFamilies1052[] = {
    &kCentralFamily1052, &kVelaFamily, &kPanelFamily1052, &kDenaFamily,
    &kFanFamily,         &kPumpFamily, &kValveFamily,
};

// The layout of the type's own version slots that takes `version`, or null.
const Layout* SlotLayout(const TypeDescriptor& t, unsigned version) {
  // A family layout can carry a version that none of this type's slots use, because the family's
  // types share layouts. The extra check rejects that case.
  const Layout* l = FileLayout(t.type, version);
  if (!l) return nullptr;
  for (const VersionSlotEntry& s : t.slots)
    if (s.Version != 0 && l->Carries(s.Version)) return l;
  return nullptr;
}

ModuleTypeEntry Row(const FamilyDescriptor& f, const TypeDescriptor& t) {
  ModuleTypeEntry r;
  r.Type = t.type;
  r.Name = t.name;
  r.LoopCount = t.loops;
  r.RelayCount = t.relays;
  r.IndicatorCount = t.indicators;
  r.TreeIcon = t.treeIcon;
  r.ListIcon = t.listIcon;
  r.Versions[0] = t.slots[0];
  r.Versions[1] = t.slots[1];
  // The central unit's family has no store, so its row gets an empty ImageSlot.
  r.Images = f.Images();
  r.MaxPanels = t.maxPanels;
  r.PanelIndicators = t.panelIndicators;
  r.Groups = t.groups;
  return r;
}

// A row for every type of every family; the other codes keep their empty rows.
std::array<ModuleTypeEntry, kCatalogueRows> BuildCatalogue() {
  // Every row first carries its own index as its type code, so a code no family uses still reads
  // back as itself.
  std::array<ModuleTypeEntry, kCatalogueRows> c{};
  for (int t = 0; t < kCatalogueRows; ++t) c[t].Type = static_cast<uint8_t>(t);
  for (const FamilyDescriptor* f : Families())
    for (const TypeDescriptor& t : f->types)
      if (t.type < kCatalogueRows) c[t.type] = Row(*f, t);
  return c;
}

}  // namespace

// One catalogue per edition, each built at its first use.
std::span<const ModuleTypeEntry, kCatalogueRows> Catalogue() {
  // The edition is checked on every call, but each static is built only once, from whatever
  // Families() returns at that moment.
  if (EarlyEdition()) {
    static const auto catalogue1052 = BuildCatalogue();
    return catalogue1052;
  }
  static const auto catalogue = BuildCatalogue();
  return catalogue;
}

std::span<const FamilyDescriptor* const> Families() {
  if (EarlyEdition()) return kFamilies1052;
  return kFamilies;
}

std::span<const FamilyDescriptor* const> AllFamilies() {
  return kFamilies;
}

const FamilyDescriptor* FamilyOfTypeCode(unsigned type) {
  for (const FamilyDescriptor* f : Families())
    for (const TypeDescriptor& t : f->types)
      if (t.type == type) return f;
  return nullptr;
}

// Searches in list order and returns the first match, so the full edition's descriptor is used
// even when the early edition has its own.
const TypeDescriptor* TypeRules(unsigned type) {
  for (const FamilyDescriptor* f : AllFamilies())
    for (const TypeDescriptor& t : f->types)
      if (t.type == type) return &t;
  return nullptr;
}

const TypeDescriptor* TypeDescription(unsigned type) {
  // The match is found again inside the family, because FamilyOfTypeCode returns only the family.
  if (const FamilyDescriptor* f = FamilyOfTypeCode(type))
    for (const TypeDescriptor& t : f->types)
      if (t.type == type) return &t;
  return nullptr;
}

const Layout* FileLayout(unsigned type, unsigned version) {
  const FamilyDescriptor* f = FamilyOfTypeCode(type);
  if (!f) return nullptr;
  // The first layout in the family's order that carries the version byte wins.
  for (const Layout& l : f->layouts)
    if (l.Carries(version)) return &l;
  return nullptr;
}

const Layout* DeviceLayout(unsigned type, unsigned version) {
  const TypeDescriptor* t = TypeDescription(type);
  return t ? SlotLayout(*t, version) : nullptr;
}

bool FileVersionKnown(unsigned type, unsigned version) {
  // A 1.00 file of the central unit loads into the 2.00 image; the 1.052 edition's unit is
  // itself a 1.00 unit.
  if (type == kTypeCentral) return version == 100 || FindVersionSlot(type, version) >= 0;
  return DeviceLayout(type, version) != nullptr;
}

bool IsPanelType(unsigned type) {
  const TypeDescriptor* t = TypeDescription(type);
  // Only -1 marks a non-panel, so a maxPanels of 0 still counts as a panel.
  return t && t->maxPanels >= 0;
}

unsigned ConvertedType(unsigned type, unsigned toVersion) {
  const TypeDescriptor* t = TypeDescription(type);
  // An unknown type, a type without a successor, or a successor with no slot at toVersion all
  // leave the code unchanged.
  if (t && t->successor >= 0 && FindVersionSlot(static_cast<unsigned>(t->successor), toVersion) >= 0)
    return static_cast<unsigned>(t->successor);
  return type;
}

std::vector<uint8_t> FactoryMemory(unsigned type, unsigned version, uint8_t address) {
  const Layout* l = DeviceLayout(type, version);
  const FamilyDescriptor* f = FamilyOfTypeCode(type);
  if (!l || !f || !l->fill) return {};
  // The whole family image is zero-filled and filled, because fill writes at image offsets. Only
  // the layout's device part, offset to offset plus deviceSize, is returned.
  std::vector<uint8_t> image(f->imageSize, 0);
  l->fill(image.data(), address);
  const auto from = image.begin() + static_cast<std::ptrdiff_t>(l->offset);
  return {from, from + static_cast<std::ptrdiff_t>(l->deviceSize)};
}

}  // namespace vestrel
