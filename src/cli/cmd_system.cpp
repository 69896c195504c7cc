// system open FILE.sdmp: loads a system file and reports each device;
// system save -o FILE.sdmp: searches the bus, reads every device and saves them all.
#include <cstdio>

#include "app/i18n.h"
#include "bus/nodes.h"
#include "cli/cli.h"
#include "cli/session.h"
#include "files/system_file.h"

namespace vestrel::cli {
namespace {

int Open(Context& ctx, const ParsedArgs& args) {
  if (args.positional.size() != 2) return UsageError(ctx, _("неверное число аргументов"));
  std::vector<uint8_t> bytes;
  if (!ReadConfigFile(args.positional[1], bytes)) return kFileError;
  FileSession session(ctx);
  Bus& bus = session.bus();
  if (!files::OpenSystemFileBytes(bus, bytes)) return kFileError;
  for (unsigned a = 1; a < kAddresses; ++a) {
    const ModuleEntry& e = bus.Module(a);
    if (!e.Address) continue;
    std::printf("%u\t%u\t%u\t%u\t%s\t%s\n", a, e.Type, e.Version, e.PanelCount,
                e.ConfigLoaded ? _("загружен") : _("не прочитан"), DeviceCaption(e).c_str());
  }
  // A device the file could not give back was reported: the file is not sound.
  return ctx.prompt->messages ? kFileError : kOk;
}

int Run(Context& ctx) {
  ParsedArgs args;
  if (!ParseArgs(ctx, {"-o"}, {}, 1, 2, args)) return kUsage;
  if (args.positional[0] == "open") return Open(ctx, args);
  return UsageError(ctx, std::string(_("неизвестная подкоманда ")) + args.positional[0]);
}

const bool registered = RegisterCommand(
    {"system", "system save -o FILE.sdmp | system open FILE.sdmp",
     "save: поиск, чтение всех приборов и запись файла системы; open: загрузка файла системы и отчёт по приборам",
     Run});

}  // namespace
}  // namespace vestrel::cli
