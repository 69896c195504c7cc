// What the device tree shows for a device: the caption of its node and the group nodes its
// type and firmware get. The GUI builds its tree items from these; the CLI prints them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bus/bus.h"

namespace vestrel {

// Group codes: the data value of a group node and of a group-summary row.
enum GroupCode : int {
  kGroupLoops = 102,
  kGroupZones = 104,
  kGroupZoneGroups = 106,
  kGroupSysRelays = 108,
  kGroupOutputs = 109,
  kGroupDevices = 111,
  kGroupDeviceTypes = 112,
  kGroupPasswords = 113,
  kGroupPanel = 116,      // 2.010: every panel node; 1.052: the first panel's, 117 to 119 the others'
  kGroupPanelLast = 119,
  kGroupInputs = 121,
  kGroupStates = 123,
  kGroupTimers = 125,
};

inline bool IsPanelGroup(int code) { return code >= kGroupPanel && code <= kGroupPanelLast; }

struct GroupNode {
  int code = 0;
  int icon = 0;
  std::string caption;  // translated; a panel node carries its number after "Панель №"
  int panel = -1;       // panel number of a panel node, else -1
};

// The group nodes of a device in the order they are created (the tree sorts them by caption
// afterwards), as its type's descriptor lists them: central unit 112 (firmware 200 only), 111,
// 104, 106, 108, 113; twenty-loop module 109, 102; relay module 109; four-line module 109, 102,
// 123; panels the nodes 0 to PanelCount, then for firmware 200 the loops node (the 1.052
// edition numbers the panel nodes from 1 and gives each its own code, 116 + panel); ventilation
// cabinet 125; pump and valve cabinets 121, 123, 125.
std::vector<GroupNode> DeviceGroups(uint8_t type, uint8_t version, uint8_t panelCount);
inline std::vector<GroupNode> DeviceGroups(const ModuleEntry& e) {
  return DeviceGroups(e.Type, e.Version, e.PanelCount);
}

// Number of indicators of a panel by its type's rule: 64 x (PanelCount + 1) for the first
// generation, 60 x PanelCount + 4 for the second, 0 for the other types.
int PanelIndicators(uint8_t type, uint8_t panelCount);

// The record's name as UTF-8 (the record keeps it in Windows-1251).
std::string EntryName(const ModuleEntry& e);
// Copies the catalogue name of the record's type into its Name field (at most 17 bytes).
void CopyCatalogueName(ModuleEntry& e);

// Device node caption: "%.3i %s/%i ver.%i" for panels (address, name, indicators, version),
// "%.3i %s ver.%i" for the others. Zero-padded so that the caption sort orders by address.
std::string DeviceCaption(const ModuleEntry& e);
// The caption of a moved device: the new address as "%.3i" followed by the old caption from its
// fourth character on.
std::string MovedCaption(const std::string& oldCaption, unsigned newAddress);

}  // namespace vestrel
