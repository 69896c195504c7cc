// The read and write routines that the catalogue's version slots hold.
#pragma once

#include "bus/bus.h"

namespace vestrel {

// Every read routine has the same shape: it takes the bus and the device's record, which it may
// change, and returns whether the read succeeded.
bool ReadCentralUnit(Bus& bus, ModuleEntry& entry);
// Write routines share that shape, with the result saying whether the write succeeded.
bool WriteCentralUnit(Bus& bus, ModuleEntry& entry);
// Prepare routines take the record read-only and return nothing.
void PrepareCentralUnit(Bus& bus, const ModuleEntry& entry);
bool ReadCentralUnit100(Bus& bus, ModuleEntry& entry);
bool WriteCentralUnit100(Bus& bus, ModuleEntry& entry);
bool ReadVela100(Bus& bus, ModuleEntry& entry);
bool WriteVela100(Bus& bus, ModuleEntry& entry);
bool ReadVela101(Bus& bus, ModuleEntry& entry);
bool WriteVela101(Bus& bus, ModuleEntry& entry);
void PrepareVela101(Bus& bus, const ModuleEntry& entry);
bool ReadGira100(Bus& bus, ModuleEntry& entry);
bool WriteGira100(Bus& bus, ModuleEntry& entry);
bool ReadGira104(Bus& bus, ModuleEntry& entry);
bool WriteGira104(Bus& bus, ModuleEntry& entry);
void PrepareGira104(Bus& bus, const ModuleEntry& entry);
bool ReadGira200(Bus& bus, ModuleEntry& entry);
bool WriteGira200(Bus& bus, ModuleEntry& entry);
void PrepareGira200(Bus& bus, const ModuleEntry& entry);
bool ReadDena100(Bus& bus, ModuleEntry& entry);
bool WriteDena100(Bus& bus, ModuleEntry& entry);
bool ReadDena101(Bus& bus, ModuleEntry& entry);
bool WriteDena101(Bus& bus, ModuleEntry& entry);
void PrepareDena101(Bus& bus, const ModuleEntry& entry);
bool ReadKima100(Bus& bus, ModuleEntry& entry);
bool WriteKima100(Bus& bus, ModuleEntry& entry);
void PrepareKima100(Bus& bus, const ModuleEntry& entry);
// The cabinet types (20 to 22) have read and write routines without a version suffix and no
// prepare routine among these declarations.
bool ReadRFan(Bus& bus, ModuleEntry& entry);
bool WriteRFan(Bus& bus, ModuleEntry& entry);
bool ReadRPump(Bus& bus, ModuleEntry& entry);
bool WriteRPump(Bus& bus, ModuleEntry& entry);
bool ReadRValve(Bus& bus, ModuleEntry& entry);
bool WriteRValve(Bus& bus, ModuleEntry& entry);

}  // namespace vestrel
