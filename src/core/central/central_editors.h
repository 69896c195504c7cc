// The editing model of the central unit: one model per window over the central unit's current
// image. The windows bind their widgets to these; each operation returns what changed and the
// message to show.
#pragma once

#include <cstdint>
#include <vector>

#include "central/device_editors.h"
#include "central/element_commands.h"
#include "central/group_editor.h"
#include "central/relay_editor.h"
#include "central/unit_editors.h"
#include "central/zone_editor.h"

namespace vestrel::central {

struct CentralEditors {
  explicit CentralEditors(std::vector<uint8_t>& current)
      : types(current), devices(current), zones(current), groups(current), relays(current),
        passwords(current) {}

  void CloseAll() {
    types.Close();
    devices.Close();
    zones.Close();
    groups.Close();
    relays.Close();
    passwords.Close();
  }

  TypeEditor types;
  DeviceEditor devices;
  ZoneEditor zones;
  GroupEditor groups;
  RelayEditor relays;
  PasswordEditor passwords;
};

}  // namespace vestrel::central
