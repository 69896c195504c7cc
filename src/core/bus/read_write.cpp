#include "bus/read_write.h"

#include "app/i18n.h"

namespace vestrel {

bool BeginReadCommand(Bus& bus, uint8_t address) {
  if (address == 0) return false;
  if (bus.readRunning) {
    bus.prompt.Message(_("Внимание"), _("Уже идет чтение конфигурации прибора!"),
                       PromptIcon::None);
    return false;
  }
  if (bus.Module(address).ConfigLoaded &&
      !bus.prompt.Question(_("Чтение конфигурации прибора"), _("Прибор уже прочитан. Перечитать?"),
                           PromptIcon::None))
    return false;
  if (bus.searchRunning) {
    bus.stopSearch = true;
    bus.searchRunning = false;
  }
  bus.readRunning = true;
  bus.uprSaved = bus.upr;
  bus.upr.SetAll(false);
  bus.events.ApplyCommandStates(bus.upr);
  return true;
}

bool RunRead(Bus& bus, uint8_t address) {
  using U = UprElementFlags;
  ModuleEntry& entry = bus.Module(address);
  bool ok = false;
  if (entry.Address != 0 && bus.link.OpenPort(bus.settings.PortName, bus.settings.BaudRate)) {
    bus.readRunning = true;
    bus.link.activeRepeat = bus.settings.RepetRead;
    entry.Busy = 1;
    ok = RunReadRoutine(bus, entry);
    if (ok) {
      bus.readRunning = false;
      bus.events.RedrawList();
      bus.fullWrite[address & 0x7F] = false;
    }
    entry.Busy = 0;
  }
  bus.readRunning = false;
  bus.link.ClosePort();
  // The saved states were taken before the read; they follow what the read left.
  const bool loaded = entry.ConfigLoaded != 0;
  bus.uprSaved[U::WriteModule] = loaded;
  bus.uprSaved[U::SaveFile] = loaded;
  bus.upr = bus.uprSaved;
  bus.events.ApplyCommandStates(bus.upr);
  return ok;
}

TreeDoubleClick TreeDoubleClickAction(const Bus& bus, uint8_t address) {
  if (address == 0) return TreeDoubleClick::Nothing;
  if (bus.modules[address & 0x7F].ConfigLoaded) return TreeDoubleClick::Expand;
  return bus.readRunning ? TreeDoubleClick::Nothing : TreeDoubleClick::Read;
}

bool WriteCommand(Bus& bus, uint8_t address) {
  if (!bus.prompt.Question(_("Запись изменений в прибор"), _("Записать изменения в прибор?"),
                           PromptIcon::None))
    return false;
  if (!bus.link.OpenPort(bus.settings.PortName, bus.settings.BaudRate)) return false;
  ModuleEntry& entry = bus.Module(address);
  const bool ok = entry.Address != 0 && RunWriteRoutine(bus, entry);
  if (ok)
    bus.prompt.Message(_("Запись в модуль"), _("Изменения записаны успешно."),
                       PromptIcon::Information);
  else
    bus.prompt.Message(_("Запись в модуль"), _("Ошибка записи изменений."), PromptIcon::Error);
  bus.link.ClosePort();
  return ok;
}

}  // namespace vestrel
