// The transfer routines of the indicator panels: the read, write and write-preparation routines its
// descriptor's version slots hold (devices/panel/panel_family.cpp). They run over a Bus whose port
// is open.
#pragma once

#include "bus/bus.h"

namespace vestrel {

bool ReadGira100(Bus& bus, ModuleEntry& entry);
bool WriteGira100(Bus& bus, ModuleEntry& entry);
bool ReadGira104(Bus& bus, ModuleEntry& entry);
bool WriteGira104(Bus& bus, ModuleEntry& entry);
void PrepareGira104(Bus& bus, const ModuleEntry& entry);
bool ReadGira200(Bus& bus, ModuleEntry& entry);
bool WriteGira200(Bus& bus, ModuleEntry& entry);
void PrepareGira200(Bus& bus, const ModuleEntry& entry);

}  // namespace vestrel
