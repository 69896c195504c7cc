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

// The questions of loading into an empty configuration answered Yes; opening a file tells the
// rest in its result.
class ConsentingPrompt : public Prompt {
 public:
  void Message(const std::string&, const std::string&, PromptIcon) override {}
  bool Question(const std::string&, const std::string&, PromptIcon) override { return true; }
};

// A configuration of its own to open a file into: no port, no link and no tree.
struct FileOpening {
  files::OpenTarget Target() { return files::OpenTarget(*config, prompt, events); }
  ConsentingPrompt prompt;
  BusEvents events;
  // Its images are large.
  std::unique_ptr<Configuration> config = std::make_unique<Configuration>();
};

}  // namespace

std::optional<Snapshot> SnapshotOf(const Configuration& config, uint8_t address, bool reference) {
  const ModuleEntry& e = config.Module(address);
  if (e.Address == 0 || !e.ConfigLoaded) return std::nullopt;
  Snapshot s;
  s.address = address;
  s.type = e.Type;
  s.version = e.Version;
  s.panelCount = e.PanelCount;
  s.caption = DeviceCaption(e);
  s.memory = files::DeviceMemory(config, address);
  if (s.memory.empty()) return std::nullopt;
  if (reference) {
    // The same span of the reference copy.
    const std::vector<uint8_t>* copy = &config.central.reference;
    std::size_t offset = 0;
    if (e.Type != kTypeCentral) {
      const ImagePair* p = config.DeviceImages(address);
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
  // A copy of the device's record and images, prepared as the write would prepare it.
  LoadingPrompt prompt(bus.prompt);
  DeviceWork work(bus, DeviceSeed{address, e, &bus.central, bus.DeviceImages(address)}, prompt);
  Bus& copy = work.bus();
  prepare(copy, copy.Module(address));
  std::optional<Snapshot> s = SnapshotOf(copy, address);
  if (s) s->caption = DeviceCaption(e);
  return s;
}

bool ChangesOnlyWrite(const Bus& bus, uint8_t address) {
  return bus.settings.WriteChangesOnly && !bus.fullWrite[address & 0x7F];
}

std::vector<Snapshot> SystemSnapshots(const Configuration& config) {
  std::vector<Snapshot> out;
  for (unsigned a = 1; a < kAddresses; ++a)
    if (auto s = SnapshotOf(config, static_cast<uint8_t>(a))) out.push_back(std::move(*s));
  return out;
}

std::optional<Snapshot> DeviceFileSnapshot(const std::vector<uint8_t>& bytes, Result& outcome) {
  FileOpening f;
  const uint8_t address = !bytes.empty() && bytes[0] == 0 ? 127 : 1;
  outcome = files::LoadDeviceFileAlone(f.Target(), address, bytes);
  if (!outcome) return std::nullopt;
  std::optional<Snapshot> s = SnapshotOf(*f.config, address);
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

std::optional<std::vector<Snapshot>> SystemFileSnapshots(const std::vector<uint8_t>& bytes,
                                                         Result& outcome) {
  FileOpening f;
  files::OpenedSystem opened = files::OpenSystemFileBytes(f.Target(), bytes);
  const bool loaded = opened.loaded;
  outcome = std::move(opened);
  if (!loaded) return std::nullopt;
  return SystemSnapshots(*f.config);
}

std::optional<Snapshot> ReadDeviceSnapshot(Bus& bus, uint8_t address) { return ScratchRead(bus, address, bus.prompt); }

std::optional<Snapshot> ScratchRead(Bus& bus, uint8_t address, Prompt& prompt, const MemorySpans* only,
                                    const bool* keepFailed) {
  const ModuleEntry& e = bus.Module(address);
  const ImagePair* images = e.Type != kTypeCentral && e.Address != 0 ? bus.DeviceImages(address) : nullptr;
  return ScratchRead(bus, DeviceSeed{address, e, &bus.central, images}, prompt, only, keepFailed);
}

std::optional<Snapshot> ScratchRead(Bus& bus, const DeviceSeed& seed, Prompt& prompt, const MemorySpans* only,
                                    const bool* keepFailed) {
  const ModuleEntry& e = seed.entry;
  if (e.Address == 0) return std::nullopt;
  const uint8_t address = seed.address;
  // With `only`, what is not asked for stays as written; otherwise the read routine prepares
  // the images it fills.
  DeviceSeed start{address, e, only ? seed.central : nullptr, only ? seed.images : nullptr};
  DeviceWork work(bus, start, prompt);
  Bus& scratch = work.bus();
  ModuleEntry& copy = scratch.Module(address);
  copy.ConfigLoaded = 0;
  copy.Busy = 0;
  scratch.readOnly = only;
  const Result read = RunRead(scratch, address);
  ShowNotices(scratch.prompt, read);  // the port's message, where the read told it
  const bool ok = read.Ok();
  if (!ok && !(keepFailed && *keepFailed)) return std::nullopt;
  // A read whose check value failed keeps the bytes it read.
  copy.ConfigLoaded = 1;
  std::optional<Snapshot> s = SnapshotOf(scratch, address);
  if (s) s->caption = DeviceCaption(e);
  return s;
}

}  // namespace vestrel::compare
