// The transfer routines of the cabinets: the read, write and write-preparation routines its
// descriptor's version slots hold (devices/cabinet/cabinet_family.cpp). They run over a Bus whose
// port is open.
#pragma once

#include "bus/bus.h"

namespace vestrel {

bool ReadRFan(Bus& bus, ModuleEntry& entry);
bool WriteRFan(Bus& bus, ModuleEntry& entry);
bool ReadRPump(Bus& bus, ModuleEntry& entry);
bool WriteRPump(Bus& bus, ModuleEntry& entry);
bool ReadRValve(Bus& bus, ModuleEntry& entry);
bool WriteRValve(Bus& bus, ModuleEntry& entry);

}  // namespace vestrel
