// Placeholder routines until this family's transfers are built; they refuse to run.
#include "bus/routines.h"

namespace vestrel {

bool ReadCentralUnit(Bus&, ModuleEntry&) { return false; }
bool WriteCentralUnit(Bus&, ModuleEntry&) { return false; }

}  // namespace vestrel
