// The transfer routines of the twenty-loop module: the read, write and write-preparation routines
// its descriptor's version slots hold (devices/loop/vela_family.cpp). They run over a Bus whose
// port is open.
#pragma once

#include "bus/bus.h"

namespace vestrel {

bool ReadVela100(Bus& bus, ModuleEntry& entry);
bool WriteVela100(Bus& bus, ModuleEntry& entry);
bool ReadVela101(Bus& bus, ModuleEntry& entry);
bool WriteVela101(Bus& bus, ModuleEntry& entry);
void PrepareVela101(Bus& bus, const ModuleEntry& entry);

}  // namespace vestrel
