// The device type codes: the catalogue row, the first byte of a device file and of an identify
// reply, the type a module table record holds. What each type is lies in its family's
// descriptor (devices/family.h); the bus names them where its rules differ by type.
#pragma once

#include <cstdint>

namespace vestrel {

enum DeviceType : uint8_t {
  kTypeCentral = 0,  // central unit "Ралеф-УЛМА"
  kTypeVela = 1,     // twenty-loop module
  kTypeGira = 2,     // first-generation indicator panel
  kTypeDena = 3,     // addressable relay module
  kTypeKima = 4,     // four-line module
  kTypeSira = 5,     // second-generation indicator panel
  kTypeRFan = 20,    // ventilation cabinet
  kTypeRPump = 21,   // pump cabinet
  kTypeRValve = 22,  // valve cabinet
};

}  // namespace vestrel
