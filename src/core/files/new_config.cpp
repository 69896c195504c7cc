#include "files/new_config.h"

#include <algorithm>
#include <cstring>

#include "app/i18n.h"
#include "central/image.h"
#include "devices/cabinet/cabinet.h"
#include "files/device_file.h"
#include "files/file_routines.h"

namespace vestrel::files {

bool NewConfiguration(Bus& bus, uint8_t address) {
  if (address == 0 || address > 127) return false;
  ModuleEntry& e = bus.Module(address);
  if (e.Address == 0) return false;
  if (!CatalogueRowUsed(e.Type)) {
    Attention(bus, _("Неизвестный тип прибора!"));
    return false;
  }
  if (FindVersionSlot(e.Type, e.Version) < 0) {
    Attention(bus, _("Неизвестная версия прибора!"));
    return false;
  }
  if (e.ConfigLoaded &&
      !bus.prompt.Question(_("Внимание"), _("Заменить текущую конфигурацию прибора!"),
                           PromptIcon::Question))
    return false;

  if (e.Type == 0) {
    if (!e.ConfigLoaded) {
      std::fill(bus.central.reference.begin(), bus.central.reference.end(), 0);
      bus.fullWrite[address] = true;
    }
    bus.central.current = central::DefaultImage();
  } else if (e.Type >= 20 && e.Type <= 22) {
    ImagePair* p = PrepareForLoad(bus, address);
    const auto image = cabinet::DefaultImage(e.Type);
    if (!p || p->current.size() < image.size()) return false;
    std::copy(image.begin(), image.end(), p->current.begin());
  } else {
    const FileClass cls = FileClassOf(e.Type, e.Version);
    if (cls == FileClass::None) return false;
    NewModule(bus, cls, address);
  }
  RebuildGroups(bus, address);
  return true;
}

}  // namespace vestrel::files
