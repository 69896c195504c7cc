// write ADDR FILE.dmp [--changes] [--verify]: writes a device file into the device. The file is
// loaded as into a device whose configuration is not loaded, so every byte goes; with --changes
// the device is read first and only what differs from it is sent. With --verify what the write
// sent is read back after a successful write and every byte compared with what was written; a
// read-back that fails the device's check value still names the bytes that differ.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "app/i18n.h"
#include "bus/read_write.h"
#include "cli/cli.h"
#include "cli/session.h"
#include "cli/write_guard.h"
#include "compare/verify.h"
#include "files/device_file.h"

namespace vestrel::cli {
namespace {

// Reads back what the write sent into a scratch copy and compares it with the image written.
int Verify(Bus& bus, uint8_t address) {
  const compare::Verification v = compare::VerifyWrite(bus, address);
  const std::vector<std::string> lines = compare::VerificationLines(v);
  if (v.Holds()) {
    std::fprintf(stderr, "%s\n", lines.front().c_str());
    return kOk;
  }
  Fail(kFailed, lines.front());
  for (std::size_t i = 1; i < lines.size(); ++i) std::fprintf(stderr, "  %s\n", Visible(lines[i]).c_str());
  return kFailed;
}

int Run(Context& ctx) {
  ParsedArgs args;
  if (!ParseArgs(ctx, {}, {"--changes", "--verify"}, 2, 2, args)) return kUsage;
  uint8_t address = 0;
  if (!ParseAddress(ctx, args.positional[0], address)) return kUsage;
  std::vector<uint8_t> bytes;
  if (const Result read = ReadConfigFile(args.positional[1], bytes); !read) return Report(read);
  BusSession session(ctx);
  if (const int found = session.Identify(address); found != kOk) return found;
  Bus& bus = session.bus();
  // The command line asked for these: the write itself and, after reading the device for
  // --changes, putting the file in place of what was read.
  session.prompt().answered = {_("Записать изменения в прибор?"), _("Заменить текущую конфигурацию прибора!")};
  if (args.Has("--changes"))
    if (const Result read = RunRead(bus, address); !read) return Report(read);
  // A question answered No ends it as given up (1), a refused file as a file error (5).
  if (const Result opened = files::OpenDeviceFileBytes(bus, address, bytes); !opened) return Report(opened);
  {
    // Ctrl+C and the like wait until the device has its whole configuration and the end of the
    // write; the expected time counts a request and a reply per byte.
    const long bytesOnLine = 2L * static_cast<long>(ImageSlotOf(bus.Module(address).Type).size);
    const WriteGuard guard(static_cast<int>(bytesOnLine * 11 / std::max<int32_t>(ctx.options.settings.BaudRate, 1)) + 2);
    if (const int written = Report(WriteCommand(bus, address)); written != kOk) return written;
  }
  return args.Has("--verify") ? Verify(bus, address) : kOk;
}

const bool registered = RegisterCommand(
    {"write", "write ADDR FILE.dmp [--changes] [--verify]",
     "запись файла прибора в прибор: все байты, с --changes только отличия от прочитанного из прибора; "
     "--verify: чтение прибора после записи и сравнение с записанным",
     Run});

}  // namespace
}  // namespace vestrel::cli
