#include "bus/read_write.h"

#include <utility>
#include <vector>

#include "app/i18n.h"
#include "bus/device_types.h"

namespace vestrel {
namespace {

// What a read may change of a device before it knows whether it ends well: its image pair (the
// central unit's buffers for the central unit), its loaded flag and its full-write flag.
struct DeviceState {
  ImagePair pair;
  std::vector<uint8_t> centralCurrent;
  std::vector<uint8_t> centralReference;
  uint8_t configLoaded = 0;
  bool fullWrite = false;
};

DeviceState SaveDeviceState(Bus& bus, const ModuleEntry& entry) {
  DeviceState s;
  if (const ImageSlot slot = ImageSlotOf(entry.Type); slot.Used())
    s.pair = bus.images.Pair(slot, entry.Address);
  if (entry.Type == kTypeCentral) {
    s.centralCurrent = bus.central.current;
    s.centralReference = bus.central.reference;
  }
  s.configLoaded = entry.ConfigLoaded;
  s.fullWrite = bus.fullWrite[entry.Address & 0x7F];
  return s;
}

// Puts the device back as it was before the read, group nodes included.
void RestoreDeviceState(Bus& bus, ModuleEntry& entry, DeviceState&& s) {
  if (const ImageSlot slot = ImageSlotOf(entry.Type); slot.Used())
    bus.images.Pair(slot, entry.Address) = std::move(s.pair);
  if (entry.Type == kTypeCentral) {
    bus.central.current = std::move(s.centralCurrent);
    bus.central.reference = std::move(s.centralReference);
  }
  bus.fullWrite[entry.Address & 0x7F] = s.fullWrite;
  entry.ConfigLoaded = s.configLoaded;
  if (entry.ConfigLoaded) bus.events.AddGroupNodes(entry);
}

}  // namespace

bool BeginReadCommand(Bus& bus, uint8_t address) {
  if (address == 0) return false;
  if (bus.readRunning) {
    bus.prompt.Message(_("Внимание"), _("Уже идет чтение конфигурации прибора!"),
                       PromptIcon::Warning);
    return false;
  }
  if (bus.Module(address).ConfigLoaded &&
      !bus.prompt.Question(_("Чтение конфигурации прибора"), _("Прибор уже прочитан. Перечитать?"),
                           PromptIcon::None))
    return false;
  bus.stopRead = false;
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

Result RunRead(Bus& bus, uint8_t address) {
  using U = UprElementFlags;
  ModuleEntry& entry = bus.Module(address);
  bool ok = false;
  Result opened = OutcomeCode::Failed;
  if (entry.Address != 0) opened = bus.link.OpenPort(bus.settings.PortName, bus.settings.BaudRate);
  if (opened) {
    bus.readRunning = true;
    bus.link.activeRepeat = bus.settings.RepetRead;
    entry.Busy = 1;
    DeviceState before = SaveDeviceState(bus, entry);
    bus.link.cancel = &bus.stopRead;
    ok = RunReadRoutine(bus, entry);
    bus.link.cancel = nullptr;
    // A read that was stopped leaves the device as it found it: a half-read image is of no use,
    // and the one it replaced may hold edits that were never written or saved.
    if (!ok && bus.stopRead) {
      entry.Busy = 0;
      RestoreDeviceState(bus, entry, std::move(before));
    }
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
  if (!opened) return opened;
  return ok ? OutcomeCode::Ok : OutcomeCode::Failed;
}

TreeDoubleClick TreeDoubleClickAction(const Bus& bus, uint8_t address) {
  if (address == 0) return TreeDoubleClick::Nothing;
  if (bus.modules[address & 0x7F].ConfigLoaded) return TreeDoubleClick::Expand;
  return bus.readRunning ? TreeDoubleClick::Nothing : TreeDoubleClick::Read;
}

void RequestReadStop(Bus& bus) {
  if (bus.readRunning) bus.stopRead = true;
}

bool ReadStopped(const Bus& bus) { return bus.stopRead; }

Result WriteCommand(Bus& bus, uint8_t address) {
  if (!bus.prompt.Question(_("Запись изменений в прибор"), _("Записать изменения в прибор?"),
                           PromptIcon::None))
    return OutcomeCode::Failed;
  if (Result opened = bus.link.OpenPort(bus.settings.PortName, bus.settings.BaudRate); !opened)
    return opened;
  ModuleEntry& entry = bus.Module(address);
  const bool ok = entry.Address != 0 && RunWriteRoutine(bus, entry);
  bus.link.ClosePort();
  if (ok)
    return {
        OutcomeCode::Ok,
        Notice{
            N_("Запись в модуль"), N_("Изменения записаны успешно."), {}, PromptIcon::Information}};
  return {OutcomeCode::Failed,
          Notice{N_("Запись в модуль"), N_("Ошибка записи изменений."), {}, PromptIcon::Error}};
}

}  // namespace vestrel
