// diff A B [--address ADDR] [--json]: compares two configurations element by element. Each side
// is a device file, a system file or device:ADDR (the device read from the bus, which stays as it
// was). A device with a system file takes the system's device at its address; a device file,
// which carries no address, the one --address names, or else the system's one device of its
// type. Exit 0 when they are equal and 1 when they differ, as diff does; 2 when they cannot be
// compared (a device that answered but could not be read included); 4 when nothing answers at a
// device's address, 3 and 5 as every command.
#include <cstdio>
#include <optional>

#include "app/i18n.h"
#include "cli/cli.h"
#include "cli/session.h"
#include "compare/sources.h"
#include "files/file_tools.h"

namespace vestrel::cli {
namespace {

using compare::Snapshot;

// One side: a single device, or a whole system.
struct Side {
  bool system = false;
  uint8_t address = 0;  // device:ADDR
  std::vector<Snapshot> devices;
};

int ReadDevice(Context& ctx, uint8_t address, Side& side) {
  BusSession session(ctx);
  if (const int found = session.Identify(address); found != kOk) return found;
  std::optional<Snapshot> s = compare::ReadDeviceSnapshot(session.bus(), address);
  if (!s) return kFailed;
  side.devices.push_back(std::move(*s));
  return kOk;
}

int Load(Context& ctx, const std::string& arg, Side& side) {
  if (arg.rfind("device:", 0) == 0) {
    if (!ParseAddress(ctx, arg.substr(7), side.address)) return kUsage;
    return ReadDevice(ctx, side.address, side);
  }
  std::vector<uint8_t> bytes;
  if (const Result read = ReadConfigFile(arg, bytes); !read) return Report(read);
  Result opened;
  if (files::GuessFileKind(arg, bytes) == files::FileKind::System) {
    side.system = true;
    auto devices = compare::SystemFileSnapshots(bytes, opened);
    // A device entry the file could not give back is reported: the file is not sound.
    if (!devices || !opened) return opened ? kFileError : Report(opened);
    side.devices = std::move(*devices);
    return kOk;
  }
  auto device = compare::DeviceFileSnapshot(bytes, opened);
  // A file that loaded and still gives no configuration to compare is no configuration file.
  if (!device) return opened ? kFileError : Report(opened);
  side.devices.push_back(std::move(*device));
  return kOk;
}

// The device of a system that a single device is compared with: the one at `address`; for a
// device file without one, the system's only device of the file's type (null when there is none
// or more than one; `addresses` then lists those of the type).
const Snapshot* AtAddress(const Side& system, uint8_t address, const Snapshot& device, std::string& addresses) {
  const Snapshot* found = nullptr;
  int count = 0;
  for (const Snapshot& s : system.devices) {
    if (address != 0) {
      if (s.address == address) return &s;
      continue;
    }
    if (s.type != device.type) continue;
    found = &s;
    ++count;
    addresses += (addresses.empty() ? "" : ", ") + std::to_string(s.address);
  }
  return count == 1 ? found : nullptr;
}

int Run(Context& ctx) {
  ParsedArgs args;
  if (!ParseArgs(ctx, {"--address"}, {"--json"}, 2, 2, args)) return kUsage;
  uint8_t chosen = 0;
  if (const std::string* a = args.Value("--address"); a && !ParseAddress(ctx, *a, chosen)) return kUsage;
  // Exit 1 says that the two differ and nothing else: a device that could not be read (or gave
  // an unknown type) is "cannot be compared", 2.
  auto trouble = [](int code) { return code == kFailed ? kUsage : code; };
  Side left, right;
  if (const int code = Load(ctx, args.positional[0], left); code != kOk) return trouble(code);
  if (const int code = Load(ctx, args.positional[1], right); code != kOk) return trouble(code);

  std::vector<compare::DeviceComparison> found;
  bool withAddress = true;
  if (left.system && right.system) {
    found = compare::CompareSystems(left.devices, right.devices);
  } else if (left.system != right.system) {
    const Side& system = left.system ? left : right;
    const Side& device = left.system ? right : left;
    const uint8_t address = device.address ? device.address : chosen;
    std::string addresses;
    const Snapshot* entry = AtAddress(system, address, device.devices.front(), addresses);
    if (!entry) {
      compare::DeviceComparison c;
      c.address = address;
      c.device = device.devices.front().caption;
      if (address != 0)
        c.error = _("В файле системы нет прибора с этим адресом.");
      else if (addresses.empty())
        c.error = _("В файле системы нет прибора этого типа.");
      else
        c.error = _("В файле системы несколько приборов этого типа; адрес укажите с --address: ") + addresses;
      found.push_back(std::move(c));
    } else {
      found.push_back(left.system ? compare::CompareSnapshots(*entry, device.devices.front())
                                  : compare::CompareSnapshots(device.devices.front(), *entry));
    }
  } else {
    withAddress = left.address != 0 || right.address != 0;
    found.push_back(compare::CompareSnapshots(left.devices.front(), right.devices.front()));
  }

  // Two systems list the devices they do not share among their differences; a single device
  // that cannot be compared is trouble, not a difference.
  const bool systems = left.system && right.system;
  bool equal = true, comparable = true;
  for (const compare::DeviceComparison& c : found) {
    equal = equal && c.Equal();
    if (!c.error.empty() && !systems) {
      comparable = false;
      Fail(kUsage, c.device + ": " + c.error);
    }
  }
  if (args.Has("--json")) {
    std::fputs(compare::DifferencesJson(found).c_str(), stdout);
  } else if (comparable) {
    for (const compare::DeviceComparison& c : found)
      for (const std::string& line : compare::DifferenceLines(c, withAddress))
        std::printf("%s\n", Visible(line).c_str());
  }
  if (!comparable) return kUsage;
  return equal ? kOk : kFailed;
}

const bool registered = RegisterCommand(
    {"diff", "diff A B [--address ADDR] [--json]",
     "сравнение двух конфигураций по элементам; A и B - файл прибора, файл системы или device:ADDR "
     "(прибор читается, не изменяясь); файл прибора с файлом системы - прибор по --address или "
     "единственный прибор этого типа; код 0 - равны, 1 - различаются, 2 - сравнение невозможно",
     Run});

}  // namespace
}  // namespace vestrel::cli
