#include "compare/sources.h"

#include <algorithm>
#include <memory>

#include "bus/nodes.h"
#include "central/image100.h"
#include "bus/read_write.h"
#include "devices/family.h"
#include "files/file_tools.h"
#include "files/system_file.h"

namespace vestrel::compare {
namespace {

// A bus of its own for loading a file: no port, and the questions of loading into an empty
// configuration answered Yes (there is nothing of the person's to replace); messages go on.
class LoadingPrompt : public Prompt {
 public:
  explicit LoadingPrompt(Prompt& inner) : inner_(inner) {}
  void Message(const std::string& c, const std::string& t, PromptIcon i) override { inner_.Message(c, t, i); }
  bool Question(const std::string&, const std::string&, PromptIcon) override { return true; }

 private:
  Prompt& inner_;
};

struct FileBus {
  FileBus(Prompt& inner, SystemSettings& settings)
      : prompt(inner), bus(std::make_unique<Bus>(port, prompt, progress, settings)) {}
  NoSerialPort port;
  LoadingPrompt prompt;
  CountingProgress progress;
  std::unique_ptr<Bus> bus;  // its images are large
};

}  // namespace

std::optional<Snapshot> SnapshotOf(Bus& bus, uint8_t address, bool reference) {
  const ModuleEntry& e = bus.Module(address);
  if (e.Address == 0 || !e.ConfigLoaded) return std::nullopt;
  Snapshot s;
  s.address = address;
  s.type = e.Type;
  s.version = e.Version;
  s.panelCount = e.PanelCount;
  s.caption = DeviceCaption(e);
  s.memory = files::DeviceMemory(bus, address);
  if (s.memory.empty()) return std::nullopt;
  if (reference) {
    // The same span of the reference copy.
    const std::vector<uint8_t>* copy = &bus.central.reference;
    std::size_t offset = 0;
    if (e.Type != kTypeCentral) {
      const ImagePair* p = bus.DeviceImages(address);
      const Layout* layout = FileLayout(e.Type, e.Version);
      if (!p || !layout) return std::nullopt;
      copy = &p->reference;
      offset = layout->offset;
    }
    if (offset + s.memory.size() > copy->size()) return std::nullopt;
    std::copy_n(copy->begin() + static_cast<std::ptrdiff_t>(offset), s.memory.size(), s.memory.begin());
  }
  return s;
}

std::optional<Snapshot> SnapshotToWrite(Bus& bus, uint8_t address) {
  const ModuleEntry& e = bus.Module(address);
  if (e.Address == 0 || !e.ConfigLoaded) return std::nullopt;
  const ModuleTypeEntry& row = CatalogueRow(e.Type);
  const WritePreparation prepare = e.VersionSlot <= 1 ? row.Versions[e.VersionSlot].Prepare : nullptr;
  if (!prepare) return SnapshotOf(bus, address);
  // A bus of its own that holds a copy of the device's record and images.
  FileBus f(bus.prompt, bus.settings);
  Bus& copy = *f.bus;
  copy.Module(address) = e;
  if (e.Type == kTypeCentral) {
    copy.central = bus.central;
  } else if (const ImagePair* p = bus.DeviceImages(address)) {
    copy.images.Pair(FamilyOfType(e.Type), address) = *p;
  }
  prepare(copy, copy.Module(address));
  std::optional<Snapshot> s = SnapshotOf(copy, address);
  if (s) s->caption = DeviceCaption(e);
  return s;
}

bool ChangesOnlyWrite(const Bus& bus, uint8_t address) {
  return bus.settings.WriteChangesOnly && !bus.fullWrite[address & 0x7F];
}

std::vector<Snapshot> SystemSnapshots(Bus& bus) {
  std::vector<Snapshot> out;
  for (unsigned a = 1; a < kAddresses; ++a)
    if (auto s = SnapshotOf(bus, static_cast<uint8_t>(a))) out.push_back(std::move(*s));
  return out;
}

std::optional<Snapshot> DeviceFileSnapshot(const std::vector<uint8_t>& bytes, Prompt& prompt,
                                           SystemSettings& settings) {
  FileBus f(prompt, settings);
  const uint8_t address = !bytes.empty() && bytes[0] == 0 ? 127 : 1;
  if (!files::LoadDeviceFileAlone(*f.bus, address, bytes)) return std::nullopt;
  std::optional<Snapshot> s = SnapshotOf(*f.bus, address);
  if (!s) return s;
  s->address = 0;
  s->caption = TypeDescription(s->type) ? TypeDescription(s->type)->name : "";
  // The version the file carries, where loading converted it.
  if (s->type == kTypeCentral) {
    // The central unit's file says its firmware itself, and a 1.00 file holds the unit's memory
    // as the unit keeps it, whichever edition loaded it.
    s->version = bytes[1];
    if (bytes[1] == 100 && bytes.size() >= 2 + central::kImage100Size)
      s->memory.assign(bytes.begin() + 2, bytes.begin() + 2 + static_cast<std::ptrdiff_t>(central::kImage100Size));
    return s;
  }
  const Layout* layout = DeviceLayout(bytes[0], bytes[1]);
  const unsigned own = layout ? layout->versions.front() : bytes[1];
  if (own != s->version) s->version = own;
  return s;
}

std::optional<std::vector<Snapshot>> SystemFileSnapshots(const std::vector<uint8_t>& bytes, Prompt& prompt,
                                                         SystemSettings& settings) {
  FileBus f(prompt, settings);
  if (!files::OpenSystemFileBytes(*f.bus, bytes)) return std::nullopt;
  return SystemSnapshots(*f.bus);
}

std::optional<Snapshot> ReadDeviceSnapshot(Bus& bus, uint8_t address) { return ScratchRead(bus, address, bus.prompt); }

std::optional<Snapshot> ScratchRead(Bus& bus, uint8_t address, Prompt& prompt, const MemorySpans* only,
                                    const bool* keepFailed) {
  const ModuleEntry& e = bus.Module(address);
  const ImagePair* images = e.Type != kTypeCentral && e.Address != 0 ? bus.DeviceImages(address) : nullptr;
  return ScratchRead(bus, ScratchSeed{address, e, &bus.central, images}, prompt, only, keepFailed);
}

std::optional<Snapshot> ScratchRead(Bus& bus, const ScratchSeed& seed, Prompt& prompt, const MemorySpans* only,
                                    const bool* keepFailed) {
  const ModuleEntry& e = seed.entry;
  if (e.Address == 0) return std::nullopt;
  const uint8_t address = seed.address;
  auto scratch = std::make_unique<Bus>(bus.link.port(), prompt, bus.progress, bus.settings);
  scratch->link.observer = bus.link.observer.load();
  ModuleEntry& copy = scratch->Module(address);
  copy = e;
  copy.ConfigLoaded = 0;
  copy.Busy = 0;
  if (only) {
    // What is not asked for stays as written.
    if (e.Type == kTypeCentral) {
      if (seed.central) scratch->central = *seed.central;
    } else if (seed.images) {
      scratch->images.Pair(FamilyOfType(e.Type), address) = *seed.images;
    }
    scratch->readOnly = only;
  }
  // Otherwise the read routine prepares the images it fills in the scratch bus.
  const bool ok = RunRead(*scratch, address);
  if (!ok && !(keepFailed && *keepFailed)) return std::nullopt;
  // A read whose check value failed keeps the bytes it read.
  copy.ConfigLoaded = 1;
  std::optional<Snapshot> s = SnapshotOf(*scratch, address);
  if (s) s->caption = DeviceCaption(e);
  return s;
}

}  // namespace vestrel::compare
