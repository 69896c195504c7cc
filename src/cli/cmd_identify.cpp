// identify ADDR: who answers at a bus address.
#include <cstdio>

#include "app/i18n.h"
#include "bus/nodes.h"
#include "bus/probe.h"
#include "cli/cli.h"
#include "cli/session.h"

namespace vestrel::cli {
namespace {

int Run(Context& ctx) {
  ParsedArgs args;
  if (!ParseArgs(ctx, {}, {}, 1, 1, args)) return kUsage;
  uint8_t address = 0;
  if (!ParseAddress(ctx, args.positional[0], address)) return kUsage;
  BusSession session(ctx);
  const Probe p = ProbeAddress(session.bus(), address);
  if (p.code == OutcomeCode::NoDevice)
    return Fail(kNoDevice, std::string(_("Нет ответа по адресу ")) + std::to_string(address));
  if (p.answered && !p) {
    // What answered is told all the same; the catalogue does not serve it.
    std::printf("%u\t%u\t%u\t%u\t%s\n", address, p.type, p.version, p.variant, _("неизвестный прибор"));
    return ExitCode(p.code);
  }
  if (!p) return Report(p);
  const ModuleEntry& e = p.entry;
  std::printf("%u\t%u\t%u\t%u\t%s\n", address, e.Type, e.Version, e.PanelCount, Visible(DeviceCaption(e)).c_str());
  return kOk;
}

const bool registered = RegisterCommand(
    {"identify", "identify ADDR",
     "кто отвечает по адресу: адрес, тип, версия, число панелей, название", Run});

}  // namespace
}  // namespace vestrel::cli
