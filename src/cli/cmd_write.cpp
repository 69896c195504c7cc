// write ADDR FILE.dmp [--changes] [--verify]: writes a device file into the device. The file is
// loaded as into a device whose configuration is not loaded, so every byte goes; with --changes
// the device is read first and only what differs from it is sent. With --verify the device is
// read back after a successful write and every byte of its memory compared with what was sent.
#include <cstdio>
#include <optional>

#include "app/i18n.h"
#include "bus/read_write.h"
#include "cli/cli.h"
#include "cli/session.h"
#include "compare/sources.h"
#include "files/device_file.h"

namespace vestrel::cli {
namespace {

// Reads the device back into a scratch copy and compares it with the image just written.
int Verify(Bus& bus, uint8_t address) {
  const std::optional<compare::Snapshot> written = compare::SnapshotOf(bus, address);
  const std::optional<compare::Snapshot> read = compare::ReadDeviceSnapshot(bus, address);
  if (!written || !read) return Fail(kFailed, _("Проверка записи не выполнена: прибор не прочитан."));
  const compare::DeviceComparison c = compare::CompareSnapshots(*written, *read, true);
  if (c.Equal()) {
    std::fprintf(stderr, "%s\n", _("Проверка записи: прибор хранит записанное."));
    return kOk;
  }
  Fail(kFailed, _("Проверка записи: прибор хранит не то, что записано:"));
  for (const std::string& line : compare::DifferenceLines(c, true)) std::fprintf(stderr, "  %s\n", Visible(line).c_str());
  return kFailed;
}

int Run(Context& ctx) {
  ParsedArgs args;
  if (!ParseArgs(ctx, {}, {"--changes", "--verify"}, 2, 2, args)) return kUsage;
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
  if (!WriteCommand(bus, address)) return kFailed;
  return args.Has("--verify") ? Verify(bus, address) : kOk;
}

const bool registered = RegisterCommand(
    {"write", "write ADDR FILE.dmp [--changes] [--verify]",
     "запись файла прибора в прибор: все байты, с --changes только отличия от прочитанного из прибора; "
     "--verify: чтение прибора после записи и сравнение с записанным",
     Run});

}  // namespace
}  // namespace vestrel::cli
