/*
 * Derives the 13 tool-bar flags from the selection, starting from the flags passed in, so any flag
 * that no branch sets keeps its value. There are three cases: no node selected, a device with its
 * configuration loaded, and a device without one. For a loaded device, the group node decides
 * which element commands are on.
 */
#include "bus/command_states.h"

#include "bus/bus.h"
#include "bus/nodes.h"

namespace vestrel {

UprElementFlags ComputeUprElements(UprElementFlags f, const UprSelection& s) {
  using U = UprElementFlags;
  // With no node, NewModule, Search, StopSearch and SysParametr keep their incoming values.
  if (!s.hasNode) {
    for (U::Index i : {U::DelModule, U::NewConfig, U::SaveFile, U::ReadModule, U::WriteModule,
                       U::AddElement, U::EditElement, U::DeleteElement})
      f[i] = false;
    f[U::OpenFile] = true;
    return f;
  }
  // A running search and a running read both lock the bus commands.
  const bool running = s.searchRunning || s.readRunning;
  for (U::Index i : {U::NewModule, U::DelModule, U::Search, U::ReadModule, U::SysParametr})
    f[i] = !running;
  f[U::StopSearch] = s.searchRunning;

  auto elementFlags = [&f](bool add, bool edit, bool del) {
    f[U::AddElement] = add;
    f[U::EditElement] = edit;
    f[U::DeleteElement] = del;
  };
  if (s.configLoaded) {
    f[U::WriteModule] = !running;
    f[U::NewConfig] = f[U::OpenFile] = f[U::SaveFile] = true;
    elementFlags(false, false, false);
    if (s.deviceNode) {
      f[U::DelModule] = !running;
      return f;
    }
    f[U::DelModule] = false;
    const ModuleTypeEntry& row = CatalogueRow(s.type);
    // All panel group codes fold into kGroupPanel, so every panel node follows one rule.
    switch (IsPanelGroup(s.groupCode) ? kGroupPanel : s.groupCode) {
      case kGroupLoops:
        if (row.LoopCount > 0) elementFlags(false, true, false);
        break;
      case kGroupOutputs:
        if (row.RelayCount > 0) elementFlags(false, true, false);
        break;
      case kGroupPanel:
        // The signed cast means a count of 0x80000000 or more reads as not positive.
        if (static_cast<int32_t>(row.IndicatorCount) > 0) elementFlags(false, true, false);
        break;
      case kGroupInputs: case kGroupStates: case kGroupTimers: case kGroupSysRelays:
      case kGroupPasswords:
        elementFlags(false, true, false);
        break;
      case kGroupDeviceTypes: case kGroupDevices: case kGroupZones: case kGroupZoneGroups:
        elementFlags(true, true, true);
        break;
      default:
        break;
    }
    return f;
  }
  // Without a loaded configuration there is nothing to write or save; New and Open wait until the
  // device's read ends.
  f[U::WriteModule] = f[U::SaveFile] = false;
  f[U::NewConfig] = f[U::OpenFile] = !s.busy;
  elementFlags(false, false, false);
  return f;
}

}  // namespace vestrel
