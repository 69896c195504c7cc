// csv FILE -o OUT.csv: the central unit's tables of a device file or a system file as the two
// tab-separated files (OUT.csv and OUT.csv_mdb).
#include "app/i18n.h"
#include "bus/device_types.h"
#include "cli/cli.h"
#include "cli/session.h"
#include "files/csv_export.h"
#include "files/file_tools.h"
#include "files/system_file.h"

namespace vestrel::cli {
namespace {

int Run(Context& ctx) {
  ParsedArgs args;
  if (!ParseArgs(ctx, {"-o"}, {}, 1, 1, args)) return kUsage;
  if (!args.Value("-o")) return UsageError(ctx, _("нужен -o"));
  const std::string& path = args.positional[0];
  std::vector<uint8_t> bytes;
  if (const Result read = ReadConfigFile(path, bytes); !read) return Report(read);
  FileSession session(ctx);
  Bus& bus = session.bus();
  uint8_t address = 0;
  if (files::GuessFileKind(path, bytes) == files::FileKind::System) {
    const files::OpenedSystem opened = files::OpenSystemFileBytes(bus, bytes);
    if (!opened.loaded) return Report(opened);
    // The devices the file could not give back are told; the tables need the central unit alone.
    Report(opened);
    for (unsigned a = 1; a < kAddresses && !address; ++a)
      if (bus.Module(a).Address && bus.Module(a).Type == kTypeCentral && bus.Module(a).ConfigLoaded) address = static_cast<uint8_t>(a);
  } else {
    if (bytes.empty() || bytes[0] != 0) return Fail(kFileError, _("В файле нет конфигурации прибора Ралеф-УЛМА"));
    if (const Result loaded = files::LoadDeviceFileAlone(bus, 127, bytes); !loaded) return Report(loaded);
    address = 127;
  }
  if (!address) return Fail(kFileError, _("В файле нет конфигурации прибора Ралеф-УЛМА"));
  return Report(files::ExportCsv(bus, address, *args.Value("-o")));
}

const bool registered = RegisterCommand(
    {"csv", "csv FILE -o OUT.csv",
     "таблицы прибора Ралеф-УЛМА из файла прибора или системы в OUT.csv и OUT.csv_mdb", Run});

}  // namespace
}  // namespace vestrel::cli
