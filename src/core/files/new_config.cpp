/*
 * Puts the default configuration of a device's type and firmware version into the bus buffers,
 * after checking its record and asking before it replaces a loaded configuration.
 */
#include "files/new_config.h"

#include <algorithm>
#include <cstring>

#include "app/i18n.h"
#include "central/image.h"
#include "central/image100.h"
#include "devices/family.h"
#include "files/device_file.h"
#include "files/file_io.h"
#include "files/file_routines.h"

namespace vestrel::files {

Result NewConfiguration(Bus& bus, uint8_t address) {
  // Only addresses 1 to 127 are accepted; others fail with no notice.
  if (address == 0 || address > 127) return OutcomeCode::Failed;
  ModuleEntry& e = bus.Module(address);
  if (e.Address == 0) return OutcomeCode::Failed;
  if (!CatalogueRowUsed(e.Type)) {
    return Result(OutcomeCode::Failed, Attention(N_("Неизвестный тип прибора!")));
  }
  if (FindVersionSlot(e.Type, e.Version) < 0) {
    return Result(OutcomeCode::Failed, Attention(N_("Неизвестная версия прибора!")));
  }
  if (e.ConfigLoaded &&
      !bus.prompt.Question(_("Внимание"), _("Заменить текущую конфигурацию прибора!"),
                           PromptIcon::Question))
    return OutcomeCode::Failed;

  if (e.Type == kTypeCentral) {
    // The reference is zeroed and a full write flagged only on a first load; a replacement keeps
    // the existing reference.
    if (!e.ConfigLoaded) {
      std::fill(bus.central.reference.begin(), bus.central.reference.end(), 0);
      bus.fullWrite[address] = true;
    }
    bus.central.current = central::DefaultImage();
    // A 1.00 unit also gets its separate load100 default.
    if (e.Version == 100) bus.central.load100 = central::DefaultImage100();
  } else {
    const Layout* layout = FileLayout(e.Type, e.Version);
    if (!layout) return OutcomeCode::Failed;
    NewModule(bus, *layout, address);
  }
  // Group nodes are rebuilt on both branches.
  RebuildGroups(bus, address);
  return {};
}

}  // namespace vestrel::files
