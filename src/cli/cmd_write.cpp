// write ADDR FILE.dmp [--changes]: writes a device file into the device. The file is loaded as
// into a device whose configuration is not loaded, so every byte goes; with --changes the device
// is read first and only what differs from it is sent.
#include "app/i18n.h"
#include "bus/read_write.h"
#include "cli/cli.h"
#include "cli/session.h"
#include "files/device_file.h"

namespace vestrel::cli {
namespace {

int Run(Context& ctx) {
  ParsedArgs args;
  if (!ParseArgs(ctx, {}, {"--changes"}, 2, 2, args)) return kUsage;
  uint8_t address = 0;
  if (!ParseAddress(ctx, args.positional[0], address)) return kUsage;
  std::vector<uint8_t> bytes;
  if (!ReadConfigFile(args.positional[1], bytes)) return kFileError;
  BusSession session(ctx);
  if (const int found = session.Identify(address); found != kOk) return found;
  Bus& bus = session.bus();
  // The command line asked for these: the write itself and, after reading the device for
  // --changes, putting the file in place of what was read.
  session.prompt().answered = {_("Записать изменения в прибор?"), _("Заменить текущую конфигурацию прибора!")};
  if (args.Has("--changes") && !RunRead(bus, address)) return kFailed;
  if (!files::OpenDeviceFileBytes(bus, address, bytes)) return ctx.prompt->refusals ? kFailed : kFileError;
  return WriteCommand(bus, address) ? kOk : kFailed;
}

const bool registered = RegisterCommand(
    {"write", "write ADDR FILE.dmp [--changes]",
     "запись файла прибора в прибор: все байты, с --changes только отличия от прочитанного из прибора", Run});

}  // namespace
}  // namespace vestrel::cli
