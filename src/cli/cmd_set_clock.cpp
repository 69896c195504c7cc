// set-clock ADDR [--at "YYYY-MM-DD HH:MM:SS"]: sets a device's clock to the PC's local time, or
// to the given one.
#include <cstdio>
#include <ctime>

#include "app/i18n.h"
#include "bus/address_clock.h"
#include "cli/cli.h"
#include "cli/session.h"
#include "cli/write_guard.h"

namespace vestrel::cli {
namespace {

// Strict "YYYY-MM-DD HH:MM:SS" of a real calendar date and time.
bool ParseTime(const std::string& text, std::tm& out) {
  int y, mo, d, h, mi, s;
  char tail;
  // The text must be 19 characters long and fill exactly six fields. For example, "2024-1-01
  // 10:00:000" reads month 1, leaves a '0' for the tail and is refused.
  if (text.size() != 19 || std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return false;
  // Fixed separator positions hold each field to its full width.
  for (std::size_t i : {4u, 7u}) if (text[i] != '-') return false;
  if (text[10] != ' ' || text[13] != ':' || text[16] != ':') return false;
  // The year is limited to 2000 to 2099. The negative checks catch signed fields such as a month
  // of "-1".
  if (y < 2000 || y > 2099 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
    return false;
  // February has 29 in the table, and the leap rule trims it. For example, 2023-02-29 is refused,
  // but 2000-02-29 is accepted because 2000 divides by 400.
  static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > kDays[mo - 1] || (mo == 2 && d == 29 && !leap)) return false;
  // The time fields are zeroed first. Then "2024-03-05" becomes tm_year 124 and tm_mon 2.
  out = std::tm{};
  out.tm_year = y - 1900, out.tm_mon = mo - 1, out.tm_mday = d;
  out.tm_hour = h, out.tm_min = mi, out.tm_sec = s;
  return true;
}

int Run(Context& ctx) {
  ParsedArgs args;
  if (!ParseArgs(ctx, {"--at"}, {}, 1, 1, args)) return kUsage;
  uint8_t address = 0;
  if (!ParseAddress(ctx, args.positional[0], address)) return kUsage;
  // The PC's local time is the default. A --at that does not parse is a usage error and does not
  // fall back to the PC's time.
  std::tm when = LocalTimeNow();
  if (const std::string* at = args.Value("--at"))
    if (!ParseTime(*at, when)) return UsageError(ctx, std::string(_("неверное время (нужно \"ГГГГ-ММ-ДД ЧЧ:ММ:СС\"): ")) + *at);
  BusSession session(ctx);
  if (const int found = session.Identify(address); found != kOk) return found;
  Result set;
  {
    // The guard covers only the clock write.
    const WriteGuard guard(2);
    set = SetClock(session.bus(), address, when);
  }
  if (!set) return Report(set);
  // The time printed is the one sent, either given or taken before the session opened.
  std::printf("%s\n", ClockText(when).c_str());
  return kOk;
}

const bool registered = RegisterCommand(
    {"set-clock", "set-clock ADDR [--at \"YYYY-MM-DD HH:MM:SS\"]",
     "установка часов прибора: местное время ПК или заданное", Run});

}  // namespace
}  // namespace vestrel::cli
