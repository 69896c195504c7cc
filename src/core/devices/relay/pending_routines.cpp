// Placeholder routines until this family's transfers are built; they refuse to run.
#include "bus/routines.h"

namespace vestrel {

bool ReadDena100(Bus&, ModuleEntry&) { return false; }
bool WriteDena100(Bus&, ModuleEntry&) { return false; }
bool ReadDena101(Bus&, ModuleEntry&) { return false; }
bool WriteDena101(Bus&, ModuleEntry&) { return false; }

}  // namespace vestrel
