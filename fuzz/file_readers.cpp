/*
 * Checks the device file and system file readers against arbitrary bytes. CheckFileReaders turns
 * the first byte into a mode and passes the rest to CheckDeviceFile or CheckSystemFile. Each
 * builds a World, a bus over a port that never answers with a prompt that records its texts and
 * answers questions with a preset value, then opens the bytes and checks what a refusal must keep
 * or what an acceptance must leave. An accepted file is saved, reopened in a fresh World that
 * answers yes, and must open silently and save to the same bytes. Each check returns the first
 * broken rule, or an empty string.
 */
#include "file_readers.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/prompt.h"
#include "app/settings.h"
#include "bus/bus.h"
#include "bus/nodes.h"
#include "files/device_file.h"
#include "files/new_config.h"
#include "files/system_file.h"
#include "link/serial_port.h"

namespace vestrel::fuzz {

namespace {

// The type, firmware version and extension panel count a check declares for its device.
struct Kind {
  uint8_t type, version, panels;
};
// Each type and version with panels appears once per panel count tried; the static_assert ties the
// table's length to kDeviceKinds, so the index taken from the mode byte always lands in it.
constexpr Kind kKinds[] = {
    {0, 200, 0}, {1, 100, 0}, {1, 101, 0}, {2, 100, 0}, {2, 100, 2}, {2, 104, 1}, {2, 104, 3},
    {3, 100, 0}, {3, 101, 0}, {4, 100, 0}, {5, 200, 0}, {5, 200, 5}, {20, 100, 0}, {21, 100, 0},
    {22, 100, 0},
};
static_assert(std::size(kKinds) == kDeviceKinds);
// The index of {3, 101, 0} in kKinds; it must move with the table.
constexpr int kRelayModule101 = 8;

// Every device check puts its device at this one address.
constexpr uint8_t kAddress = 9;

using NoPort = NoSerialPort;

class AnsweringPrompt : public Prompt {
 public:
  void Message(const std::string&, const std::string& text, PromptIcon) override { texts.push_back(text); }
  bool Question(const std::string&, const std::string& text, PromptIcon) override {
    texts.push_back(text);
    return yes;
  }
  bool yes = true;
  std::vector<std::string> texts;
};

struct World {
  // The bus is declared after the members it is given, so port, prompt, progress and settings are
  // constructed before it; reordering the members would hand it unconstructed objects.
  explicit World(bool yes) : bus(port, prompt, progress, settings) { prompt.yes = yes; }
  NoPort port;
  AnsweringPrompt prompt;
  CountingProgress progress;
  SystemSettings settings;
  Bus bus;

  void Declare(const Kind& k) {
    ModuleEntry& e = bus.Module(kAddress);
    // Starts from an empty record so nothing from an earlier declaration stays. A version not
    // found in the catalogue gives a negative slot, clamped to 0.
    e = ModuleEntry{};
    e.Type = k.type;
    e.Address = kAddress;
    e.Version = k.version;
    e.VersionSlot = static_cast<uint8_t>(std::max(FindVersionSlot(k.type, k.version), 0));
    e.PanelCount = k.panels;
    CopyCatalogueName(e);
  }
  // The device's current and reference copies; empty when it has none.
  std::vector<uint8_t> Current(unsigned a) {
    // Type 0 keeps its copies in bus.central; other types keep them in the device images. The
    // copies are returned by value, so a later comparison sets a snapshot from before an open
    // against the state after it.
    if (bus.Module(a).Type == 0) return bus.central.current;
    const ImagePair* p = bus.DeviceImages(a);
    return p ? p->current : std::vector<uint8_t>{};
  }
  std::vector<uint8_t> Reference(unsigned a) {
    if (bus.Module(a).Type == 0) return bus.central.reference;
    const ImagePair* p = bus.DeviceImages(a);
    return p ? p->reference : std::vector<uint8_t>{};
  }
  std::string FirstText() const { return prompt.texts.empty() ? "" : prompt.texts.front(); }
};

std::size_t ImageSizeOf(uint8_t type) {
  return type == 0 ? CentralStore::kSize : ImageSlotOf(type).size;
}

}  // namespace

std::string CheckDeviceFile(const uint8_t* data, std::size_t size, const DeviceOpen& how) {
  // A kind outside the table gives nothing to check and passes.
  if (how.kind < 0 || how.kind >= kDeviceKinds) return "";
  const Kind k = kKinds[how.kind];
  const std::vector<uint8_t> file(data, data + size);
  World w(how.answerYes);
  w.Declare(k);
  // A new configuration is made with the prompt forced to yes so the device has copies to protect,
  // then the chosen answer is restored for the open alone.
  if (how.loadedBefore) {
    w.prompt.yes = true;
    if (!files::NewConfiguration(w.bus, kAddress)) return "a new configuration was refused";
    w.prompt.yes = how.answerYes;
  }
  const uint8_t loadedBefore = w.bus.Module(kAddress).ConfigLoaded;
  const std::vector<uint8_t> current = w.Current(kAddress), reference = w.Reference(kAddress);
  // Texts from the new configuration are cleared, so only the open's own messages count when a
  // refusal must say something.
  w.prompt.texts.clear();

  const Result opened = files::OpenDeviceFileBytes(w.bus, kAddress, file);
  const ModuleEntry& e = w.bus.Module(kAddress);
  if (e.Type != k.type || e.Version != k.version || e.Address != kAddress || e.PanelCount != k.panels)
    return "opening a device file changed the device's record";
  if (loadedBefore && w.Reference(kAddress) != reference)
    return "opening a device file changed the reference copy";
  // A refusal must explain itself by a prompt text or a notice, and must keep the loaded flag and
  // the current copy as they were.
  if (!opened) {
    if (w.prompt.texts.empty() && opened.notices.empty()) return "a device file was refused without a word";
    if (e.ConfigLoaded != loadedBefore) return "a refused device file changed whether the device is read";
    if (loadedBefore && w.Current(kAddress) != current)
      return "a refused device file changed the configuration";
    return "";
  }
  // An accepted file must leave the device read, with an image of its type's full size.
  if (e.ConfigLoaded != 1) return "an accepted device file left the device not read";
  if (w.Current(kAddress).size() != ImageSizeOf(k.type)) return "an accepted device file left no image";

  const std::vector<uint8_t> saved = files::DeviceFileContent(w.bus, kAddress);
  if (saved.empty()) return "an accepted device file cannot be saved";
  // The fresh world declares the same kind but answers yes and holds no configuration, so any
  // question it asks is a fault of the saved file.
  World again(true);
  again.Declare(k);
  if (const Result reopened = files::OpenDeviceFileBytes(again.bus, kAddress, saved); !reopened)
    return "a saved device file is refused: " +
           (reopened.notices.empty() ? again.FirstText() : reopened.notices.front().Text());
  if (!again.prompt.texts.empty()) return "a saved device file asks: " + again.FirstText();
  if (files::DeviceFileContent(again.bus, kAddress) != saved)
    return "a saved device file, opened and saved again, differs";
  return "";
}

std::string CheckSystemFile(const uint8_t* data, std::size_t size, bool answerYes) {
  const std::vector<uint8_t> file(data, data + size);
  World w(answerYes);
  // A system is known, so opening asks before replacing it.
  w.Declare(kKinds[kRelayModule101]);
  w.prompt.yes = true;
  if (!files::NewConfiguration(w.bus, kAddress)) return "a new configuration was refused";
  w.prompt.yes = answerYes;
  w.bus.deviceCount = 1;
  // A copy of the module table, compared byte for byte if the file is refused.
  const auto tableBefore = w.bus.modules;

  const files::OpenedSystem opened = files::OpenSystemFileBytes(w.bus, file);
  if (!opened.loaded) {
    if (std::memcmp(tableBefore.data(), w.bus.modules.data(), files::kModuleTableSize) != 0 ||
        w.bus.deviceCount != 1)
      return "a refused system file changed the system";
    return "";
  }
  unsigned loaded = 0;
  // Every address is checked: a record with address 0 must be all zero bytes, and a used record
  // must sit at its own address with a known type, a known version and a terminated name.
  for (unsigned a = 0; a < kAddresses; ++a) {
    const ModuleEntry& e = w.bus.Module(a);
    if (e.Address == 0) {
      const auto* raw = reinterpret_cast<const uint8_t*>(&e);
      if (std::any_of(raw, raw + sizeof e, [](uint8_t b) { return b != 0; }))
        return "a record without a device kept its content";
      continue;
    }
    if (e.Address != a) return "a record stayed at another address";
    if (!CatalogueRowUsed(e.Type)) return "a record of an unknown type stayed";
    if (FindVersionSlot(e.Type, e.Version) != e.VersionSlot) return "a record of an unknown version stayed";
    if (std::find(std::begin(e.Name), std::end(e.Name), '\0') == std::end(e.Name))
      return "a name without its terminating zero stayed";
    // The limits match the largest panel counts in kKinds: three for type 2 and five for type 5.
    if ((e.Type == 2 && e.PanelCount > 3) || (e.Type == 5 && e.PanelCount > 5))
      return "an impossible panel count stayed";
    // A loaded flag must be 0 or 1 and the busy flag 0, whatever the file held.
    if (e.ConfigLoaded > 1 || e.Busy != 0) return "a record's flags stayed as the file had them";
    if (e.ConfigLoaded) {
      ++loaded;
      if (w.Current(a).size() != ImageSizeOf(e.Type)) return "a loaded device has no image";
    }
  }
  // The device counter must equal the number of loaded records counted above.
  if (w.bus.deviceCount != loaded) return "the device counter differs from the loaded devices";

  const std::vector<uint8_t> saved = files::SystemFileContent(w.bus);
  // Opened without a declared device, so the saved file alone has to rebuild the table.
  World again(true);
  const files::OpenedSystem reopened = files::OpenSystemFileBytes(again.bus, saved);
  if (!reopened.loaded) return "a saved system file is refused";
  if (!reopened.notices.empty()) return "a saved system file reports: " + reopened.notices.front().Text();
  if (!again.prompt.texts.empty()) return "a saved system file asks: " + again.FirstText();
  if (std::memcmp(again.bus.modules.data(), w.bus.modules.data(), files::kModuleTableSize) != 0)
    return "a saved system file reopens with another table";
  if (files::SystemFileContent(again.bus) != saved)
    return "a saved system file, opened and saved again, differs";
  return "";
}

std::string CheckFileReaders(const uint8_t* data, std::size_t size) {
  // An empty input has no mode byte and passes.
  if (size == 0) return "";
  const uint8_t how = data[0];
  // With the top bit set the rest is a system file, bit 0 giving the answer; for example 0x81
  // opens a system file and answers yes.
  if (how & 0x80) return CheckSystemFile(data + 1, size - 1, how & 1);
  DeviceOpen open;
  // Otherwise bit 0 is the answer, bit 1 asks for a configuration before the open, and bits 2 to 6
  // choose the kind modulo 15: 0x0E gives kind 3 ({2, 100, 0}), loaded before, answering no.
  open.kind = (how >> 2) % kDeviceKinds;
  open.answerYes = how & 1;
  open.loadedBefore = how & 2;
  return CheckDeviceFile(data + 1, size - 1, open);
}

}  // namespace vestrel::fuzz
