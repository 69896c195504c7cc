/*
 * Answers questions about configuration files with no device on the bus. GuessFileKind and
 * FileKindToOpen sort a file by its suffix, then by whether its length equals the size
 * DeviceFileSize derives from its first two bytes. ReadEntryHeader turns a file's header bytes
 * into facts for display, and DeviceForFile turns them into the record the file loads as.
 * LoadDeviceFileAlone and ConvertDeviceFileBytes enter that record with EnterRecord before they
 * hand the bytes to OpenDeviceFileBytes, so the record exists when the file is opened.
 * ConfigValue, DeviceMemory and the JSON functions read the loaded images back out.
 */
#include "files/file_tools.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "app/i18n.h"
#include "bus/nodes.h"
#include "central/image.h"
#include "central/image100.h"
#include "devices/family.h"
#include "files/config_json.h"
#include "files/device_file.h"
#include "files/file_io.h"
#include "files/file_routines.h"
#include "files/json.h"
#include "files/system_file.h"

namespace vestrel::files {

namespace {

bool EndsWith(const std::string& path, const std::string& suffix) {
  if (path.size() < suffix.size()) return false;
  // Only the path's character is lowered, so the suffix must be passed in lower case for the match
  // to ignore case: "A.SDMP" matches ".sdmp".
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(path[path.size() - suffix.size() + i])) != suffix[i])
      return false;
  return true;
}

// Bytes of a device file of this type and version byte; 0 when it has no file form.
std::size_t DeviceFileSize(unsigned type, unsigned version) {
  if (type == kTypeCentral) {
    if (version == 200) return 2 + central::kImageSize;
    if (version == 100) return 2 + CentralStore::kLoad100Size;
    return 0;
  }
  const Layout* layout = FileLayout(type, version);
  if (!layout) return 0;
  // A block carries its own type and version bytes, so its file is just the layout's size; a plain
  // area gets the two header bytes in front, so a 50-byte area makes a 52-byte file.
  return layout->block ? layout->size : 2 + layout->size;
}

// The configuration of the device at `address`, walked from the field table of its layout.
Json ConfigValue(const Configuration& config, uint8_t address) {
  const ModuleEntry& e = config.Module(address);
  // An empty address or one whose configuration is not loaded yields JSON null.
  if (e.Address == 0 || !e.ConfigLoaded) return nullptr;
  const Layout* layout = FileLayout(e.Type, e.Version);
  if (!layout || !layout->fields) return nullptr;
  const uint8_t* image = nullptr;
  if (e.Type == kTypeCentral) {
    image = config.central.current.data();
  } else {
    const ImagePair* p = config.DeviceImages(address);
    // A buffer smaller than the type's image slot also yields null rather than a walk over it.
    if (!p || p->current.size() < ImageSlotOf(e.Type).size) return nullptr;
    image = p->current.data();
  }
  return FieldTableJson(image + layout->offset, *layout->fields, e.PanelCount);
}

Json HeaderJson(const EntryHeader& h) {
  // No check value for this header becomes JSON null; otherwise it becomes true or false.
  Json checksum = h.checksum == Checksum::None ? Json(nullptr) : Json(h.checksum == Checksum::Holds);
  return Json::Object()
      .Set("type", h.type)
      .Set("type_name", CatalogueRow(h.type).Name)
      .Set("version", h.version)
      .Set("panel_count", h.panelCount)
      .Set("byte2", h.byte2)
      .Set("size", h.size)
      .Set("expected_size", h.expected)
      .Set("checksum_holds", std::move(checksum));
}

}  // namespace

FileKind GuessFileKind(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (EndsWith(path, ".sdmp")) return FileKind::System;
  if (EndsWith(path, ".dmp")) return FileKind::Device;
  // A file whose length is exactly the one its header stands for counts as a device file, even
  // when it is as long as a module table.
  if (bytes.size() >= 2 && DeviceFileSize(bytes[0], bytes[1]) == bytes.size()) return FileKind::Device;
  // Anything shorter than a module table, including an empty file, falls back to Device.
  return bytes.size() >= kModuleTableSize ? FileKind::System : FileKind::Device;
}

FileKind FileKindToOpen(const std::string& path, FileKind chosenFilter) {
  std::vector<uint8_t> bytes;
  bool notRegular = false;
  // An unreadable file keeps the kind of the chosen filter.
  if (!ReadFileBytes(path, kMaxSystemFile, bytes, &notRegular)) return chosenFilter;
  return GuessFileKind(path, bytes);
}

bool ReadEntryHeader(const uint8_t* bytes, std::size_t size, EntryHeader& h) {
  h = EntryHeader{};
  // With fewer than three bytes, h is left at its defaults.
  if (size < 3) return false;
  h.type = bytes[0];
  h.version = bytes[1];
  h.byte2 = bytes[2];
  h.size = size;
  h.expected = DeviceFileSize(h.type, h.version);
  const Layout* layout = FileLayout(h.type, h.version);
  if (IsPanelType(h.type))
    h.panelCount = layout && layout->panelsInVersion ? h.version - layout->versions[0] : h.byte2;
  if (h.type == kTypeCentral && h.version == 200) {
    // A central 2.00 check covers the image after the two header bytes, and a file too short to
    // hold it Fails; types with no check value stay None.
    h.checksum = size >= 2 + central::kImageSize && central::ChecksumValid(bytes + 2) ? Checksum::Holds
                                                                                    : Checksum::Fails;
  } else if (layout && layout->block) {
    // A block is checked over its first layout->size bytes, and a short file Fails.
    h.checksum = size >= layout->size && BlockChecksumOk(bytes, layout->size) ? Checksum::Holds
                                                                             : Checksum::Fails;
  }
  return true;
}

Result DeviceForFile(const std::vector<uint8_t>& bytes, FileDevice& out) {
  if (bytes.size() < 3) {
    return Refused(Attention(N_("Файл конфигурации запорчен!")));
  }
  // The raw third byte x matters only for layouts that keep the panel count there.
  const unsigned t = bytes[0], v = bytes[1], x = bytes[2];
  if (!CatalogueRowUsed(t)) {
    return Refused(Attention(N_("Неизвестный тип прибора!")));
  }
  out = FileDevice{static_cast<uint8_t>(t), static_cast<uint8_t>(v), 0};
  const Layout* layout = DeviceLayout(t, v);
  if (t == kTypeCentral && v == 100) {
    // A 1.00 central unit file loads as 2.00, or into the 1.052 edition's 1.00 unit.
    out.version = FindVersionSlot(kTypeCentral, 200) >= 0 ? 200 : 100;
  } else if (layout && layout->panelsInVersion) {
    // A panel file with version byte 102 loads as the first version (100) with 102 - 100 = 2
    // panels.
    out.version = layout->versions[0];
    out.panelCount = static_cast<uint8_t>(v - layout->versions[0]);
  } else if (layout && layout->panelByte) {
    // A panel byte above the type's maximum is refused as a spoiled file before the version is
    // checked.
    if (x > static_cast<unsigned>(TypeDescription(t)->maxPanels)) {
      return Refused(Attention(N_("Файл конфигурации запорчен!")));
    }
    out.panelCount = static_cast<uint8_t>(x);
  }
  // The raw version byte is checked here, so a panel file's 100 + n byte must itself be a known
  // file version.
  if (!FileVersionKnown(t, v)) {
    return Refused(Attention(N_("Неизвестная версия конфигурации прибора!")));
  }
  return {};
}

void EnterRecord(OpenTarget into, uint8_t address, uint8_t type, uint8_t version,
                 uint8_t panelCount) {
  ModuleEntry e;
  e.Type = type;
  e.Address = address;
  e.Version = version;
  const int slot = FindVersionSlot(type, version);
  // An unknown version is clamped to slot 0.
  e.VersionSlot = static_cast<uint8_t>(slot < 0 ? 0 : slot);
  e.PanelCount = panelCount;
  CopyCatalogueName(e);
  into.config.Module(address) = e;
  // DeviceFound gets the entry as stored in the configuration, not the local copy.
  into.events.DeviceFound(into.config.Module(address));
}

Result LoadDeviceFileAlone(OpenTarget into, uint8_t address, const std::vector<uint8_t>& bytes) {
  FileDevice d;
  // A refused file returns before any record at the address is touched.
  if (Result r = DeviceForFile(bytes, d); !r) return r;
  EnterRecord(into, address, d.type, d.version, d.panelCount);
  return OpenDeviceFileBytes(into, address, bytes);
}

bool ConversionExists(unsigned fromType, unsigned fromVersion, unsigned toType, unsigned toVersion) {
  // The target must be the type the source becomes at toVersion and must have a version slot; only
  // then is the source version checked.
  if (toType != ConvertedType(fromType, toVersion) || FindVersionSlot(toType, toVersion) < 0) return false;
  return FileVersionKnown(fromType, fromVersion);
}

Result ConvertDeviceFileBytes(OpenTarget into, uint8_t address, const std::vector<uint8_t>& bytes,
                              unsigned toVersion) {
  FileDevice d;
  if (Result r = DeviceForFile(bytes, d); !r) return r;
  const unsigned toType = ConvertedType(d.type, toVersion);
  // The raw header bytes are passed, not d.version, since DeviceForFile may have rewritten a panel
  // version such as 102 to 100.
  if (!ConversionExists(bytes[0], bytes[1], toType, toVersion)) {
    return Refused(Attention(N_("Преобразование в эту версию невозможно!")));
  }
  const TypeDescriptor* from = TypeDescription(d.type);
  const uint8_t panels =
      toType != d.type && from && from->successorPanels ? from->successorPanels(bytes[1]) : d.panelCount;
  EnterRecord(into, address, static_cast<uint8_t>(toType), static_cast<uint8_t>(toVersion), panels);
  return OpenDeviceFileBytes(into, address, bytes);
}

std::vector<uint8_t> DeviceMemory(const Configuration& config, uint8_t address) {
  const ModuleEntry& e = config.Module(address);
  if (e.Address == 0 || !e.ConfigLoaded) return {};
  if (e.Type == kTypeCentral && e.Version == 100)
    return central::Image100From(config.central.current.data(), config.central.load100.data());
  if (e.Type == kTypeCentral) return config.central.current;
  const ImagePair* p = config.DeviceImages(address);
  const Layout* layout = FileLayout(e.Type, e.Version);
  if (!p || !layout) return {};
  // The first-generation panel holds its area but the file-only last byte.
  const std::size_t offset = layout->offset, size = layout->deviceSize;
  // An area that would run past the buffer yields empty rather than a partial copy.
  if (offset + size > p->current.size()) return {};
  return {p->current.begin() + static_cast<std::ptrdiff_t>(offset),
          p->current.begin() + static_cast<std::ptrdiff_t>(offset + size)};
}

std::string ConfigJson(const Configuration& config, uint8_t address) {
  std::string s = ConfigValue(config, address).Dump();
  // Dump ends with a newline, which is removed here; an unloaded device gives "null".
  s.pop_back();
  return s;
}

std::string DeviceFileJson(const Configuration& config, uint8_t address, bool loaded, const std::vector<uint8_t>& bytes) {
  EntryHeader h;
  // The result is ignored: with fewer than three bytes the header keeps its defaults.
  ReadEntryHeader(bytes.data(), bytes.size(), h);
  Json j = Json::Object().Set("kind", "device").Set("header", HeaderJson(h));
  j.Set("config", loaded ? ConfigValue(config, address) : Json(nullptr));
  return j.Dump();
}

std::string SystemFileJson(const Configuration& config, const std::vector<uint8_t>& bytes) {
  // The entries as the file holds them, found by walking the stored module table the way it
  // was written: one entry per record with a loaded configuration, in address order.
  std::vector<Json> entries(kAddresses);
  if (bytes.size() >= kModuleTableSize) {
    std::size_t pos = kModuleTableSize;
    for (unsigned a = 1; a < kAddresses; ++a) {
      ModuleEntry rec;
      // Record a lies at a * sizeof(ModuleEntry) in the stored table.
      std::memcpy(static_cast<void*>(&rec), bytes.data() + a * sizeof(ModuleEntry), sizeof rec);
      if (rec.Address == 0 || !rec.ConfigLoaded) continue;
      const std::size_t size = EntrySize(rec);
      // The walk stops at the first record with no entry form or once past the file's end, so
      // every later entry stays null.
      if (size == 0 || pos >= bytes.size()) break;
      EntryHeader h;
      // A truncated last entry is read as far as it goes, and then its check value Fails.
      const std::size_t have = std::min(size, bytes.size() - pos);
      if (ReadEntryHeader(bytes.data() + pos, have, h)) entries[a] = HeaderJson(h);
      // The walk advances by the size the record names, not by the entry header's.
      pos += size;
    }
  }
  Json devices = Json::Array();
  for (unsigned a = 1; a < kAddresses; ++a) {
    const ModuleEntry& e = config.Module(a);
    // The device list comes from the configuration as opened; only "entry" comes from the walk of
    // the file.
    if (e.Address == 0) continue;
    devices.Push(Json::Object()
                     .Set("address", a)
                     .Set("type", e.Type)
                     .Set("version", e.Version)
                     .Set("panel_count", e.PanelCount)
                     .Set("name", EntryName(e))
                     .Set("loaded", e.ConfigLoaded != 0)
                     .Set("entry", std::move(entries[a]))
                     .Set("config", ConfigValue(config, static_cast<uint8_t>(a))));
  }
  return Json::Object()
      .Set("kind", "system")
      .Set("size", bytes.size())
      .Set("devices", std::move(devices))
      .Dump();
}

}  // namespace vestrel::files
