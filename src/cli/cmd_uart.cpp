// uart get|set|defaults ADDR [NAME=VALUE]...: the serial-interface parameters of the central unit.
#include <cstdio>

#include <fmt/printf.h>

#include "app/command_line.h"
#include "app/i18n.h"
#include "bus/device_types.h"
#include "central/uart.h"
#include "cli/cli.h"
#include "cli/session.h"
#include "cli/write_guard.h"

namespace vestrel::cli {
namespace {

using central::kUartParameters;

// Names on the command line, in the order of the parameter table.
constexpr const char* kNames[kUartParameters] = {
    "rs485_pause",      "rs232_pause",      "session_pause",  "turnaround_pause",
    "broadcast_pause",  "events_timeout",   "command_timeout", "search_timeout",
    "poll_attempts",    "command_attempts", "command_repeats"};

// Accepts either the command-line name or the parameter's id from the table written in decimal,
// giving the same index for both; -1 when neither matches, which Run reports as an unknown
// parameter.
int IndexOf(const std::string& name) {
  const auto& table = central::UartParameterTable();
  for (int i = 0; i < kUartParameters; ++i)
    if (name == kNames[i] || name == std::to_string(table[static_cast<std::size_t>(i)].id)) return i;
  return -1;
}

// One tab-separated line per parameter: name, id, shown value or "-" when the unit's value is not
// known, unit ("ms" or "count") and translated label.
void Print(const central::UartSettings& s) {
  const auto& table = central::UartParameterTable();
  for (int i = 0; i < kUartParameters; ++i) {
    const auto& info = table[static_cast<std::size_t>(i)];
    if (s.params[static_cast<std::size_t>(i)].known)
      std::printf("%s\t%u\t%d\t%s\t%s\n", kNames[i], info.id, s.Shown(i), info.milliseconds ? "ms" : "count", _(info.label));
    else
      std::printf("%s\t%u\t-\t%s\t%s\n", kNames[i], info.id, info.milliseconds ? "ms" : "count", _(info.label));
  }
}

int Run(Context& ctx) {
  ParsedArgs args;
  // Two positionals (subcommand and address) and at most one NAME=VALUE pair per parameter.
  if (!ParseArgs(ctx, {}, {}, 2, 2 + kUartParameters, args)) return kUsage;
  const std::string& what = args.positional[0];
  if (what != "get" && what != "set" && what != "defaults")
    return UsageError(ctx, std::string(_("неизвестная подкоманда ")) + what);
  uint8_t address = 0;
  if (!ParseAddress(ctx, args.positional[1], address)) return kUsage;
  // get and defaults take no pairs; set needs at least one.
  if (what != "set" && args.positional.size() > 2) return UsageError(ctx, _("неверное число аргументов"));
  if (what == "set" && args.positional.size() == 2) return UsageError(ctx, _("нужны пары ИМЯ=ЗНАЧЕНИЕ"));
  // The values are checked before anything is sent.
  std::vector<std::pair<int, long>> changes;
  for (std::size_t k = 2; k < args.positional.size(); ++k) {
    const std::string& pair = args.positional[k];
    const std::size_t eq = pair.find('=');
    // A pair without '=' gets index -1 and so is refused as an unknown parameter.
    const int index = eq == std::string::npos ? -1 : IndexOf(pair.substr(0, eq));
    if (index < 0) return UsageError(ctx, std::string(_("неизвестный параметр ")) + pair);
    // The bound depends on the parameter's unit: 0..1000 for milliseconds, 0..10 for counts. For
    // example, 20 passes only for a millisecond parameter, and 1500 passes for neither.
    const long most = central::UartParameterTable()[static_cast<std::size_t>(index)].milliseconds ? 1000 : 10;
    long value = 0;
    if (!ParseDecimal(pair.substr(eq + 1), 0, most, value))
      return UsageError(ctx, fmt::sprintf(_("%s: нужно число от %ld до %ld"), pair, 0L, most));
    changes.emplace_back(index, value);
  }

  // The bus is opened only after every pair has been checked, so a bad argument never reaches the
  // unit.
  BusSession session(ctx);
  if (const int found = session.Identify(address); found != kOk) return found;
  Bus& bus = session.bus();
  if (bus.Module(address).Type != kTypeCentral) return Fail(kFailed, _("Это не прибор Ралеф-УЛМА"));
  central::UartSettings state;
  // defaults reads nothing from the unit: the factory values go straight to the write.
  if (what == "defaults") {
    state.LoadDefaults();
  } else {
    if (const Result read = central::ReadUartSettings(bus.link, bus.settings, address, state); !read) {
      // What answered before the exchange was given up is printed all the same.
      if (read.code != OutcomeCode::PortError) Print(state);
      return Report(read);
    }
    if (what == "get") {
      Print(state);
      // A read with no error still fails get when the unit gave no answer.
      return state.answered ? kOk : kFailed;
    }
    // The pairs are applied in command-line order over the values read, so a later pair for the
    // same parameter wins.
    for (const auto& [index, value] : changes) state.SetShown(index, value);
    // A parameter that did not answer would be sent with a value nobody chose: refuse instead.
    std::string missing;
    for (int i = 0; i < kUartParameters; ++i) {
      bool given = false;
      for (const auto& c : changes) given = given || c.first == i;
      if (!state.params[static_cast<std::size_t>(i)].known && !given) missing += std::string(" ") + kNames[i];
    }
    if (!missing.empty()) {
      Print(state);
      return Fail(kFailed, _("Не все параметры прочитаны, ничего не записано:") + missing);
    }
  }
  Result written;
  {
    // The guard covers only the write call; an interruption waits until the write ends.
    const WriteGuard guard(3);  // one exchange per parameter
    written = central::WriteUartSettings(bus.link, bus.settings, address, state);
  }
  const int exit = Report(written);
  // After a refusal the values printed are what the unit holds; a given-up exchange prints none.
  bool refused = false;
  for (const central::UartParameter& p : state.params) refused = refused || p.refused;
  // When the exchange was given up, nothing is printed.
  if (written || refused) Print(state);
  return exit;
}

// The constant exists only so that the registration runs during static initialisation.
const bool registered = RegisterCommand(
    {"uart", "uart get|set|defaults ADDR [NAME=VALUE]...",
     "параметры последовательных интерфейсов прибора Ралеф-УЛМА: чтение, запись заданных, запись заводских", Run});

}  // namespace
}  // namespace vestrel::cli
