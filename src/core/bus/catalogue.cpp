#include <cstring>

#include "bus/bus.h"
#include "bus/routines.h"

namespace vestrel {
namespace {

constexpr ModuleTypeEntry kEmpty{};

ModuleTypeEntry Row(uint8_t type, const char* name, uint8_t loops, uint8_t relays,
                    uint32_t indicators, uint8_t treeIcon, uint8_t listIcon,
                    VersionSlotEntry slot0, VersionSlotEntry slot1 = {}) {
  ModuleTypeEntry r;
  r.Type = type;
  r.Name = name;
  r.LoopCount = loops;
  r.RelayCount = relays;
  r.IndicatorCount = indicators;
  r.TreeIcon = treeIcon;
  r.ListIcon = listIcon;
  r.Versions[0] = slot0;
  r.Versions[1] = slot1;
  return r;
}

std::array<ModuleTypeEntry, kCatalogueRows> BuildCatalogue() {
  std::array<ModuleTypeEntry, kCatalogueRows> c{};
  for (int t = 0; t < kCatalogueRows; ++t) c[t].Type = static_cast<uint8_t>(t);
  c[0] = Row(0, "Ралеф-УЛМА", 3, 0, 0, 1, 1, {200, ReadCentralUnit, WriteCentralUnit});
  c[1] = Row(1, "Ралеф-ВЕЛА", 20, 5, 0, 2, 18, {100, ReadVela100, WriteVela100},
             {101, ReadVela101, WriteVela101});
  c[2] = Row(2, "Ралеф-ГИРА", 0, 0, 252, 3, 24, {100, ReadGira100, WriteGira100},
             {104, ReadGira104, WriteGira104});
  c[3] = Row(3, "Ралеф-ДЕНА", 0, 6, 0, 11, 19, {100, ReadDena100, WriteDena100},
             {101, ReadDena101, WriteDena101});
  c[4] = Row(4, "Ралеф-KIMA", 132, 1, 0, 72, 28, {100, ReadKima100, WriteKima100});
  c[5] = Row(5, "Ралеф-СИРА", 12, 0, 304, 3, 24, {200, ReadGira200, WriteGira200});
  c[20] = Row(20, "Ралеф-ТАРВВ", 40, 3, 0, 45, 27, {100, ReadRFan, WriteRFan});
  c[21] = Row(21, "Ралеф-ТАРВН", 60, 3, 0, 46, 34, {100, ReadRPump, WriteRPump});
  c[22] = Row(22, "Ралеф-ТАРВЗ", 40, 3, 0, 47, 31, {100, ReadRValve, WriteRValve});
  return c;
}

const std::array<ModuleTypeEntry, kCatalogueRows>& Catalogue() {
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
  switch (type) {
    case 1: return Family::Vela;
    case 2: case 5: return Family::Gira;
    case 3: return Family::Dena;
    case 4: return Family::Kima;
    case 20: return Family::RFan;
    case 21: return Family::RPump;
    case 22: return Family::RValve;
    default: return Family::None;
  }
}

std::size_t FamilyImageSize(Family f) {
  switch (f) {
    case Family::Vela: return 434;
    case Family::Gira: return 2642;
    case Family::Dena: return 30;
    case Family::Kima: return 785;
    case Family::RFan: return 214;
    case Family::RPump: return 126;
    case Family::RValve: return 86;
    default: return 0;
  }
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

ImagePair* Bus::DeviceImages(unsigned address) {
  const ModuleEntry& e = Module(address);
  if (e.Address == 0) return nullptr;
  Family f = FamilyOfType(e.Type);
  if (f == Family::None) return nullptr;
  return &images.Pair(f, address);
}

}  // namespace vestrel
