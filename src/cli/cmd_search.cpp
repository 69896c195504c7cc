// search: every address of the bus, one line per device found.
#include <cstdio>

#include "app/i18n.h"
#include "bus/nodes.h"
#include "bus/search.h"
#include "cli/cli.h"
#include "cli/session.h"

namespace vestrel::cli {
namespace {

int Run(Context& ctx) {
  ParsedArgs args;
  if (!ParseArgs(ctx, {}, {}, 0, 0, args)) return kUsage;
  BusSession session(ctx);
  if (const int port = session.CheckPort(); port != kOk) return port;
  Bus& bus = session.bus();
  const SearchOutcome outcome = RunSearch(bus);
  // A search cut short, or one that left a device out (its message is shown), does not list
  // the whole bus.
  const int exit = Report(outcome);
  // The search order: 127 first, then 1 to 126.
  for (int i = 0; i < 127; ++i) {
    const unsigned a = i == 0 ? 127 : static_cast<unsigned>(i);
    const ModuleEntry& e = bus.Module(a);
    if (!e.Address) continue;
    std::printf("%u\t%u\t%u\t%u\t%s\n", a, e.Type, e.Version, e.PanelCount, Visible(DeviceCaption(e)).c_str());
  }
  return exit;
}

const bool registered = RegisterCommand(
    {"search", "search",
     "поиск приборов: по строке на прибор (адрес, тип, версия, число панелей, название)", Run});

}  // namespace
}  // namespace vestrel::cli
