// One description per device family. A family is the set of device types that share an image
// buffer (the two panel generations share one; every other family has a single type). Its
// descriptor says everything the rest of the program needs to know about it: the catalogue rows
// of its types with their version slots and routines, the size of its image, the firmware
// layouts inside that image with their file form, defaults, conversions and field tables, and
// the group nodes the tree gives a device of each type with what the rows of their lists open.
//
// The descriptors live beside the family's code (devices/<folder>/<family>_family.cpp, the
// central unit's in central/); families.cpp lists them. The catalogue, the file routines, the
// tree nodes and the simulator read them through the look-ups below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/icons.h"
#include "app/list_content.h"
#include "bus/bus.h"
#include "bus/device_types.h"
#include "bus/nodes.h"
#include "bus/row_codes.h"
#include "devices/window_kind.h"

namespace vestrel {

struct FieldTable;  // devices/fields.h
struct WindowForm;  // devices/device_window.h

// One firmware layout: a span of the family's image buffer and the form a file gives it.
struct Layout {
  // The version bytes of files that carry this layout; the first is the firmware version a
  // record of it holds (a first-generation panel's 1.00 files name their panels: 100 to 103).
  std::span<const uint8_t> versions = {};
  std::size_t offset = 0;  // the area in the image buffer
  std::size_t size = 0;
  std::size_t deviceSize = 0;  // bytes the device itself holds, from the start of the area
  // A block begins with its own type, version and a third byte and ends with a CRC-16/MODBUS;
  // a device file is the block itself. A plain area follows a two-byte header in files.
  bool block = false;
  // Panels: a block's third byte carries the panel count in files; a plain area's file names
  // the panel count in its version byte (100 + count).
  bool panelByte = false;
  bool panelsInVersion = false;
  // The version's default area; a block gets the address in its third byte and its check value.
  void (*fill)(uint8_t* image, uint8_t address) = nullptr;
  // Converts the area a file of firmware `fromVersion` put into the buffer into this layout's
  // area; null when the layout converts from nothing.
  void (*convert)(uint8_t* image, uint8_t address, unsigned fromVersion) = nullptr;
  // The fields of the area, offsets counted from the area's start.
  const FieldTable* fields = nullptr;

  bool Carries(unsigned version) const {
    for (uint8_t v : versions)
      if (v == version) return true;
    return false;
  }
};

// Layout routines of a version whose defaults and conversion need no bus address.
template <void (*kFill)(uint8_t* image)>
void FillWithoutAddress(uint8_t* image, uint8_t) {
  kFill(image);
}
template <void (*kConvert)(uint8_t* image, unsigned fromVersion)>
void ConvertWithoutAddress(uint8_t* image, uint8_t, unsigned fromVersion) {
  kConvert(image, fromVersion);
}

// What the property command on a row of a group node's list opens (lists/properties.h): a row
// with data code `row` in the list of group `group` (kGroupPanel: any panel node) opens `page`
// of the device's window; a row of one of the central unit's lists (`row` 0: any row) opens
// that list's own window at the row's element.
struct ElementPageRow {
  int group = 0;
  int row = 0;
  const char* page = "";
  PropertyWindowKind window = PropertyWindowKind::Device;
  // The zone and zone group windows forget that their next element is a new one.
  bool clearNewElement = false;
  // An indicator page: the record of the first indicator of a panel, by its number.
  int (*panelBase)(int panel) = nullptr;
};

// One device type: a row of the catalogue and the rules that depend on the type, not the layout.
struct TypeDescriptor {
  uint8_t type = 0;
  const char* name = "";         // catalogue name, Windows-1251-able, at most 16 bytes there
  const char* description = "";  // what it is, in English (the simulator's listing)
  uint8_t loops = 0;
  uint8_t relays = 0;
  uint32_t indicators = 0;
  uint8_t treeIcon = kIconUserType;
  uint8_t listIcon = kIconUserType;
  VersionSlotEntry slots[2] = {};
  // Panels: the most extension panels a record may name (-1: not a panel) and the caption's
  // indicator count; a panel's tree gets a node per panel before its other group nodes.
  int maxPanels = -1;
  PanelIndicatorRule panelIndicators = {};
  std::span<const GroupNodeRow> groups = {};
  // The pages and windows the rows of its group nodes' lists open.
  std::span<const ElementPageRow> elementPages = {};
  // The type whose versions a file of this type may also be converted to; -1: none.
  int successor = -1;
  // The extension panels a record gets when a file of this type with version byte
  // `fromVersion` is converted into its successor; null: the record keeps its count.
  uint8_t (*successorPanels)(unsigned fromVersion) = nullptr;
  // The name a loop of a device of this type is given when a zone of the central unit takes
  // it: a catalogue key ("" past the names the type has); none when the type names none.
  std::optional<const char*> (*zoneLoopName)(unsigned type, int number) = nullptr;
};

// Entry `index` of a list of catalogue keys, "" past its end.
inline const char* KeyAt(std::span<const char* const> keys, int index) {
  return index >= 0 && index < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(index)] : "";
}

// An element list a family fills for a group node of its devices (kGroupLoops, kGroupOutputs,
// kGroupPanel, kGroupInputs, kGroupStates, kGroupTimers), from its current image at the address
// (`panel`: the panel node's number). Empty when the family has no image there, or nothing to
// show for that device. When images of several families lie at one address, the list of the
// lowest `precedence` among those that fill it is shown.
struct ListBuilder {
  int group = 0;
  int precedence = 0;
  std::optional<lists::ListContent> (*build)(const Configuration& config, unsigned address,
                                             int panel) = nullptr;
};

struct FamilyDescriptor {
  // Its image store in a configuration (each family its own; the two editions' descriptors of one
  // family share it); none: the central unit, whose buffers are its own.
  unsigned store = ImageSlot::kNone;
  // The element lists its devices' group nodes show (the central unit's tables are its own:
  // central/central_lists.h).
  std::span<const ListBuilder> lists = {};
  // The property windows of its devices, one per firmware layout they edit
  // (devices/device_window.h).
  std::span<const WindowForm* const> windows = {};
  std::size_t imageSize = 0;
  std::span<const TypeDescriptor> types = {};
  std::span<const Layout> layouts = {};
  // The memory cell that image byte 0 is in the byte read and write commands.
  unsigned byteCommandBase = 1;

  // Its store with the size of its image; none (size 0) for the central unit.
  ImageSlot Images() const {
    return store == ImageSlot::kNone ? ImageSlot{} : ImageSlot{store, imageSize};
  }
};

// Every family, the central unit first.
std::span<const FamilyDescriptor* const> Families();
// Every family of the full edition, whichever edition runs (the 1.052 edition's families are a
// part of those): for what belongs to the families themselves, not to the edition.
std::span<const FamilyDescriptor* const> AllFamilies();

// The family and the type descriptor of a type code; null for a code no family has.
const FamilyDescriptor* FamilyOfTypeCode(unsigned type);
const TypeDescriptor* TypeDescription(unsigned type);
// The type descriptor of a type code whichever edition runs: for the rules that belong to the
// type itself, which the central unit applies to every type its device list names (the names a
// zone gives a device's loops), also where the edition serves no such device.
const TypeDescriptor* TypeRules(unsigned type);

// The layout that a file of `type` with version byte `version` carries: the layout of the
// type's family that takes this version byte (the central unit's 2.00 layout is its whole
// image; its 1.00 file form has none). Null for unknown versions.
const Layout* FileLayout(unsigned type, unsigned version);
// The layout of a device of `type` reporting firmware `version`: a file layout that one of the
// type's own version slots uses (a second-generation panel has no 1.00 layout of its own).
const Layout* DeviceLayout(unsigned type, unsigned version);
// The version bytes a file of `type` may carry: the versions of its slots' layouts (the
// central unit's 1.00 and 2.00).
bool FileVersionKnown(unsigned type, unsigned version);
// Whether the type is a panel (a record of it names extension panels).
bool IsPanelType(unsigned type);
// The device type a file of `type` is converted into at `toVersion`: its successor when that
// has a slot of this version (a first-generation panel file becomes a second-generation one).
unsigned ConvertedType(unsigned type, unsigned toVersion);

// The memory a device of this type and firmware holds from the factory: its layout's area
// after the version's defaults, as far as the device holds it, with `address` in a block's
// third byte. Empty for a type and version without a layout.
std::vector<uint8_t> FactoryMemory(unsigned type, unsigned version, uint8_t address);

}  // namespace vestrel
