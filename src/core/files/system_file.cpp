#include "files/system_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/i18n.h"
#include "bus/nodes.h"
#include "central/image.h"
#include "devices/cabinet/cabinet.h"
#include "devices/panel/panel_image.h"
#include "files/device_file.h"
#include "files/file_io.h"
#include "files/file_routines.h"

namespace vestrel::files {

namespace {

bool IsCabinetType(unsigned type) { return type >= 20 && type <= 22; }

// The version byte a record's entry begins with.
uint8_t EntryVersionByte(const ModuleEntry& e) {
  if ((e.Type == 2 || e.Type == 5) && e.Version == 100) return static_cast<uint8_t>(100 + e.PanelCount);
  return e.Version;
}

void AppendEntry(Bus& bus, unsigned a, std::vector<uint8_t>& out) {
  ModuleEntry& e = bus.Module(a);
  const std::size_t start = out.size();
  const std::size_t size = EntrySize(e);
  if (size == 0) return;
  if (e.Type == 0) {
    uint8_t* image = bus.central.current.data();
    central::CompactImage(image, bus.events);
    out.push_back(0);
    out.push_back(e.Version);
    Append(out, image, central::kImageSize);
  } else if (IsCabinetType(e.Type)) {
    out.push_back(e.Type);
    out.push_back(e.Version);
    ImagePair* p = bus.DeviceImages(a);
    const std::size_t n = cabinet::ImageSize(e.Type);
    if (p && p->current.size() >= n) Append(out, p->current.data(), n);
  } else {
    const FileClass cls = FileClassOf(e.Type, e.Version);
    if (!ClassInfo(cls).block) {
      out.push_back(e.Type);
      out.push_back(EntryVersionByte(e));
    }
    WriteBlock(bus, cls, out, static_cast<uint8_t>(a));
  }
  // Buffers that were missing still take their room, so that the entries after them stay in
  // their places; a block of zeros fails its check when it is read.
  out.resize(start + size, 0);
}

// Whether a record's panel count is one its type can have.
bool PanelCountPossible(const ModuleEntry& e) {
  if (e.Type == 2) return e.PanelCount <= kGira1MaxPanels;
  if (e.Type == 5) return e.PanelCount <= kGira2MaxPanels;
  return true;
}

class SystemLoader {
 public:
  SystemLoader(Bus& bus, const std::vector<uint8_t>& bytes) : bus_(bus), file_(bytes) {}

  void Run() {
    std::vector<uint8_t> table(kModuleTableSize);
    file_.Read(table.data(), table.size());
    std::memcpy(static_cast<void*>(bus_.modules.data()), table.data(), table.size());
    // Record 0 is never a device.
    bus_.modules[0] = ModuleEntry{};
    for (unsigned a = 1; a < kAddresses; ++a)
      if (bus_.modules[a].Address != 0) LoadRecord(a);
  }

 private:
  void Report(unsigned a, const std::string& text) {
    const ModuleEntry& e = bus_.Module(a);
    const std::string name = EntryName(e);
    char head[64];
    std::snprintf(head, sizeof head, "%d", static_cast<int>(a));
    bus_.prompt.Message(_("Внимание"),
                        std::string(_("Прибор: адрес - ")) + head + _(", тип - ") + name + "\n" + text,
                        PromptIcon::Warning);
  }

  void Drop(unsigned a) {
    ModuleEntry& e = bus_.Module(a);
    e.Address = 0;
    e.ConfigLoaded = 0;
  }

  void LoadRecord(unsigned a) {
    ModuleEntry& e = bus_.Module(a);
    e.Busy = 0;
    e.ConfigLoaded = e.ConfigLoaded ? 1 : 0;
    if (std::find(std::begin(e.Name), std::end(e.Name), '\0') == std::end(e.Name)) {
      if (CatalogueRowUsed(e.Type))
        CopyCatalogueName(e);
      else
        std::memset(e.Name, 0, sizeof e.Name);
      Report(a, _("Имя прибора в файле конфигурации запорчено!"));
    }
    if (!CatalogueRowUsed(e.Type)) {
      // No entry was ever written for a type the program does not know.
      Report(a, _("Неизвестный тип прибора!"));
      Drop(a);
      return;
    }
    if (e.Address != a || !PanelCountPossible(e)) {
      Report(a, _("Запись прибора в файле конфигурации недопустима!"));
      if (e.ConfigLoaded) file_.Skip(EntrySize(e));
      Drop(a);
      return;
    }
    const int slot = FindVersionSlot(e.Type, e.Version);
    if (e.ConfigLoaded) {
      uint8_t header[2] = {};
      if (file_.Read(header, 2) < 2) {
        Corrupted(a);
      } else if (header[0] != e.Type) {
        Report(a, _("Тип конфигурации не соответствует типу прибора!"));
        Skip(e, header);
        Drop(a);
        return;
      } else if (slot < 0) {
        Report(a, _("Версия прибора не поддерживается программой!"));
        Skip(e, header);
        Drop(a);
        return;
      } else if (header[1] != EntryVersionByte(e)) {
        Report(a, _("Версия конфигурации не соответствует версии прибора!"));
        Skip(e, header);
        e.ConfigLoaded = 0;
      }
    } else if (slot < 0) {
      Report(a, _("Версия прибора не поддерживается программой!"));
      Drop(a);
      return;
    }
    e.VersionSlot = static_cast<uint8_t>(slot);

    if (e.Type == 0)
      std::fill(bus_.central.reference.begin(), bus_.central.reference.end(), 0);
    else
      bus_.images.Prepare(FamilyOfType(e.Type), a);
    if (e.Type == 2 || e.Type == 5) CopyCatalogueName(e);
    bus_.events.DeviceFound(e);
    if (!e.ConfigLoaded) return;

    bus_.fullWrite[a] = true;
    if (!ReadImage(a)) {
      Corrupted(a);
      return;
    }
    ++bus_.deviceCount;
    RebuildGroups(bus_, static_cast<uint8_t>(a));
  }

  // The rest of an entry whose header was read. Its size is the one the record stands for;
  // when the record's version is one the program does not know, the entry's own header, which
  // the saving program wrote from the record before it was spoiled, tells the size instead.
  void Skip(const ModuleEntry& e, const uint8_t* header) {
    std::size_t size = FindVersionSlot(e.Type, e.Version) >= 0 ? EntrySize(e) : 0;
    if (size == 0) {
      ModuleEntry fromHeader{};
      fromHeader.Type = header[0];
      fromHeader.Version = header[1];
      size = EntrySize(fromHeader);
    }
    if (size > 2) file_.Skip(size - 2);
  }

  void Corrupted(unsigned a) {
    Report(a, _("Файл конфигурации запорчен!"));
    bus_.Module(a).ConfigLoaded = 0;
  }

  bool ReadImage(unsigned a) {
    ModuleEntry& e = bus_.Module(a);
    if (e.Type == 0 || IsCabinetType(e.Type)) {
      uint8_t* target = e.Type == 0 ? bus_.central.current.data() : bus_.DeviceImages(a)->current.data();
      const std::size_t size = e.Type == 0 ? central::kImageSize : cabinet::ImageSize(e.Type);
      if (file_.Remaining() < size) {
        file_.Skip(size);
        return false;
      }
      file_.Read(target, size);
      return true;
    }
    return ReadBlock(bus_, FileClassOf(e.Type, e.Version), file_, static_cast<uint8_t>(a));
  }

  Bus& bus_;
  ByteReader file_;
};

}  // namespace

std::size_t EntrySize(const ModuleEntry& e) {
  if (e.Type == 0) return 2 + central::kImageSize;
  if (IsCabinetType(e.Type)) return 2 + cabinet::ImageSize(e.Type);
  const FileClassInfo& info = ClassInfo(FileClassOf(e.Type, e.Version));
  if (info.cls == FileClass::None) return 0;
  return info.block ? info.size : 2 + info.size;
}

std::vector<uint8_t> SystemFileContent(Bus& bus) {
  std::vector<uint8_t> out(kModuleTableSize);
  std::memcpy(out.data(), static_cast<const void*>(bus.modules.data()), kModuleTableSize);
  for (unsigned a = 1; a < kAddresses; ++a) {
    const ModuleEntry& e = bus.Module(a);
    if (e.Address != 0 && e.ConfigLoaded) AppendEntry(bus, a, out);
  }
  return out;
}

bool SaveSystemFile(Bus& bus, const std::string& path) {
  std::string error;
  if (!SaveFilesAtomically({{path, SystemFileContent(bus)}}, error)) {
    ReportSaveFailure(bus.prompt, path, error);
    return false;
  }
  return true;
}

bool OpenSystemFile(Bus& bus, const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, kMaxSystemFile, bytes)) {
    Attention(bus, _("Файл конфигурации занят или отсутствует!"));
    return false;
  }
  return OpenSystemFileBytes(bus, bytes);
}

bool OpenSystemFileBytes(Bus& bus, const std::vector<uint8_t>& bytes) {
  if (bytes.size() < kModuleTableSize) {
    Attention(bus, _("Файл конфигурации запорчен!"));
    return false;
  }
  if (bus.deviceCount != 0 &&
      !bus.prompt.Question(_("Внимание"), _("Заменить текущую конфигурацию системы!"),
                           PromptIcon::Question))
    return false;
  bus.deviceCount = 0;
  bus.events.ClearTree();
  bus.events.RedrawList();
  SystemLoader(bus, bytes).Run();
  return true;
}

}  // namespace vestrel::files
