// Placeholder routines until this family's transfers are built; they refuse to run.
#include "bus/routines.h"

namespace vestrel {

bool ReadVela100(Bus&, ModuleEntry&) { return false; }
bool WriteVela100(Bus&, ModuleEntry&) { return false; }
bool ReadVela101(Bus&, ModuleEntry&) { return false; }
bool WriteVela101(Bus&, ModuleEntry&) { return false; }
bool ReadKima100(Bus&, ModuleEntry&) { return false; }
bool WriteKima100(Bus&, ModuleEntry&) { return false; }

}  // namespace vestrel
