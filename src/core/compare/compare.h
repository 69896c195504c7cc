// Comparing two configurations of the same device type and firmware: element by element, in the
// words the element lists and the description of a configuration use (the field tables of the
// layout), and byte by byte for what no field covers. A comparison never converts: another type,
// another firmware or a file that had to be converted to load is an error, not a difference.
//
// Where the configurations come from (a device file, a system file, the device itself read into a
// scratch copy) is the business of sources.h; this file only compares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vestrel::compare {

// One configuration as a comparison takes it: which device it is and its memory as the device
// counts it (files::DeviceMemory: the area of its firmware, the central unit's whole image).
struct Snapshot {
  uint8_t address = 0;      // 0 when it comes from a device file
  uint8_t type = 0;
  unsigned version = 0;     // firmware version; a file that loads converted keeps its own
  unsigned panelCount = 0;  // panels: extension panels
  std::string caption;      // the device's caption as the tree shows it
  std::vector<uint8_t> memory;
};

// What happened to an element between the two sides: a field of it differs, or the element is
// on one side only (a zone, group, loop or relay of the central unit, known by its identity).
enum class Change : uint8_t { Field, Added, Removed };

// One element field that differs, with both values in words (translated); for an element on one
// side only, the element alone (field, caption and values empty).
struct FieldDifference {
  std::string group;         // the field table's group key ("zones", "relays" ...)
  int record = 0;            // the record's index in its group
  std::string field;         // the field's key; "key[i]" for value i of an array field
  std::string element;       // "Реле №03", "Зона: 005 «Склад»" (translated)
  std::string caption;       // the field's caption (translated)
  std::string left, right;   // the values
  std::size_t offset = 0;    // the first byte of the field in the memory
  Change change = Change::Field;
};

// What a byte no field covers is known to hold: nothing more, or a part of the configuration
// the device keeps for itself (its own address in a self-checked block, a check value).
enum class ByteRole : uint8_t { Plain, OwnAddress, CheckValue };

// A byte whose differing bits no field covers.
struct ByteDifference {
  std::size_t offset = 0;
  uint8_t left = 0, right = 0;
  ByteRole role = ByteRole::Plain;
};

// The role's words ("контрольная сумма", "собственный адрес"), translated; empty for Plain.
std::string ByteRoleText(ByteRole role);

struct DeviceComparison {
  uint8_t address = 0;  // of the left side (0: a device file)
  std::string device;   // the left side's caption, else the right side's
  // Set when the two sides cannot be compared (another type or firmware, a device on one side
  // only); the lists are then empty. Translated.
  std::string error;
  std::vector<FieldDifference> fields;
  std::vector<ByteDifference> bytes;
  bool Equal() const { return error.empty() && fields.empty() && bytes.empty(); }
};

// Compares two snapshots. The central unit's records are paired by what they are, not by where
// they are stored: zones and groups by number, loops by device and loop, relays by device and
// relay (the compaction before every write and save moves them); a record on one side only is one
// difference. A firmware 1.00 central unit is compared as the 2.00 image it is edited in, and
// what that image has no place for byte by byte in its own memory, so that offsets are always
// those of the snapshot's memory. Other devices' records are compared by place. The records compared are all the records the layout has (a panel's
// indicators of every extension panel its type may have), whatever each side lists, so that no
// stored byte escapes; a different panel count is itself a difference. A self-checked block
// carries the device's own address in its third byte and a check value over it, and the central
// unit's image its check value: a file saved from one address and the device at another hold the
// same configuration, and a check value follows from the rest, so those bytes count only with
// `everyByte` (checking that a device holds exactly what was written).
DeviceComparison CompareSnapshots(const Snapshot& left, const Snapshot& right, bool everyByte = false);

// Compares two systems address by address (both sorted by address, as SystemSnapshots gives
// them): a device on one side only is an error entry of its own. Only entries that differ or
// cannot be compared are returned.
std::vector<DeviceComparison> CompareSystems(const std::vector<Snapshot>& left,
                                             const std::vector<Snapshot>& right);

// The caption of a field table group as the lists name it ("Зоны", "Реле" ...), translated; the
// key itself for a group without one.
std::string GroupCaption(const std::string& key);
// A group key whose caption is known.
bool GroupCaptionKnown(const std::string& key);

// The differences as lines, one each, stable in order and form:
//   [ADDR ]ELEMENT, CAPTION: LEFT -> RIGHT
//   [ADDR ]ELEMENT: добавлено | удалено
//   [ADDR ]байт 0x1F3: 0x12 -> 0x13
//   [ADDR ]контрольная сумма, байт 0xFFFE: 0x12 -> 0x13
// and for an error the error text after the address.
std::vector<std::string> DifferenceLines(const DeviceComparison& c, bool withAddress);
// The same as a JSON document: {"equal": bool, "devices": [...]}.
std::string DifferencesJson(const std::vector<DeviceComparison>& devices);

}  // namespace vestrel::compare
