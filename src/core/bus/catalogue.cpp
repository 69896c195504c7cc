#include <cstring>
#include <utility>

#include "app/edition.h"
#include "bus/bus.h"
#include "devices/family.h"

namespace vestrel {
namespace {

constexpr ModuleTypeEntry kEmpty{};

ModuleTypeEntry Row(const TypeDescriptor& t) {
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
  return r;
}

// A row for every type of every family; the other codes keep their empty rows.
std::array<ModuleTypeEntry, kCatalogueRows> BuildCatalogue() {
  std::array<ModuleTypeEntry, kCatalogueRows> c{};
  for (int t = 0; t < kCatalogueRows; ++t) c[t].Type = static_cast<uint8_t>(t);
  for (const FamilyDescriptor* f : Families())
    for (const TypeDescriptor& t : f->types)
      if (t.type < kCatalogueRows) c[t.type] = Row(t);
  return c;
}

// One catalogue per edition, each built at its first use.
const std::array<ModuleTypeEntry, kCatalogueRows>& Catalogue() {
  if (EarlyEdition()) {
    static const auto catalogue1052 = BuildCatalogue();
    return catalogue1052;
  }
  static const auto catalogue = BuildCatalogue();
  return catalogue;
}

}  // namespace

const ModuleTypeEntry& CatalogueRow(unsigned type) {
  return type < kCatalogueRows ? Catalogue()[type] : kEmpty;
}

bool CatalogueRowUsed(unsigned type) { return CatalogueRow(type).Name[0] != '\0'; }

int FindVersionSlot(unsigned type, unsigned version) {
  const ModuleTypeEntry& row = CatalogueRow(type);
  for (int s = 0; s < 2; ++s) {
    if (row.Versions[s].Version == 0) return -1;
    if (row.Versions[s].Version == version) return s;
  }
  return -1;
}

bool RunReadRoutine(Bus& bus, ModuleEntry& entry) {
  if (entry.VersionSlot > 1) return false;
  const VersionSlotEntry& slot = CatalogueRow(entry.Type).Versions[entry.VersionSlot];
  return slot.Version != 0 && slot.Read && slot.Read(bus, entry);
}

bool RunWriteRoutine(Bus& bus, ModuleEntry& entry) {
  if (entry.VersionSlot > 1) return false;
  const VersionSlotEntry& slot = CatalogueRow(entry.Type).Versions[entry.VersionSlot];
  return slot.Version != 0 && slot.Write && slot.Write(bus, entry);
}

Family FamilyOfType(unsigned type) {
  const FamilyDescriptor* f = FamilyOfTypeCode(type);
  return f ? f->family : Family::None;
}

std::size_t FamilyImageSize(Family family) {
  const FamilyDescriptor* f = FamilyDescription(family);
  return f ? f->imageSize : 0;
}

ImagePair& ImageStore::Pair(Family f, unsigned address) {
  return pairs_[static_cast<std::size_t>(f)][address & 0x7F];
}

const ImagePair& ImageStore::Pair(Family f, unsigned address) const {
  return pairs_[static_cast<std::size_t>(f)][address & 0x7F];
}

ImagePair& ImageStore::Prepare(Family f, unsigned address) {
  ImagePair& p = Pair(f, address);
  const std::size_t size = FamilyImageSize(f);
  p.current.assign(size, 0);
  p.reference.assign(size, 0);
  return p;
}

void ImageStore::Drop(Family f, unsigned address) { Pair(f, address) = ImagePair{}; }

void ImageStore::DropAll() {
  for (auto& family : pairs_)
    for (auto& p : family) p = ImagePair{};
}

void ImageStore::Move(Family f, unsigned from, unsigned to) {
  if ((from & 0x7F) == (to & 0x7F)) return;
  Pair(f, to) = std::move(Pair(f, from));
  Pair(f, from) = ImagePair{};
}

Bus::Bus(SerialPort& port, Prompt& prompt_, Progress& progress_, SystemSettings& settings_,
         BusEvents* events_)
    : settings(settings_),
      prompt(prompt_),
      progress(progress_),
      events(events_ ? *events_ : defaultEvents_),
      link(port, prompt_, settings_) {}

const ImagePair* Configuration::DeviceImages(unsigned address) const {
  const ModuleEntry& e = Module(address);
  if (e.Address == 0) return nullptr;
  Family f = FamilyOfType(e.Type);
  if (f == Family::None) return nullptr;
  return &images.Pair(f, address);
}

ImagePair* Configuration::DeviceImages(unsigned address) {
  return const_cast<ImagePair*>(std::as_const(*this).DeviceImages(address));
}

}  // namespace vestrel
