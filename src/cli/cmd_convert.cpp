// convert FILE --to VERSION -o OUT.dmp: a device file converted to another firmware version.
#include "app/i18n.h"
#include "cli/cli.h"
#include "cli/session.h"
#include "files/device_file.h"
#include "files/file_tools.h"

namespace vestrel::cli {
namespace {

// The single positional argument is the input file, and both --to and -o must be given. The
// version is checked before the file is read.
int Run(Context& ctx) {
  ParsedArgs args;
  if (!ParseArgs(ctx, {"--to", "-o"}, {}, 1, 1, args)) return kUsage;
  if (!args.Value("--to") || !args.Value("-o")) return UsageError(ctx, _("нужны --to и -o"));
  unsigned version = 0;
  if (!ParseVersion(ctx, *args.Value("--to"), version)) return kUsage;
  std::vector<uint8_t> bytes;
  if (const Result read = ReadConfigFile(args.positional[0], bytes); !read) return Report(read);
  FileSession session(ctx);
  Bus& bus = session.bus();
  // A first byte of 0 puts the device at 127; any other first byte, or an empty file, puts it at
  // 1. The save below uses the same address, so it writes what the conversion left there.
  const uint8_t address = bytes.size() >= 1 && bytes[0] == 0 ? 127 : 1;
  // If the conversion fails, its notice is reported and no output file is written.
  if (const Result converted = files::ConvertDeviceFileBytes(bus, address, bytes, version); !converted)
    return Report(converted);
  return Report(files::SaveDeviceFile(bus, address, *args.Value("-o")));
}

const bool registered = RegisterCommand(
    {"convert", "convert FILE --to VERSION -o OUT.dmp",
     "преобразование файла прибора в другую версию прошивки (ГИРА 1.xx в 2.00 даёт СИРА)", Run});

}  // namespace
}  // namespace vestrel::cli
