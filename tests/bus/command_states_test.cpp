// The enable flags the redraw hands to the tool bar and the menus, for every kind of selection.
#include "bus/command_states.h"

#include <gtest/gtest.h>

#include <string>

namespace vestrel {
namespace {

using U = UprElementFlags;

// Flags written as a 13-character string, one per flag in index order: '1' on, '0' off.
UprElementFlags Flags(const std::string& bits) {
  UprElementFlags f;
  // at() throws on a string shorter than U::Count, so a short case string fails the test instead
  // of reading past its end.
  for (int i = 0; i < U::Count; ++i) f.flag[i] = bits.at(static_cast<std::size_t>(i)) == '1';
  return f;
}
// Renders the flags back in index order, so one string comparison checks all thirteen.
std::string Bits(const UprElementFlags& f) {
  std::string s;
  for (bool b : f.flag) s += b ? '1' : '0';
  return s;
}

UprSelection Device(uint8_t type, bool loaded) {
  UprSelection s;
  s.hasNode = true;
  s.type = type;
  s.configLoaded = loaded;
  s.deviceNode = true;
  return s;
}
// The same selection with configLoaded on, moved from the device node to a group node of the given
// code.
UprSelection Group(uint8_t type, int code) {
  UprSelection s = Device(type, true);
  s.deviceNode = false;
  s.groupCode = code;
  return s;
}

TEST(CommandStates, FollowTheSelectionAndTheRunState) {
  struct Case {
    const char* name;
    UprSelection selection;
    std::string before;
    std::string after;  // NewModule DelModule Search Stop New Open Save Read Write Sys Add Edit Del
  };
  UprSelection searching = Device(1, true);
  searching.searchRunning = true;
  UprSelection readingGroup = Group(0, 104);
  readingGroup.readRunning = true;
  // A device being read also loses New and Open (flags 4 and 5) compared with one merely not read,
  // even when it starts from all on.
  UprSelection busy = Device(1, false);
  busy.busy = true;
  // A group of a type-3 device whose configuration is not loaded; it expects the same flags as the
  // device node that is not read.
  UprSelection notLoadedGroup = Device(3, false);
  notLoadedGroup.deviceNode = false;
  notLoadedGroup.groupCode = 109;

  // A device that is not loaded loses Save and Write (flags 6 and 8) but keeps Read. Among these
  // cases, only zones of the central unit get Add, Edit and Delete; the other groups get Edit only
  // where their type has that kind of element.
  const Case cases[] = {
      // Nothing selected: open on, 0, 2, 3 and 9 keep what they were.
      {"nothing selected, all on", UprSelection{}, "1111111111111", "1011010001000"},
      {"nothing selected, all off", UprSelection{}, "0000000000000", "0000010000000"},
      {"loaded device node", Device(1, true), "0000000000000", "1110111111000"},
      {"loaded device node while searching", searching, "0000000000000", "0001111000000"},
      {"device not read", Device(1, false), "0000000000000", "1110110101000"},
      {"device not read while being read", busy, "1111111111111", "1110000101000"},
      {"group of a device not read", notLoadedGroup, "0000000000000", "1110110101000"},
      {"zones of the central unit", Group(0, 104), "0000000000000", "1010111111111"},
      {"zones while a read runs", readingGroup, "0000000000000", "0000111000111"},
      {"loops of a twenty-loop module", Group(1, 102), "0000000000000", "1010111111010"},
      {"loops of a type without loops", Group(2, 102), "1111111111111", "1010111111000"},
      {"relays of a relay module", Group(3, 109), "0000000000000", "1010111111010"},
      {"indicators of a panel", Group(2, 116), "0000000000000", "1010111111010"},
      {"indicators of a type without them", Group(1, 116), "0000000000000", "1010111111000"},
      {"timers of a cabinet", Group(20, 125), "0000000000000", "1010111111010"},
      {"passwords of the central unit", Group(0, 113), "0000000000000", "1010111111010"},
      {"unknown group code", Group(0, 999), "1111111111111", "1010111111000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bits(ComputeUprElements(Flags(c.before), c.selection)), c.after) << c.name;
  }
}

}  // namespace
}  // namespace vestrel
