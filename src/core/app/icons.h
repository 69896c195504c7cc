// The pictures of the tree, the element lists and the central unit's lists, by what they show.
// The core names a row's or a node's picture with these; the GUI shows each one from an SVG file
// named after it (ImageList1, src/gui/resources/icons). The numbers are the places in the
// picture list of the configurator's files and lists and stay as they are.
#pragma once

namespace vestrel {

enum Icon : int {
  kIconUserType = 0,          // a device type of the user's own (also loop kind and zone type 0)
  kIconCentralUnit = 1,       // central control unit
  kIconLoopModule = 2,        // twenty-loop module
  kIconIndicatorPanel = 3,    // indicator panels; the system zone in the relay window
  kIconNotRead = 5,           // "the device has not been read"
  kIconFireDetector = 6,      // fire (smoke) detector loop, fire detector component
  kIconRelay = 7,             // relay output row
  kIconOutputsGroup = 8,
  kIconLoopsGroup = 9,
  kIconPanelGroup = 10,
  kIconRelayModule = 11,
  kIconDeviceTypesGroup = 12,
  kIconDevicesGroup = 13,
  kIconZonesGroup = 14,       // also the rows of the zone-group list
  kIconZoneGroupsGroup = 15,
  kIconZoneInGroup = 16,
  kIconLoopModuleRow = 18,    // catalogue list pictures of the central unit's lists
  kIconRelayModuleRow = 19,
  kIconIndicatorPanelRow = 24,
  kIconFanCabinetRow = 27,
  kIconFourLineModuleRow = 28,
  kIconValveCabinetRow = 31,
  kIconPumpCabinetRow = 34,
  kIconPasswordsGroup = 36,
  kIconAccessLevel = 37,      // a padlock
  kIconOperator = 38,         // a person
  kIconCombinedLoop = 39,
  kIconHeatLoop = 40,
  kIconTechnological = 41,    // technological loop, input and state rows
  kIconFireIndicator = 43,    // a red light, lit
  kIconInputsGroup = 44,      // inputs, states and the second-generation panel's loops
  kIconFanCabinet = 45,
  kIconPumpCabinet = 46,
  kIconValveCabinet = 47,
  kIconSysRelaysGroup = 48,
  kIconFreeRelay = 49,
  kIconFireZone = 50,
  kIconTechnologicalZone = 51,
  // Technological indications: a light's normal state on the left, its state at the violation
  // on the right.
  kIconGreenOnAtViolation = 52,
  kIconGreenOffAtViolation = 53,
  kIconYellowOnAtViolation = 54,
  kIconYellowOffAtViolation = 55,
  kIconRedOnAtViolation = 56,
  kIconRedOffAtViolation = 57,
  kIconGreenToRedAtViolation = 58,
  kIconRedToGreenAtViolation = 59,
  kIconGreenToYellowAtViolation = 60,
  kIconYellowToGreenAtViolation = 61,
  kIconSystemZone = 62,
  kIconRelayAlarmOutput = 63,       // relay on the system's notification output
  kIconRelayProtectionOutput = 64,  // relay on the system's fire-protection output
  kIconDependentZone = 65,
  kIconIndicatorOff = 66,     // a red light, unlit
  kIconTimerRow = 67,         // a clock
  kIconTimersGroup = 68,
  kIconManualCallPoint = 69,
  kIconNoComponent = 70,
  kIconAddressExpander = 71,
  kIconFourLineModule = 72,
};

// Every picture above, for the checks that a table names only pictures there are.
inline constexpr int kIcons[] = {
    kIconUserType, kIconCentralUnit, kIconLoopModule, kIconIndicatorPanel, kIconNotRead, kIconFireDetector,
    kIconRelay, kIconOutputsGroup, kIconLoopsGroup, kIconPanelGroup, kIconRelayModule, kIconDeviceTypesGroup,
    kIconDevicesGroup, kIconZonesGroup, kIconZoneGroupsGroup, kIconZoneInGroup, kIconLoopModuleRow,
    kIconRelayModuleRow, kIconIndicatorPanelRow, kIconFanCabinetRow, kIconFourLineModuleRow,
    kIconValveCabinetRow, kIconPumpCabinetRow, kIconPasswordsGroup, kIconAccessLevel, kIconOperator,
    kIconCombinedLoop, kIconHeatLoop, kIconTechnological, kIconFireIndicator, kIconInputsGroup,
    kIconFanCabinet, kIconPumpCabinet, kIconValveCabinet, kIconSysRelaysGroup, kIconFreeRelay, kIconFireZone,
    kIconTechnologicalZone, kIconGreenOnAtViolation, kIconGreenOffAtViolation, kIconYellowOnAtViolation,
    kIconYellowOffAtViolation, kIconRedOnAtViolation, kIconRedOffAtViolation, kIconGreenToRedAtViolation,
    kIconRedToGreenAtViolation, kIconGreenToYellowAtViolation, kIconYellowToGreenAtViolation, kIconSystemZone,
    kIconRelayAlarmOutput, kIconRelayProtectionOutput, kIconDependentZone, kIconIndicatorOff, kIconTimerRow,
    kIconTimersGroup, kIconManualCallPoint, kIconNoComponent, kIconAddressExpander, kIconFourLineModule,
};

// A row without a picture.
inline constexpr int kNoIcon = -1;

inline constexpr int kIconCount = 73;

}  // namespace vestrel
