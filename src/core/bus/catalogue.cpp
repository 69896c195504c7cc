/*
 * Looks up catalogue rows by type code and falls back to one shared empty row for codes past the
 * table. Read and write routines are dispatched through the version slot that a module record
 * names. ImageStore keeps one image pair per family store and per address. Addresses are masked to
 * seven bits, so any unsigned value lands in the 128 slots, while an unused store index makes at()
 * throw. Configuration::DeviceImages reaches a pair through the module record's type. Bus binds
 * its references and uses its own default events when it is given none.
 */
#include <cstring>
#include <utility>

#include "bus/bus.h"

namespace vestrel {
namespace {

// A value-initialised row: Name is "", so CatalogueRowUsed is false; both version slots are 0;
// Images.store is kNone.
constexpr ModuleTypeEntry kEmpty{};

}  // namespace

const ModuleTypeEntry& CatalogueRow(unsigned type) {
  // Codes 32 and above get kEmpty; for example, type 40 reads as an unused row.
  return type < kCatalogueRows ? Catalogue()[type] : kEmpty;
}

bool CatalogueRowUsed(unsigned type) { return CatalogueRow(type).Name[0] != '\0'; }

int FindVersionSlot(unsigned type, unsigned version) {
  const ModuleTypeEntry& row = CatalogueRow(type);
  for (int s = 0; s < 2; ++s) {
    // An empty first slot ends the search, so a second slot behind it is never looked at.
    if (row.Versions[s].Version == 0) return -1;
    if (row.Versions[s].Version == version) return s;
  }
  return -1;
}

bool RunReadRoutine(Bus& bus, ModuleEntry& entry) {
  // Versions has two entries, so a larger slot index would read past the array.
  if (entry.VersionSlot > 1) return false;
  const VersionSlotEntry& slot = CatalogueRow(entry.Type).Versions[entry.VersionSlot];
  // The short circuit calls the routine only when the slot is filled and the pointer is set.
  return slot.Version != 0 && slot.Read && slot.Read(bus, entry);
}

bool RunWriteRoutine(Bus& bus, ModuleEntry& entry) {
  if (entry.VersionSlot > 1) return false;
  const VersionSlotEntry& slot = CatalogueRow(entry.Type).Versions[entry.VersionSlot];
  return slot.Version != 0 && slot.Write && slot.Write(bus, entry);
}

ImagePair& ImageStore::Pair(const ImageSlot& slot, unsigned address) {
  // at() throws std::out_of_range for kNone (0xFF) because there are only 8 stores; address 130
  // masks to 2.
  return pairs_.at(slot.store)[address & 0x7F];
}

const ImagePair& ImageStore::Pair(const ImageSlot& slot, unsigned address) const {
  return pairs_.at(slot.store)[address & 0x7F];
}

ImagePair& ImageStore::Prepare(const ImageSlot& slot, unsigned address) {
  ImagePair& p = Pair(slot, address);
  p.current.assign(slot.size, 0);
  p.reference.assign(slot.size, 0);
  return p;
}

void ImageStore::Drop(const ImageSlot& slot, unsigned address) {
  Pair(slot, address) = ImagePair{};
}

void ImageStore::DropAll() {
  for (auto& family : pairs_)
    for (auto& p : family) p = ImagePair{};
}

void ImageStore::Move(const ImageSlot& slot, unsigned from, unsigned to) {
  // The early return is needed when both addresses mask to the same slot, because otherwise the
  // pair would be moved onto itself and then cleared.
  if ((from & 0x7F) == (to & 0x7F)) return;
  Pair(slot, to) = std::move(Pair(slot, from));
  Pair(slot, from) = ImagePair{};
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
  const ImageSlot slot = ImageSlotOf(e.Type);
  if (!slot.Used()) return nullptr;
  return &images.Pair(slot, address);
}

ImagePair* Configuration::DeviceImages(unsigned address) {
  // Reuses the const lookup so both overloads apply the same rules.
  return const_cast<ImagePair*>(std::as_const(*this).DeviceImages(address));
}

}  // namespace vestrel
