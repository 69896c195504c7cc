// system open FILE.sdmp: loads a system file and reports each device;
// system save -o FILE.sdmp [--partial]: searches the bus, reads every device and saves them all;
// a search cut short or a device not read writes nothing unless --partial asks for it.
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
  if (const Result read = ReadConfigFile(args.positional[1], bytes); !read) return Report(read);
  FileSession session(ctx);
  Bus& bus = session.bus();
  const files::OpenedSystem opened = files::OpenSystemFileBytes(bus, bytes);
  // A device the file could not give back is reported (the file is not sound), before the
  // devices that loaded, as it was while loading.
  const int exit = Report(opened);
  if (!opened.loaded) return exit;
  for (unsigned a = 1; a < kAddresses; ++a) {
    const ModuleEntry& e = bus.Module(a);
    if (!e.Address) continue;
    std::printf("%u\t%u\t%u\t%u\t%s\t%s\n", a, e.Type, e.Version, e.PanelCount,
                e.ConfigLoaded ? _("загружен") : _("не прочитан"), Visible(DeviceCaption(e)).c_str());
  }
  return exit;
}

// The devices of the table, one line each, in search order.
void PrintDevices(const Bus& bus) {
  for (int i = 0; i < 127; ++i) {
    const unsigned a = i == 0 ? 127 : static_cast<unsigned>(i);
    const ModuleEntry& e = bus.modules[a];
    if (!e.Address) continue;
    std::printf("%u\t%u\t%u\t%u\t%s\t%s\n", a, e.Type, e.Version, e.PanelCount,
                e.ConfigLoaded ? _("загружен") : _("не прочитан"), Visible(DeviceCaption(e)).c_str());
  }
}

int Save(Context& ctx, const ParsedArgs& args) {
  if (args.positional.size() != 1 || !args.Value("-o")) return UsageError(ctx, _("нужен -o"));
  // Without --partial a file is written only when it holds the whole bus: a save never puts
  // less than was asked for in place of a file.
  const bool partial = args.Has("--partial");
  BusSession session(ctx);
  if (const int port = session.CheckPort(); port != kOk) return port;
  Bus& bus = session.bus();
  const SearchOutcome search = RunSearch(bus);
  // A search cut short before it found anything has said so.
  const int searched = Report(search);
  if (search.found == 0)
    return search.complete ? Fail(kNoDevice, _("Приборы не найдены")) : searched;
  int failed = (search.complete ? 0 : 1) + search.leftOut;
  for (int i = 0; i < 127; ++i) {
    const uint8_t a = static_cast<uint8_t>(i == 0 ? 127 : i);
    if (!bus.Module(a).Address) continue;
    // Once the port is gone no further device can be read.
    if (!bus.link.PortLost()) {
      const Result read = RunRead(bus, a);
      if (read) continue;
      Report(read);  // the port's message comes before the device it left unread
    }
    ++failed;
    Fail(kFailed, std::string(_("Не прочитан прибор ")) + DeviceCaption(bus.Module(a)));
  }
  if (failed && !partial) {
    PrintDevices(bus);
    return Fail(kFailed, _("Файл системы не записан: прочитана не вся система (--partial записывает прочитанное)"));
  }
  if (const Result saved = files::SaveSystemFile(bus, *args.Value("-o")); !saved) return Report(saved);
  PrintDevices(bus);
  // With --partial the file holds what could be read; a device that could not is not in it.
  return failed ? kFailed : kOk;
}

int Run(Context& ctx) {
  ParsedArgs args;
  if (!ParseArgs(ctx, {"-o"}, {"--partial"}, 1, 2, args)) return kUsage;
  if (args.positional[0] == "open") return Open(ctx, args);
  if (args.positional[0] == "save") return Save(ctx, args);
  return UsageError(ctx, std::string(_("неизвестная подкоманда ")) + args.positional[0]);
}

const bool registered = RegisterCommand(
    {"system", "system save -o FILE.sdmp [--partial] | system open FILE.sdmp",
     "save: поиск, чтение всех приборов и запись файла системы (только всей системы; --partial: и "
     "прерванного поиска или непрочитанных приборов, код 1); open: загрузка файла системы и отчёт по приборам",
     Run});

}  // namespace
}  // namespace vestrel::cli
