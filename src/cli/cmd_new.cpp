// new TYPE VERSION --address A [--panels N] -o FILE.dmp: the default configuration of a device
// type and firmware version, saved as a device file.
#include "app/command_line.h"
#include "app/i18n.h"
#include "bus/declare.h"
#include "cli/cli.h"
#include "cli/session.h"
#include "devices/family.h"
#include "files/device_file.h"
#include "files/file_tools.h"
#include "files/new_config.h"

namespace vestrel::cli {
namespace {

int Run(Context& ctx) {
  ParsedArgs args;
  // TYPE and VERSION are the two positional arguments. --address and -o are checked after them, so
  // a bad type or version is told first.
  if (!ParseArgs(ctx, {"--address", "--panels", "-o"}, {}, 2, 2, args)) return kUsage;
  long type = 0;
  // The type must be a decimal from 0 to 255, so the later casts to unsigned and uint8_t keep its
  // value.
  if (!ParseDecimal(args.positional[0], 0, 255, type)) return UsageError(ctx, std::string(_("неверный тип прибора ")) + args.positional[0]);
  unsigned version = 0;
  if (!ParseVersion(ctx, args.positional[1], version)) return kUsage;
  if (!args.Value("--address") || !args.Value("-o")) return UsageError(ctx, _("нужны --address и -o"));
  uint8_t address = 0;
  if (!ParseAddress(ctx, *args.Value("--address"), address)) return kUsage;

  // The type and version are checked against the catalogue before any session is opened.
  if (!CatalogueRowUsed(static_cast<unsigned>(type))) return Fail(kUsage, _("Неизвестный тип прибора!"));
  // versionIndex is the version's position in the type's list. For example, list {100, 101} with
  // version 101 gives 1. If a version appears twice, the later position wins.
  const std::vector<uint8_t> versions = TypeVersions(static_cast<uint8_t>(type));
  int versionIndex = -1;
  for (std::size_t k = 0; k < versions.size(); ++k)
    if (versions[k] == version) versionIndex = static_cast<int>(k);
  if (versionIndex < 0) return Fail(kUsage, _("Неизвестная версия прибора!"));

  long panels = 0;
  if (const std::string* p = args.Value("--panels")) {
    const TypeDescriptor* t = TypeDescription(static_cast<unsigned>(type));
    // A type without a positive maxPanels gets 0, so any --panels for it is refused. Without
    // --panels, the count stays 0.
    const long most = t && t->maxPanels > 0 ? t->maxPanels : 0;
    if (most == 0) return UsageError(ctx, _("--panels бывает только у панелей индикации (тип 2 и 5)"));
    // The count must lie in 0 to maxPanels. For example, with a maximum of 3, "4" is a usage
    // error.
    if (!ParseDecimal(*p, 0, most, panels))
      return UsageError(ctx, std::string(_("неверное число панелей ")) + *p);
  }

  FileSession session(ctx);
  Bus& bus = session.bus();
  DeviceDeclaration d;
  d.address = address;
  d.type = static_cast<int>(type);
  d.versionIndex = versionIndex;
  d.panelCount = static_cast<uint8_t>(panels);
  uint8_t next = 0;
  // If DeclareDevice refuses the declaration, the command ends with the usage code and prints
  // nothing here.
  if (!DeclareDevice(bus, d, next)) return kUsage;
  // The device has to be declared before its default configuration is made, and it is made before
  // it can be saved.
  if (const Result made = files::NewConfiguration(bus, address); !made) return Report(made);
  return Report(files::SaveDeviceFile(bus, address, *args.Value("-o")));
}

const bool registered = RegisterCommand(
    {"new", "new TYPE VERSION --address A [--panels N] -o FILE.dmp",
     "заводская конфигурация прибора в файл (панели: тип 2 - 0..3 панели расширения, тип 5 - 0..5 панелей)", Run});

}  // namespace
}  // namespace vestrel::cli
