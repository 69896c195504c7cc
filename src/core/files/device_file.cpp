#include "files/device_file.h"

#include <fmt/format.h>

#include <cstring>

#include "app/i18n.h"
#include "bus/nodes.h"
#include "central/image.h"
#include "central/transfer.h"
#include "devices/family.h"
#include "files/file_io.h"
#include "files/file_routines.h"

namespace vestrel::files {

namespace {

const char* TypeName(unsigned type) { return CatalogueRow(type).Name; }

// Whether a file of type `fileType` may go into a device of `deviceType`: its own type, or the
// type its files are converted into.
bool TypeFits(unsigned fileType, unsigned deviceType) {
  const TypeDescriptor* t = TypeDescription(fileType);
  return fileType == deviceType || (t && t->successor == static_cast<int>(deviceType));
}

}  // namespace

void RebuildGroups(OpenTarget into, uint8_t address) {
  ModuleEntry& e = into.config.Module(address);
  into.events.ClearDeviceChildren(address);
  e.ConfigLoaded = 1;
  into.events.AddGroupNodes(e);
  into.events.RedrawList();
}

std::vector<uint8_t> DeviceFileContent(Bus& bus, uint8_t address) {
  std::vector<uint8_t> out;
  ModuleEntry& e = bus.Module(address);
  if (e.Address == 0 || !e.ConfigLoaded) return out;
  if (e.Type == kTypeCentral && e.Version == 100) {
    const std::vector<uint8_t> memory = central::StoredImage100(bus);
    if (!memory.empty()) {
      out = {0, 100};
      Append(out, memory.data(), memory.size());
    }
    return out;
  }
  if (e.Type == kTypeCentral) {
    uint8_t* image = bus.central.current.data();
    central::CompactBeforeStoring(bus);
    central::StampChecksum(image);
    out = {0, e.Version};
    Append(out, image, central::kImageSize);
    return out;
  }
  const Layout* layout = FileLayout(e.Type, e.Version);
  if (!layout) return out;
  if (!layout->block) {
    const uint8_t version = layout->panelsInVersion ? static_cast<uint8_t>(100 + e.PanelCount)
                                                    : e.Version;
    out = {e.Type, version};
  }
  const std::size_t header = out.size();
  WriteFile(bus, *layout, out, address);
  if (out.size() == header) out.clear();  // no buffers to write from
  return out;
}

Result SaveDeviceFile(Bus& bus, uint8_t address, const std::string& path) {
  std::vector<uint8_t> bytes = DeviceFileContent(bus, address);
  // No configuration, or a type and version without a file form: nothing is stored, and the
  // person must not believe otherwise.
  if (bytes.empty()) return SaveFailure(path, "");
  std::string error;
  if (!SaveFilesAtomically({{path, std::move(bytes)}}, error, AskToReplaceReadOnly(bus.prompt)))
    return SaveFailure(path, error);
  return {};
}

Result OpenDeviceFile(OpenTarget into, uint8_t address, const std::string& path) {
  if (address == 0) {
    return Refused(Attention(N_("Нет обнаруженных приборов!")));
  }
  std::vector<uint8_t> bytes;
  bool notRegular = false;
  if (!ReadFileBytes(path, kMaxDeviceFile, bytes, &notRegular)) {
    return Refused(Attention(FileReadFailureKey(notRegular)));
  }
  return OpenDeviceFileBytes(into, address, bytes);
}

Result OpenDeviceFileBytes(OpenTarget into, uint8_t address, const std::vector<uint8_t>& bytes) {
  if (address == 0 || address > 127 || into.config.Module(address).Address == 0) {
    return Refused(Attention(N_("Нет обнаруженных приборов!")));
  }
  ModuleEntry& dev = into.config.Module(address);
  const std::string devName = EntryName(dev);
  // Shorter than its own header: nothing in it can be a configuration.
  if (bytes.size() < 3) {
    return Refused(Attention(N_("Файл конфигурации запорчен!")));
  }
  const unsigned T = bytes[0], V = bytes[1], X = bytes[2];

  // Type.
  if (!TypeFits(T, dev.Type)) {
    return Refused(Attention(N_("Тип конфигурации не соответствует типу прибора!"),
                             {fmt::format("\n{}{} v.{}\n{}{} v.{}", _("Прибор: "), devName,
                                          dev.Version + dev.PanelCount, _("Конфигурация: "),
                                          TypeName(T), V)}));
  }
  // Version.
  if (!FileVersionKnown(T, V)) {
    return Refused(Attention(N_("Неизвестная версия конфигурации прибора!"),
                             {fmt::format("\n{}{}\n{}{}", _("Прибор: тип - "), TypeName(T),
                                          _("Конфигурация: версия - v."), V)}));
  }
  // Compared with the device.
  bool convert = false;
  if (IsPanelType(dev.Type)) {
    // A file whose version byte names its panels holds them there, any other in its third byte.
    const Layout* layout = FileLayout(T, V);
    const bool inVersion = layout && layout->panelsInVersion;
    const unsigned fileVersion = inVersion ? layout->versions[0] : V;
    const unsigned filePanels = inVersion ? V - fileVersion : X;
    const int devIndicators = PanelIndicators(dev.Type, dev.PanelCount);
    const int fileIndicators = PanelIndicators(static_cast<uint8_t>(T), static_cast<uint8_t>(filePanels));
    auto ask = [&](const char* what) {
      return into.prompt.Question(
          _("Внимание"),
          fmt::format("{}\n{}{}/{} v.{}\n{}{}/{} v.{}\n{}", _(what), _("Прибор: "), devName,
                      devIndicators, dev.Version, _("Конфигурация: "), TypeName(T), fileIndicators,
                      fileVersion, _("Продолжить?")),
          PromptIcon::Question);
    };
    if (dev.Version == fileVersion) {
      if (filePanels > dev.PanelCount &&
          !ask("Колличество индикаторов конфигурации не соответствует колличеству индикаторов "
               "прибора!"))
        return OutcomeCode::Failed;
    } else {
      if (!ask("Версия конфигурации не соответствует версии прибора!")) return OutcomeCode::Failed;
      convert = true;
    }
  } else if (dev.Version != V) {
    if (!into.prompt.Question(_("Внимание"),
                              fmt::format("{}\n{}{} v.{}\n{}{} v.{}\n{}",
                                          _("Версия конфигурации не соответствует версии прибора!"),
                                          _("Прибор: "), devName, dev.Version, _("Конфигурация: "),
                                          TypeName(T), V, _("Продолжить?")),
                              PromptIcon::Question))
      return OutcomeCode::Failed;
    convert = true;
  }
  // Replacement.
  if (dev.ConfigLoaded &&
      !into.prompt.Question(_("Внимание"), _("Заменить текущую конфигурацию прибора!"),
                            PromptIcon::Question))
    return OutcomeCode::Failed;

  // Load.
  if (dev.Type == kTypeCentral) {
    const std::size_t size = V == 200 ? central::kImageSize : CentralStore::kLoad100Size;
    if (bytes.size() < 2 + size) {
      return Refused(Attention(N_("Файл конфигурации запорчен!")));
    }
    if (!dev.ConfigLoaded) {
      std::fill(into.config.central.reference.begin(), into.config.central.reference.end(), 0);
      into.config.fullWrite[address] = true;
    }
    uint8_t* target =
        V == 200 ? into.config.central.current.data() : into.config.central.load100.data();
    std::memcpy(target, bytes.data() + 2, size);
    // A 1.00 file becomes the 2.00 image every central unit is edited as.
    if (V == 100) central::ChangeVer(into.config.central, V);
  } else {
    const Layout* fileLayout = FileLayout(T, V);
    const Layout* devLayout = FileLayout(dev.Type, dev.Version);
    if (!fileLayout) return OutcomeCode::FileError;  // the version check let nothing else pass
    if (!devLayout) {
      return Refused(Attention(N_("Неизвестная версия прибора!")));
    }
    if (!fileLayout->block && bytes.size() < 2 + fileLayout->size) {
      return Refused(Attention(N_("Файл конфигурации запорчен!")));
    }
    // A loaded configuration must survive a file that turns out to be corrupted.
    ImagePair* before = dev.ConfigLoaded ? into.config.DeviceImages(address) : nullptr;
    const std::vector<uint8_t> saved = before ? before->current : std::vector<uint8_t>{};
    ByteReader file(bytes);
    if (!ReadFile(into.config, *fileLayout, file, address)) {
      if (before && before->current.size() == saved.size()) before->current = saved;
      return Refused(Attention(N_("Файл конфигурации запорчен!")));
    }
    if (convert) {
      // The conversion keeps, in the fields the other version lacks, what the device's area
      // held. A device without a configuration has only the zeros of fresh buffers there, which
      // are no setting at all (a cancel time of 0 minutes, cleared flag bits): it starts from
      // its version's defaults.
      if (!before) PutDefaultArea(into.config, *devLayout, address);
      ChangeVer(into.config, *devLayout, address, V);
    }
  }
  RebuildGroups(into, address);
  return {};
}

}  // namespace vestrel::files
