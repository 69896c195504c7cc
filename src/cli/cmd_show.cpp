// show FILE: a device or system file as JSON, its header and every field by name.
#include <cstdio>

#include "app/i18n.h"
#include "cli/cli.h"
#include "cli/session.h"
#include "files/file_tools.h"
#include "files/system_file.h"

namespace vestrel::cli {
namespace {

int Run(Context& ctx) {
  ParsedArgs args;
  if (!ParseArgs(ctx, {}, {}, 1, 1, args)) return kUsage;
  const std::string& path = args.positional[0];
  std::vector<uint8_t> bytes;
  if (const Result read = ReadConfigFile(path, bytes); !read) return Report(read);
  FileSession session(ctx);
  Bus& bus = session.bus();
  if (files::GuessFileKind(path, bytes) == files::FileKind::System) {
    const files::OpenedSystem opened = files::OpenSystemFileBytes(bus, bytes);
    // A device the file could not give back makes it a file error, the others shown still; what
    // the load said comes first, as it did while it loaded.
    const int exit = Report(opened);
    if (opened.loaded) std::fputs(files::SystemFileJson(bus, bytes).c_str(), stdout);
    return exit;
  }
  if (bytes.size() < 3) return Fail(kFileError, _("Файл конфигурации запорчен!"));
  const uint8_t address = bytes[0] == 0 ? 127 : 1;
  const Result loaded = files::LoadDeviceFileAlone(bus, address, bytes);
  const int exit = Report(loaded);
  std::fputs(files::DeviceFileJson(bus, address, loaded.Ok(), bytes).c_str(), stdout);
  return exit;
}

const bool registered = RegisterCommand(
    {"show", "show FILE", "файл прибора или системы в виде JSON: заголовок и все поля по именам", Run});

}  // namespace
}  // namespace vestrel::cli
