// Placeholder routines until this family's transfers are built; they refuse to run.
#include "bus/routines.h"

namespace vestrel {

bool ReadRFan(Bus&, ModuleEntry&) { return false; }
bool WriteRFan(Bus&, ModuleEntry&) { return false; }
bool ReadRPump(Bus&, ModuleEntry&) { return false; }
bool WriteRPump(Bus&, ModuleEntry&) { return false; }
bool ReadRValve(Bus&, ModuleEntry&) { return false; }
bool WriteRValve(Bus&, ModuleEntry&) { return false; }

}  // namespace vestrel
