// set-address OLD NEW: gives the device at OLD the bus address NEW.
#include <cstdio>

#include "app/i18n.h"
#include "bus/address_clock.h"
#include "bus/nodes.h"
#include "cli/cli.h"
#include "cli/session.h"
#include "cli/write_guard.h"

namespace vestrel::cli {
namespace {

int Run(Context& ctx) {
  ParsedArgs args;
  // OLD and NEW are both positional arguments, and each must be a bus address from 1 to 127.
  if (!ParseArgs(ctx, {}, {}, 2, 2, args)) return kUsage;
  uint8_t from = 0, to = 0;
  if (!ParseAddress(ctx, args.positional[0], from) || !ParseAddress(ctx, args.positional[1], to)) return kUsage;
  BusSession session(ctx);
  // Identifying the device at OLD fills its bus entry, so its type can be read on the next line.
  if (const int found = session.Identify(from); found != kOk) return found;
  Bus& bus = session.bus();
  const uint8_t type = bus.Module(from).Type;
  // A target above the type's highest address is refused before anything is written to the device.
  if (to > HighestAddress(type)) return UsageError(ctx, _("Адрес 127 допустим только для прибора Ралеф-УЛМА!"));
  AddressOutcome result;
  {
    // The guard covers only the address change and ends before anything is printed.
    const WriteGuard guard(2);  // a few exchanges
    result = ChangeAddress(bus, from, to);
  }
  // The exit code is always Report's. On Unchanged, the extra message does not change it.
  const int exit = Report(result);
  // After a change, the caption is looked up at the new address.
  if (result.change == AddressChange::Changed)
    std::printf("%s\n", Visible(DeviceCaption(bus.Module(to))).c_str());
  else if (result.change == AddressChange::Unchanged)
    Fail(kFailed, _("Прибор не принял новый адрес"));
  return exit;
}

const bool registered = RegisterCommand(
    {"set-address", "set-address OLD NEW", "смена адреса прибора на шине", Run});

}  // namespace
}  // namespace vestrel::cli
