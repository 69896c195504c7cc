// The kinds of property window a command opens, for the tables that say which one (the type
// descriptors, devices/family.h) and the windows' table in the GUI.
#pragma once

#include <cstdint>

namespace vestrel {

// The property windows a command opens: a device's own window (its family's window form for
// its firmware, devices/device_window.h), the central unit's window, and the windows of the
// central unit's lists, one instance each.
enum class PropertyWindowKind : uint8_t {
  None,
  Device,
  CentralUnit,
  DeviceTypes,
  Devices,
  Zones,
  ZoneGroups,
  SystemRelays,
  Passwords,
};

}  // namespace vestrel
