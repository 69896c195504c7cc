/*
 * Builds every device kind the current edition knows as a factory image, picks one from the
 * input's first byte, copies it into two snapshots and lays the input's three-byte changes over
 * them. Check then runs the comparison rules in a fixed order and returns the message of the first
 * one broken, or an empty string when all hold. Kinds is rebuilt on each call inside the edition
 * scope, so the list it returns is that edition's.
 */
#include "compare_rules.h"

#include <algorithm>
#include <vector>

#include "app/edition.h"
#include "bus/device_types.h"
#include "central/image100.h"
#include "compare/compare.h"
#include "devices/family.h"

namespace vestrel::fuzz {
namespace {

using compare::Change;
using compare::DeviceComparison;
using compare::Snapshot;

// Every type and firmware of the edition, panels with the most extension panels they may have,
// and the central unit of firmware 1.00 (the 1.052 edition's unit, a file in the other).
std::vector<Snapshot> Kinds() {
  std::vector<Snapshot> kinds;
  for (const FamilyDescriptor* family : Families())
    for (const TypeDescriptor& type : family->types)
      for (const VersionSlotEntry& slot : type.slots) {
        if (slot.Version == 0) continue;
        Snapshot s;
        s.address = 1;
        s.type = type.type;
        s.version = slot.Version;
        // Panels get their type's largest count, so the image covers every extension panel; a type
        // with no panels (maxPanels 0 or less) gets 0.
        s.panelCount = type.maxPanels > 0 ? static_cast<unsigned>(type.maxPanels) : 0;
        // The central unit of firmware 100 takes its default image; every other kind takes its
        // factory memory.
        s.memory = type.type == kTypeCentral && slot.Version == 100 ? central::DefaultImage100()
                                                                     : FactoryMemory(type.type, slot.Version, 1);
        kinds.push_back(std::move(s));
      }
  // Appended in either edition, so a firmware 1.00 central unit can always be chosen, even where
  // the families do not list it.
  Snapshot old;
  old.address = 127;
  old.type = kTypeCentral;
  old.version = 100;
  old.memory = central::DefaultImage100();
  kinds.push_back(std::move(old));
  return kinds;
}

bool Readable(const std::string& line) {
  // The cast keeps bytes of 0x80 and above (multibyte UTF-8 text) readable; as a signed char they
  // would be negative and count as control characters.
  return std::none_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

std::string Check(const Snapshot& a, const Snapshot& b) {
  // The third argument true asks for the comparison of every byte, the mode the later rule
  // messages name.
  if (!compare::CompareSnapshots(a, a, true).Equal()) return "an image differs from itself";
  const DeviceComparison ab = compare::CompareSnapshots(a, b);
  const DeviceComparison ba = compare::CompareSnapshots(b, a);
  if (!ab.error.empty()) return "two images of one kind cannot be compared: " + ab.error;
  // Both snapshots come from one kind, and the changes only overwrite bytes, so a's size is b's
  // size too.
  const std::size_t size = a.memory.size();
  for (const compare::FieldDifference& d : ab.fields)
    if (d.offset >= size) return "a field difference past the end of the memory";
  for (const compare::ByteDifference& d : ab.bytes)
    if (d.offset >= size || a.memory[d.offset] != d.left || b.memory[d.offset] != d.right)
      return "a byte difference that is not the bytes there";
  // The counts are compared first, because the search below only looks for each difference of ab
  // in ba and not the other way round.
  if (ab.fields.size() != ba.fields.size() || ab.bytes.size() != ba.bytes.size())
    return "swapping the sides changes the number of differences";
  auto swapped = [](Change c) { return c == Change::Added ? Change::Removed : c == Change::Removed ? Change::Added : c; };
  for (std::size_t i = 0; i < ab.fields.size(); ++i) {
    const compare::FieldDifference& x = ab.fields[i];
    const auto same = std::find_if(ba.fields.begin(), ba.fields.end(), [&](const compare::FieldDifference& y) {
      return y.group == x.group && y.field == x.field && y.change == swapped(x.change) && y.left == x.right &&
             y.right == x.left;
    });
    if (same == ba.fields.end()) return "swapping the sides does not swap " + x.element + " " + x.field;
  }
  if (a.memory != b.memory && compare::CompareSnapshots(a, b, true).Equal())
    return "a comparison of every byte misses a difference";
  for (const std::string& line : compare::DifferenceLines(ab, true))
    if (!Readable(line)) return "a line with a control character: " + line;
  return "";
}

}  // namespace

std::string CheckComparison(const uint8_t* data, std::size_t size) {
  // Fewer than two bytes leave no edition and change-count bytes, so the input checks nothing and
  // passes.
  if (size < 2) return "";
  // The top bit of byte 0 picks the edition and the low seven bits pick the kind; for example 0x85
  // gives edition V1052 and kind 5 modulo the number of kinds.
  EditionScope edition(data[0] & 0x80 ? Edition::V1052 : Edition::V2010);
  const std::vector<Snapshot> kinds = Kinds();
  Snapshot a = kinds[(data[0] & 0x7F) % kinds.size()];
  Snapshot b = a;
  // Trailing bytes that do not fill a whole change are ignored: ten bytes give (10 - 2) / 3 = 2
  // changes, and the last two bytes are dropped.
  const std::size_t changes = (size - 2) / 3;
  // Byte 1 is capped at the number of changes: with data[1] = 1 and two changes, the first goes to
  // a and the second to b.
  const std::size_t toFirst = std::min<std::size_t>(data[1], changes);
  for (std::size_t i = 0; i < changes; ++i) {
    const uint8_t* c = data + 2 + 3 * i;
    Snapshot& s = i < toFirst ? a : b;
    // The offset wraps to the image: bytes 0x01 0x02 (258) on a 200-byte image write at offset 58.
    s.memory[(static_cast<std::size_t>(c[0]) << 8 | c[1]) % s.memory.size()] = c[2];
  }
  return Check(a, b);
}

}  // namespace vestrel::fuzz
