// The transfer routines of the four-line module: the read, write and write-preparation routines its
// descriptor's version slots hold (devices/loop/kima_family.cpp). They run over a Bus whose port is
// open.
#pragma once

#include "bus/bus.h"

namespace vestrel {

bool ReadKima100(Bus& bus, ModuleEntry& entry);
bool WriteKima100(Bus& bus, ModuleEntry& entry);
void PrepareKima100(Bus& bus, const ModuleEntry& entry);

}  // namespace vestrel
