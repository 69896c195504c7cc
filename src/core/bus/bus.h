// The data model of the configurator: the device catalogue, the module table, the configuration
// images per address and family (a `Configuration`, a plain value), and the `Bus`: a session of
// settings, link, prompt, progress and tree events over a configuration of its own, which is
// what the main window owns and what transfers run on.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/prompt.h"
#include "app/settings.h"
#include "bus/command_states.h"
#include "link/link.h"

namespace vestrel {

class Bus;

// Packed record of the module table, 26 bytes; the system file stores it byte for byte.
#pragma pack(push, 1)
struct ModuleEntry {
  uint8_t Type = 0;
  uint8_t Address = 0;  // 0: no device at this address
  uint8_t VersionSlot = 0;
  uint8_t Version = 0;
  char Name[17] = {};
  uint8_t ConfigLoaded = 0;
  uint8_t Busy = 0;
  uint8_t Reserved[2] = {};
  uint8_t PanelCount = 0;
};
#pragma pack(pop)
static_assert(sizeof(ModuleEntry) == 26, "the module table record is 26 bytes");

// A read or write routine of one firmware version; the port is open when it is called.
using DeviceRoutine = bool (*)(Bus& bus, ModuleEntry& entry);
// What a write routine does to the current image before it sends it (the device's own address,
// check values, the central unit's compaction), so that what it sends can be known beforehand.
using WritePreparation = void (*)(Bus& bus, const ModuleEntry& entry);

// Where a device family keeps its images in a configuration: a store of its own and the size of
// its image. Each family's descriptor names its store (devices/family.h); the central unit keeps
// its buffers apart (CentralStore) and has none.
struct ImageSlot {
  static constexpr unsigned kNone = 0xFF;
  unsigned store = kNone;
  std::size_t size = 0;
  bool Used() const { return store != kNone; }
};
inline constexpr unsigned kImageStores = 8;

struct VersionSlotEntry {
  uint8_t Version = 0;  // 0: empty slot
  DeviceRoutine Read = nullptr;
  DeviceRoutine Write = nullptr;
  WritePreparation Prepare = nullptr;  // none: the image goes as it stands
};

// The group nodes of a device type, in the order they are created.
struct GroupNodeRow {
  int code = 0;
  int icon = 0;
  const char* caption = "";  // a catalogue key
  uint8_t onlyVersion = 0;   // 0: every version; else only a device of this firmware
};

// How many indicators a panel with `panelCount` extension panels shows in its caption.
struct PanelIndicatorRule {
  int first = 0;  // the panels without extension
  int each = 0;   // each extension panel
};

struct ModuleTypeEntry {
  uint8_t Type = 0;
  const char* Name = "";  // empty: unused row
  uint8_t LoopCount = 0;
  uint8_t RelayCount = 0;
  uint32_t IndicatorCount = 0;
  uint8_t TreeIcon = 0;
  uint8_t ListIcon = 0;
  VersionSlotEntry Versions[2];
  ImageSlot Images;  // the family's store and image size
  // Panels: the most extension panels a record may name (-1: not a panel) and the caption's
  // indicator count; a panel's tree gets a node per panel before its other group nodes.
  int MaxPanels = -1;
  PanelIndicatorRule PanelIndicators;
  std::span<const GroupNodeRow> Groups;
};

inline constexpr int kCatalogueRows = 32;
inline constexpr int kAddresses = 128;

// The catalogue of the edition that runs: a row for every type code below kCatalogueRows, those
// of the family descriptors' types filled from them (devices/families.cpp builds it), the
// others empty.
std::span<const ModuleTypeEntry, kCatalogueRows> Catalogue();

// Catalogue row of a type code, built from the family descriptors; codes beyond the table
// give an empty row.
const ModuleTypeEntry& CatalogueRow(unsigned type);
bool CatalogueRowUsed(unsigned type);
// Index of the first slot of `type` whose version equals `version`, or -1. A slot with
// version 0 ends the search.
int FindVersionSlot(unsigned type, unsigned version);
// Calls the slot's routine; an empty slot or a routine that is not there returns false.
bool RunReadRoutine(Bus& bus, ModuleEntry& entry);
bool RunWriteRoutine(Bus& bus, ModuleEntry& entry);

// Where the family of a type code keeps its images (its catalogue row's); none for the central
// unit and for a code no family has.
inline ImageSlot ImageSlotOf(unsigned type) {
  return CatalogueRow(type).Images;
}

struct ImagePair {
  std::vector<uint8_t> current;
  std::vector<uint8_t> reference;
  bool Exists() const { return !current.empty(); }
};

// The images of every family, 128 pairs of buffers per store. A slot that is not used
// (the central unit's) has no pairs: asking for one throws std::out_of_range.
class ImageStore {
 public:
  ImagePair& Pair(const ImageSlot& slot, unsigned address);
  const ImagePair& Pair(const ImageSlot& slot, unsigned address) const;
  // Creates both buffers at the slot's size, or zero-fills them when they exist.
  ImagePair& Prepare(const ImageSlot& slot, unsigned address);
  void Drop(const ImageSlot& slot, unsigned address);
  void DropAll();
  // Moves the pair from one address to another and clears it at the old one.
  void Move(const ImageSlot& slot, unsigned from, unsigned to);

 private:
  std::array<std::array<ImagePair, kAddresses>, kImageStores> pairs_;
};

// The central unit's fixed buffers: it is at most one per configuration.
struct CentralStore {
  static constexpr std::size_t kSize = 65536;
  static constexpr std::size_t kLoad100Size = 49096;
  std::vector<uint8_t> current = std::vector<uint8_t>(kSize);
  std::vector<uint8_t> reference = std::vector<uint8_t>(kSize);
  std::vector<uint8_t> editing = std::vector<uint8_t>(kSize);
  // The 1.00 memory the configuration came from (a file, or a 1.00 unit: the 1.052 edition),
  // which keeps what the 2.00 image has no place for, and the 1.00 memory as last read from or
  // written to a 1.00 unit.
  std::vector<uint8_t> load100 = std::vector<uint8_t>(kLoad100Size);
  std::vector<uint8_t> reference100 = std::vector<uint8_t>(kLoad100Size);
};

// What a bus operation does to the windows. The GUI carries it out on its own thread; the
// core and the CLI are content with the defaults.
class BusEvents {
 public:
  virtual ~BusEvents() = default;
  // The search entered a device, or one was declared by hand; the tree gets a top-level node
  // with DeviceCaption(entry), the row's TreeIcon and the address as state index, and
  // DeviceNodes remembers it.
  virtual void DeviceFound(const ModuleEntry& entry) {}
  // A new search starts: the tree (and with it every DeviceNodes entry) and the element lists
  // are cleared and the right-hand side is drawn for no selection.
  virtual void ClearTree() {}
  // A device answered from its new address: the node and its children take the new address as
  // state index, the node the new caption, and the DeviceNodes entry moves.
  virtual void DeviceMoved(uint8_t oldAddress, uint8_t newAddress, const std::string& caption) {}
  // A device was removed: its node goes with its children and its DeviceNodes entry is cleared.
  virtual void DeviceRemoved(uint8_t address) {}
  // The command states must be shown on the tool bar and menus (SetUprElements).
  virtual void ApplyCommandStates(const UprElementFlags& flags) {}
  // A read starts: the element list is emptied and the device node loses its children.
  virtual void ClearDeviceChildren(uint8_t address) {}
  // A read or file load finished: the device node gets its group nodes.
  virtual void AddGroupNodes(const ModuleEntry& entry) {}
  // The write command becomes available.
  virtual void EnableWrite() {}
  // The element list must be drawn again.
  virtual void RedrawList() {}
};

// Stretches of a device's memory in the terms its transfers use (a byte's index, a block's
// memory address): first and count.
struct MemorySpans {
  std::vector<std::pair<unsigned, unsigned>> spans;
  void Add(unsigned first, unsigned count) {
    if (!spans.empty() && spans.back().first + spans.back().second == first)
      spans.back().second += count;
    else
      spans.push_back({first, count});
  }
  bool Touches(unsigned first, unsigned count) const {
    for (const auto& [from, n] : spans)
      if (first < from + n && from < first + count) return true;
    return false;
  }
};

// A configuration: the module table, the images of every device with their reference copies
// (what the device holds as far as the program knows), the central unit's buffers and which
// devices must be written whole. A plain value: files, comparisons and lists read it without a
// bus, and a transfer works on a copy of the device it reads or writes.
struct Configuration {
  std::array<ModuleEntry, kAddresses> modules{};
  ImageStore images;
  CentralStore central;
  std::array<bool, kAddresses> fullWrite{};
  uint8_t deviceCount = 0;

  ModuleEntry& Module(unsigned address) { return modules[address & 0x7F]; }
  const ModuleEntry& Module(unsigned address) const { return modules[address & 0x7F]; }
  // The image pair of the device at an address, by its record's type (null for the central
  // unit and for an empty record).
  ImagePair* DeviceImages(unsigned address);
  const ImagePair* DeviceImages(unsigned address) const;
};

// A session over a configuration of its own: the settings it follows, the link to the port, the
// prompt for questions, the progress of long work, the tree events, and the flags of the search
// and read in progress.
class Bus : public Configuration {
 public:
  Bus(SerialPort& port, Prompt& prompt, Progress& progress, SystemSettings& settings,
      BusEvents* events = nullptr);

  SystemSettings& settings;
  Prompt& prompt;
  Progress& progress;
  BusEvents& events;
  Link link;

  std::atomic<bool> searchRunning{false};
  std::atomic<bool> readRunning{false};
  std::atomic<bool> stopSearch{false};
  // Raised by the stop command while a read runs (RequestReadStop); the read command lowers it.
  std::atomic<bool> stopRead{false};
  // What the last write sent and to which address (a verification reads back only that).
  MemorySpans lastWrite;
  uint8_t lastWriteAddress = 0;
  // While set, a read asks the device only for what these spans touch and takes the rest of its
  // image as it stands (a verification's scratch copy holds what was written).
  const MemorySpans* readOnly = nullptr;
  // The command states and the copy a search or read saves and restores at its end.
  UprElementFlags upr;
  UprElementFlags uprSaved;

 private:
  BusEvents defaultEvents_;
};

}  // namespace vestrel
