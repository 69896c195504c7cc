// ImageList1: the pictures of the tree, the element lists and the central unit's lists, 32 by 32,
// drawn by the program at start-up. Only the indices below carry a picture; the others give a
// null icon, as a row without an icon shows none.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace vestrel::gui {

enum ImageIndex : int {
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
  kIconAccessLevel = 37,
  kIconOperator = 38,
  kIconCombinedLoop = 39,
  kIconHeatLoop = 40,
  kIconTechnological = 41,    // technological loop, input and state rows
  kIconFireIndicator = 43,
  kIconInputsGroup = 44,      // inputs, states and the second-generation panel's loops
  kIconFanCabinet = 45,
  kIconPumpCabinet = 46,
  kIconValveCabinet = 47,
  kIconSysRelaysGroup = 48,
  kIconFreeRelay = 49,
  kIconFireZone = 50,
  kIconTechnologicalZone = 51,
  kIconIndicatorTech1 = 52,   // 52..61: technological indications 1 to 10
  kIconIndicatorTech10 = 61,
  kIconSystemZone = 62,
  kIconRelayAlarmOutput = 63,       // relay on the system's notification output
  kIconRelayProtectionOutput = 64,  // relay on the system's fire-protection output
  kIconDependentZone = 65,
  kIconIndicatorOff = 66,
  kIconTimerRow = 67,
  kIconTimersGroup = 68,
  kIconManualCallPoint = 69,
  kIconNoComponent = 70,
  kIconAddressExpander = 71,
  kIconFourLineModule = 72,
};

inline constexpr int kImageListCount = 73;
inline constexpr int kImageListSize = 32;

// True for the indices that carry a picture.
bool ImageList1Has(int index);

// The picture of an index drawn at `size` pixels square (transparent where nothing is drawn);
// a null image for an index without a picture.
QImage DrawImageList1(int index, int size = kImageListSize);

// The pictures as icons (32 and 64 pixels, for the list's large icons and for dense screens)
// and as 32-pixel pixmaps, drawn once. Needs the application object.
QIcon ImageList1Icon(int index);
QPixmap ImageList1Pixmap(int index);

}  // namespace vestrel::gui
