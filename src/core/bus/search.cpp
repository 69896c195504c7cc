/*
 * Runs the bus search in three parts. BeginSearchCommand checks and prepares the window's state.
 * RunSearch polls 127 first, then 1 to 126. EndSearch closes the port and restores the command
 * states, whether the search finished, stopped or never opened the port. AcceptIdentifyReply is
 * the check of an identify reply that the probe shares; it turns an accepted reply into a fresh
 * record named from the catalogue. EndSearch adjusts and applies the command states that
 * BeginSearchCommand saved, so the two must run in that order.
 */
#include "bus/search.h"

#include <fmt/printf.h>

#include <cstring>

#include "app/i18n.h"
#include "bus/device_types.h"
#include "bus/nodes.h"
#include "bus/transfer.h"

namespace vestrel {

bool BeginSearchCommand(Bus& bus) {
  if (bus.readRunning) {
    bus.prompt.Message(_("Внимание"), _("Идет чтение конфигурации прибора!"), PromptIcon::Warning);
    return false;
  }
  if (bus.deviceCount != 0 &&
      !bus.prompt.Question(_("Поиск приборов"), _("Есть обнаруженные приборы. Повторить поиск?"),
                           PromptIcon::None))
    return false;
  bus.deviceCount = 0;
  if (bus.searchRunning) return false;
  bus.images.DropAll();
  ProgressReading(bus.progress);
  bus.progress.SetRange(0, 128);
  bus.progress.SetPosition(0);
  bus.events.ClearTree();
  bus.stopSearch = false;
  // The states are saved before the thread can end and restore them.
  bus.uprSaved = bus.upr;
  bus.upr.SetAll(false);
  bus.upr[UprElementFlags::StopSearch] = true;
  bus.events.ApplyCommandStates(bus.upr);
  return true;
}

bool AcceptIdentifyReply(const uint8_t* reply, ModuleEntry& e) {
  const uint8_t t = reply[3];
  const uint8_t v = reply[4];
  if (!CatalogueRowUsed(t)) return false;
  const ModuleTypeEntry& row = CatalogueRow(t);
  bool accepted = false;
  for (const VersionSlotEntry& slot : row.Versions) {
    if (slot.Version == 0) break;
    // Type 2 firmware 101 to 103 is accepted by the first non-empty slot, whatever that slot's
    // version. Other firmware must equal some slot's version. The first slot with version 0 ends
    // the list.
    if ((t == 2 && v >= 101 && v <= 103) || slot.Version == v) {
      accepted = true;
      break;
    }
  }
  if (!accepted) return false;
  e = ModuleEntry{};
  e.Type = t;
  e.Address = reply[0];
  e.Version = v;
  e.PanelCount = reply[2];
  // For example, type 2 firmware 102 becomes Version 100 with PanelCount 2. Firmware 100 gives
  // PanelCount 0 in place of reply byte 2.
  if (t == 2 && v >= 100 && v <= 103) {
    e.PanelCount = static_cast<uint8_t>(v - 100);
    e.Version = 100;
  }
  const int slot = FindVersionSlot(t, e.Version);
  // A version with no slot falls back to slot 0.
  e.VersionSlot = static_cast<uint8_t>(slot < 0 ? 0 : slot);
  e.Busy = 0;
  e.ConfigLoaded = 0;
  CopyCatalogueName(e);
  return true;
}

namespace {

// The address of the central unit already entered, 0 when there is none.
unsigned CentralUnitAddress(const Bus& bus) {
  for (unsigned a = 1; a < kAddresses; ++a)
    if (bus.modules[a].Address != 0 && bus.modules[a].Type == kTypeCentral) return a;
  return 0;
}

void ReportSecondCentralUnit(Bus& bus, uint8_t address, unsigned kept) {
  const std::string text = fmt::sprintf(_("По адресу %d найден второй прибор Ралеф-УЛМА; он не внесён: конфигурация "
                                          "хранит один центральный прибор (по адресу %d)."),
                                        int{address}, static_cast<int>(kept));
  bus.prompt.Message(_("Поиск приборов"), text, PromptIcon::Warning);
}

}  // namespace

SearchOutcome RunSearch(Bus& bus) {
  bus.deviceCount = 0;
  bus.modules.fill(ModuleEntry{});
  SearchOutcome outcome;
  Result opened = bus.link.OpenPort(bus.settings.PortName, bus.settings.BaudRate);
  if (opened) {
    bus.searchRunning = true;
    bus.link.activeRepeat = static_cast<uint8_t>(bus.settings.RepetSearch & 0xFF);
    outcome.complete = true;
    // Iteration 0 asks 127, so 127 comes first, then 1 to 126; address 0 is never asked.
    for (int i = 0; i < 127; ++i) {
      const uint8_t a = static_cast<uint8_t>(i == 0 ? 127 : i);
      uint8_t reply[256] = {};
      // A stop request or a failed exchange ends the loop and records the address not got past.
      if (bus.stopSearch || !bus.link.in_out_paket(a, kCmdIdentify, 255, 255, reply)) {
        outcome.complete = false;
        outcome.stoppedAt = a;
        break;
      }
      if (reply[0] == 0) {
        bus.progress.Step();
        continue;
      }
      ModuleEntry e;
      if (!AcceptIdentifyReply(reply, e)) continue;
      // Only the table is scanned, so the first central unit entered is kept. Because 127 is asked
      // first, a central unit there wins over any found later.
      if (const unsigned kept = CentralUnitAddress(bus); e.Type == kTypeCentral && kept != 0) {
        ReportSecondCentralUnit(bus, a, kept);
        ++outcome.leftOut;
        bus.progress.Step();
        continue;
      }
      // The record is the polled address's; it names the address the device answered from.
      bus.modules[a] = e;
      ++bus.deviceCount;
      ++outcome.found;
      bus.events.DeviceFound(bus.modules[a]);
      bus.progress.Step();
    }
  } else {
    outcome.portError = bus.link.OpenError();
    outcome.Take(std::move(opened));
  }
  EndSearch(bus);
  if (outcome.stoppedAt != 0)
    outcome.Add(
        Notice{N_("Поиск приборов"),
               N_("Поиск приборов прерван на адресе %d. Найдено приборов: %d."),
               {static_cast<long long>(outcome.stoppedAt), static_cast<long long>(outcome.found)}});
  // For example, a complete search with 3 found and 1 left out ends Failed. An Ok search that
  // found nothing becomes NoDevice. A port error keeps its own code.
  if (outcome.Ok() && (!outcome.complete || outcome.leftOut > 0))
    outcome.code = OutcomeCode::Failed;
  if (outcome.Ok() && outcome.found == 0) outcome.code = OutcomeCode::NoDevice;
  return outcome;
}

void EndSearch(Bus& bus) {
  using U = UprElementFlags;
  bus.progress.SetPosition(0);
  // The flag is left raised, so BeginSearchCommand must lower it before the next search.
  bus.stopSearch = true;
  bus.link.ClosePort();
  bus.searchRunning = false;
  bus.uprSaved[U::NewModule] = true;
  bus.uprSaved[U::DelModule] = false;
  bus.uprSaved[U::Search] = true;
  bus.uprSaved[U::StopSearch] = false;
  bus.uprSaved[U::SaveFile] = false;
  bus.upr = bus.uprSaved;
  bus.events.ApplyCommandStates(bus.upr);
}

}  // namespace vestrel
