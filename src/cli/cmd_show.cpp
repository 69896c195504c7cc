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
  if (!ReadConfigFile(path, bytes)) return kFileError;
  FileSession session(ctx);
  Bus& bus = session.bus();
  if (files::GuessFileKind(path, bytes) == files::FileKind::System) {
    if (!files::OpenSystemFileBytes(bus, bytes)) return kFileError;
    std::fputs(files::SystemFileJson(bus, bytes).c_str(), stdout);
    return ctx.prompt->messages ? kFileError : kOk;
  }
  if (bytes.size() < 3) return Fail(kFileError, _("Файл конфигурации запорчен!"));
  const uint8_t address = bytes[0] == 0 ? 127 : 1;
  const bool loaded = files::LoadDeviceFileAlone(bus, address, bytes);
  std::fputs(files::DeviceFileJson(bus, address, loaded, bytes).c_str(), stdout);
  return loaded ? kOk : kFileError;
}

const bool registered = RegisterCommand(
    {"show", "show FILE", "файл прибора или системы в виде JSON: заголовок и все поля по именам", Run});

}  // namespace
}  // namespace vestrel::cli
