// system open FILE.sdmp: loads a system file and reports each device;
// system save -o FILE.sdmp: searches the bus, reads every device and saves them all.
#include <cstdio>

#include "app/i18n.h"
#include "bus/nodes.h"
#include "bus/read_write.h"
#include "bus/search.h"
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

int Save(Context& ctx, const ParsedArgs& args) {
  if (args.positional.size() != 1 || !args.Value("-o")) return UsageError(ctx, _("нужен -o"));
  BusSession session(ctx);
  if (const int port = session.CheckPort(); port != kOk) return port;
  Bus& bus = session.bus();
  if (RunSearch(bus) == 0) return Fail(kNoDevice, _("Приборы не найдены"));
  int failed = 0;
  for (int i = 0; i < 127; ++i) {
    const uint8_t a = static_cast<uint8_t>(i == 0 ? 127 : i);
    if (!bus.Module(a).Address) continue;
    if (RunRead(bus, a)) continue;
    ++failed;
    Fail(kFailed, std::string(_("Не прочитан прибор ")) + DeviceCaption(bus.Module(a)));
  }
  if (!files::SaveSystemFile(bus, *args.Value("-o"))) return kFileError;
  for (int i = 0; i < 127; ++i) {
    const unsigned a = i == 0 ? 127 : static_cast<unsigned>(i);
    const ModuleEntry& e = bus.Module(a);
    if (!e.Address) continue;
    std::printf("%u\t%u\t%u\t%u\t%s\t%s\n", a, e.Type, e.Version, e.PanelCount,
                e.ConfigLoaded ? _("загружен") : _("не прочитан"), DeviceCaption(e).c_str());
  }
  // The file holds what could be read; a device that could not is not in it.
  return failed ? kFailed : kOk;
}

int Run(Context& ctx) {
  ParsedArgs args;
  if (!ParseArgs(ctx, {"-o"}, {}, 1, 2, args)) return kUsage;
  if (args.positional[0] == "open") return Open(ctx, args);
  if (args.positional[0] == "save") return Save(ctx, args);
  return UsageError(ctx, std::string(_("неизвестная подкоманда ")) + args.positional[0]);
}

const bool registered = RegisterCommand(
    {"system", "system save -o FILE.sdmp | system open FILE.sdmp",
     "save: поиск, чтение всех приборов и запись файла системы; open: загрузка файла системы и отчёт по приборам",
     Run});

}  // namespace
}  // namespace vestrel::cli
