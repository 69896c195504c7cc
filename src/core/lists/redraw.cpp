// The choice of the visible element list for the selected tree node, and what it holds.
#include "app/i18n.h"
#include "bus/nodes.h"
#include "lists/lists.h"

namespace vestrel::lists {
namespace {

// Masks the address to its low 7 bits before indexing, so only slots 0 to 127 of the module table
// are read. For example, 0x85 reads slot 5.
const ModuleEntry& Entry(const Configuration& config, unsigned address) { return config.modules[address & 0x7F]; }

// A list with no columns and no rows. ReDrawList shows it when no node is selected, when a device
// has no group nodes, or when a group has nothing to list.
ListContent EmptyListView1() { return ListContent{}; }

// The notice of a device whose configuration is not there yet, or is being read now.
ListContent NotRead(bool beingRead) {
  ListContent c;
  c.columns.push_back(ListColumn{_("Наименование"), kFitHeader});
  ListRow row;
  row.caption = beingRead ? _("Идет чтение прибора...") : _("Прибор не прочитан");
  row.icon = kIconNotRead;
  c.rows.push_back(std::move(row));
  return c;
}

// One row per group node of the device.
ListContent GroupSummary(const ModuleEntry& e, unsigned address,
                         const std::vector<GroupNode>& groups) {
  // Each row's state carries the device address and its data carries the group code.
  // SummaryRowTarget later tests that data with IsGroupCode and matches the caption to find the
  // node.
  ListContent c;
  c.columns.push_back(ListColumn{_("Наименование"), kFitHeader});
  for (const GroupNode& g : groups) {
    ListRow row;
    row.caption = g.caption;
    row.icon = g.icon;
    row.state = static_cast<int>(address);
    row.data = g.code;
    c.rows.push_back(std::move(row));
  }
  return c;
}

// Every panel group code is folded into kGroupPanel before the switch, so any panel number counts.
// A code outside these twelve cases is not a group row.
bool IsGroupCode(int code) {
  switch (IsPanelGroup(code) ? kGroupPanel : code) {
    case kGroupLoops: case kGroupZones: case kGroupZoneGroups: case kGroupSysRelays:
    case kGroupOutputs: case kGroupDevices: case kGroupDeviceTypes: case kGroupPasswords:
    case kGroupPanel: case kGroupInputs: case kGroupStates: case kGroupTimers:
      return true;
    default:
      return false;
  }
}

// The loop, output and panel lists are filled only when the type's catalogue row gives a positive
// count; inputs, states and timers are filled unconditionally. The central unit lists are built
// from the central unit's current bytes whatever the entry is. Any other group gives nullopt,
// which ReDrawList turns into an empty list.
std::optional<ListContent> GroupList(Configuration& config, const ModuleEntry& e, const ListSelection& s) {
  const ModuleTypeEntry& row = CatalogueRow(e.Type);
  uint8_t* central = config.central.current.data();
  switch (IsPanelGroup(s.group) ? kGroupPanel : s.group) {
    case kGroupLoops:
      if (row.LoopCount > 0) return ElementListFill(config, s.address, kGroupLoops);
      break;
    case kGroupOutputs:
      if (row.RelayCount > 0) return ElementListFill(config, s.address, kGroupOutputs);
      break;
    case kGroupPanel:
      if (static_cast<int32_t>(row.IndicatorCount) > 0)
        return ElementListFill(config, s.address, kGroupPanel, s.panel);
      break;
    case kGroupInputs:
      return ElementListFill(config, s.address, kGroupInputs);
    case kGroupStates:
      return ElementListFill(config, s.address, kGroupStates);
    case kGroupTimers:
      return ElementListFill(config, s.address, kGroupTimers);
    case kGroupDeviceTypes: return TipListFill(central);
    case kGroupDevices: return ModuleListFill(central);
    case kGroupZones: return ZonListFill(central);
    case kGroupZoneGroups: return GroupListFill(central);
    case kGroupSysRelays: return SysReleListFill(central);
    case kGroupPasswords: return LevelPwdFill(central);
    default: break;
  }
  return std::nullopt;
}

}  // namespace

const char* ViewName(View v) {
  // Indexed by the View value, so the order must follow the View enumeration. A value out of range
  // gives an empty name.
  static const char* const kNames[kViewCount] = {
      "ListView1",    "ListViewShsVELA", "ListViewGIRA",  "ListViewRele",     "ListViewReleKIMA",
      "ListViewInput", "ListViewLogic",  "ListViewLogicKIMA", "ListViewTimer"};
  const int i = static_cast<int>(v);
  return i >= 0 && i < kViewCount ? kNames[i] : "";
}

ListContent ReDrawList(Configuration& config, const ListSelection& s) {
  if (!s.hasNode) return EmptyListView1();
  const ModuleEntry& e = Entry(config, s.address);
  // While the device is read its old rows are on their way out and the new ones not yet in.
  if (e.Busy || !e.ConfigLoaded) return NotRead(e.Busy != 0);
  // Group 0 is the device node itself, whose list is one row per group node.
  if (s.group == 0) {
    const std::vector<GroupNode> groups = DeviceGroups(e);
    if (!groups.empty()) return GroupSummary(e, s.address, groups);
    return EmptyListView1();
  }
  if (std::optional<ListContent> c = GroupList(config, e, s)) return std::move(*c);
  return EmptyListView1();
}

// Acts only on a row of a device summary (group 0) whose data is a group code. The row is matched
// to the device's current group nodes by caption, and the result is that node's selection with its
// code and panel. A caption that no longer matches gives nullopt.
std::optional<ListSelection> SummaryRowTarget(const Configuration& config, const ListSelection& s,
                                              const ListRow& row) {
  if (!s.hasNode || s.group != 0 || !IsGroupCode(row.data)) return std::nullopt;
  const ModuleEntry& e = Entry(config, s.address);
  if (!e.ConfigLoaded) return std::nullopt;
  for (const GroupNode& g : DeviceGroups(e))
    if (g.caption == row.caption) return ListSelection{true, s.address, g.code, g.panel};
  return std::nullopt;
}

UprSelection UprSelectionFor(const Bus& bus, const ListSelection& s) {
  UprSelection u;
  u.hasNode = s.hasNode;
  u.searchRunning = bus.searchRunning;
  u.readRunning = bus.readRunning;
  if (!s.hasNode) return u;
  const ModuleEntry& e = Entry(bus, s.address);
  u.configLoaded = e.ConfigLoaded != 0;
  u.busy = e.Busy != 0;
  // Uses the same test as ReDrawList's summary, except that busy is not checked.
  u.deviceNode = s.group == 0 && u.configLoaded && !DeviceGroups(e).empty();
  u.groupCode = s.group;
  u.type = e.Type;
  return u;
}

}  // namespace vestrel::lists
