// The transfer routines of the relay module: the read, write and write-preparation routines its
// descriptor's version slots hold (devices/relay/dena_family.cpp). They run over a Bus whose port
// is open.
#pragma once

#include "bus/bus.h"

namespace vestrel {

bool ReadDena100(Bus& bus, ModuleEntry& entry);
bool WriteDena100(Bus& bus, ModuleEntry& entry);
bool ReadDena101(Bus& bus, ModuleEntry& entry);
bool WriteDena101(Bus& bus, ModuleEntry& entry);
void PrepareDena101(Bus& bus, const ModuleEntry& entry);

}  // namespace vestrel
