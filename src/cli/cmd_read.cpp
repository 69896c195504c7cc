// read ADDR [--hex] [-o FILE.dmp]: reads the configuration of a device; prints it decoded (or
// as a hex dump of its memory) and saves it as a device file.
#include <cstdio>

#include "app/i18n.h"
#include "bus/nodes.h"
#include "bus/read_write.h"
#include "cli/cli.h"
#include "cli/session.h"
#include "files/device_file.h"
#include "files/file_tools.h"

namespace vestrel::cli {
namespace {

void HexDump(const std::vector<uint8_t>& bytes) {
  for (std::size_t row = 0; row < bytes.size(); row += 16) {
    std::printf("%04zx:", row);
    for (std::size_t i = row; i < row + 16 && i < bytes.size(); ++i) std::printf(" %02x", bytes[i]);
    std::printf("\n");
  }
}

int Run(Context& ctx) {
  ParsedArgs args;
  if (!ParseArgs(ctx, {"-o"}, {"--hex"}, 1, 1, args)) return kUsage;
  uint8_t address = 0;
  if (!ParseAddress(ctx, args.positional[0], address)) return kUsage;
  BusSession session(ctx);
  if (const int found = session.Identify(address); found != kOk) return found;
  Bus& bus = session.bus();
  if (const Result read = RunRead(bus, address); !read) return Report(read);
  if (args.Has("--hex")) {
    HexDump(files::DeviceMemory(bus, address));
  } else if (!args.Has("-o")) {
    std::printf("%s\n%s\n", Visible(DeviceCaption(bus.Module(address))).c_str(), files::ConfigJson(bus, address).c_str());
  }
  if (const std::string* path = args.Value("-o"))
    if (const Result saved = files::SaveDeviceFile(bus, address, *path); !saved) return Report(saved);
  return kOk;
}

const bool registered = RegisterCommand(
    {"read", "read ADDR [--hex] [-o FILE.dmp]",
     "чтение конфигурации прибора: вывод по полям (--hex: дамп памяти), -o: запись в файл прибора", Run});

}  // namespace
}  // namespace vestrel::cli
