// Placeholder routines until this family's transfers are built; they refuse to run.
#include "bus/routines.h"

namespace vestrel {

bool ReadGira100(Bus&, ModuleEntry&) { return false; }
bool WriteGira100(Bus&, ModuleEntry&) { return false; }
bool ReadGira104(Bus&, ModuleEntry&) { return false; }
bool WriteGira104(Bus&, ModuleEntry&) { return false; }
bool ReadGira200(Bus&, ModuleEntry&) { return false; }
bool WriteGira200(Bus&, ModuleEntry&) { return false; }

}  // namespace vestrel
