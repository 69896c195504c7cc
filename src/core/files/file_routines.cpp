#include "files/file_routines.h"

#include <algorithm>
#include <cstring>

#include "devices/loop/kima.h"
#include "devices/loop/vela.h"
#include "devices/panel/panel_image.h"
#include "devices/relay/dena.h"
#include "link/checksum.h"

namespace vestrel::files {

namespace {

constexpr FileClassInfo kClasses[] = {
    {FileClass::None, Family::None, 0, 0, false},
    {FileClass::Vela100, Family::Vela, vela::kArea100, vela::kSize100, false},
    {FileClass::Vela101, Family::Vela, vela::kArea101, vela::kSize101, true},
    {FileClass::Gira100, Family::Gira, kGira100Offset, kGira100Size, false},
    {FileClass::Gira104, Family::Gira, kGira104Offset, kGira104Size, true},
    {FileClass::Gira200, Family::Gira, kGira200Offset, kGira200Size, true},
    {FileClass::Dena100, Family::Dena, dena::kArea100, dena::kSize100, false},
    {FileClass::Dena101, Family::Dena, dena::kArea101, dena::kSize101, true},
    {FileClass::Kima100, Family::Kima, 0, kima::kImageSize, true},
};

bool IsPanel(FileClass cls) {
  return cls == FileClass::Gira100 || cls == FileClass::Gira104 || cls == FileClass::Gira200;
}

// The buffers of the address when they exist at the family's full size.
uint8_t* ExistingImage(Bus& bus, const FileClassInfo& info, uint8_t address) {
  const ModuleEntry& e = bus.Module(address);
  if (info.family == Family::None || FamilyOfType(e.Type) != info.family) return nullptr;
  ImagePair& p = bus.images.Pair(info.family, address);
  const std::size_t size = FamilyImageSize(info.family);
  if (p.current.size() < size || p.reference.size() < size) return nullptr;
  return p.current.data();
}

// Reads the area at the reader's position; a block is checked, a plain area must be whole.
bool ReadArea(uint8_t* image, const FileClassInfo& info, ByteReader& file) {
  uint8_t* area = image + info.offset;
  const std::size_t n = file.Read(area, info.size);
  if (n < info.size) return false;
  return !info.block || BlockChecksumOk(area, info.size);
}

void AppendBlock(std::vector<uint8_t>& out, uint8_t* area, std::size_t size, uint8_t thirdByte,
                 uint8_t afterwards) {
  area[2] = thirdByte;
  RenewBlockChecksum(area, size);
  Append(out, area, size);
  area[2] = afterwards;
}

}  // namespace

FileClass FileClassOf(unsigned type, unsigned version) {
  switch (type) {
    case 1:
      return version == 100 ? FileClass::Vela100 : version == 101 ? FileClass::Vela101 : FileClass::None;
    case 3:
      return version == 100 ? FileClass::Dena100 : version == 101 ? FileClass::Dena101 : FileClass::None;
    case 4:
      return version == 100 ? FileClass::Kima100 : FileClass::None;
    case 2:
    case 5:
      if (version >= 100 && version <= 103) return FileClass::Gira100;
      if (version == 104) return FileClass::Gira104;
      if (version == 200) return FileClass::Gira200;
      return FileClass::None;
    default:
      return FileClass::None;
  }
}

const FileClassInfo& ClassInfo(FileClass cls) {
  for (const FileClassInfo& c : kClasses)
    if (c.cls == cls) return c;
  return kClasses[0];
}

bool BlockChecksumOk(const uint8_t* area, std::size_t size) {
  if (size < 2) return false;
  const uint16_t crc = ImageCrc16(area, size - 2);
  return area[size - 2] == (crc & 0xFF) && area[size - 1] == (crc >> 8);
}

void RenewBlockChecksum(uint8_t* area, std::size_t size) {
  if (size < 2) return;
  const uint16_t crc = ImageCrc16(area, size - 2);
  area[size - 2] = static_cast<uint8_t>(crc & 0xFF);
  area[size - 1] = static_cast<uint8_t>(crc >> 8);
}

ImagePair* PrepareForLoad(Bus& bus, uint8_t address) {
  ModuleEntry& e = bus.Module(address);
  const Family f = FamilyOfType(e.Type);
  if (e.Address == 0 || f == Family::None) return nullptr;
  ImagePair& p = bus.images.Pair(f, address);
  const std::size_t size = FamilyImageSize(f);
  if (!e.ConfigLoaded || p.current.size() < size || p.reference.size() < size) {
    bus.images.Prepare(f, address);
    bus.fullWrite[address & 0x7F] = true;
  }
  return &p;
}

bool ReadFile(Bus& bus, FileClass cls, ByteReader& file, uint8_t address) {
  const FileClassInfo& info = ClassInfo(cls);
  if (info.family == Family::None || FamilyOfType(bus.Module(address).Type) != info.family)
    return false;
  ImagePair* p = PrepareForLoad(bus, address);
  if (!p) return false;
  file.Seek(info.block ? 0 : 2);
  return ReadArea(p->current.data(), info, file);
}

bool ReadBlock(Bus& bus, FileClass cls, ByteReader& file, uint8_t address) {
  const FileClassInfo& info = ClassInfo(cls);
  uint8_t* image = ExistingImage(bus, info, address);
  if (!image) return false;
  if (info.block) file.Back(2);
  return ReadArea(image, info, file);
}

void WriteFile(Bus& bus, FileClass cls, std::vector<uint8_t>& out, uint8_t address) {
  const FileClassInfo& info = ClassInfo(cls);
  uint8_t* image = ExistingImage(bus, info, address);
  if (!image) return;
  uint8_t* area = image + info.offset;
  if (!info.block) {
    Append(out, area, info.size);
    return;
  }
  const uint8_t fileByte = IsPanel(cls) ? bus.Module(address).PanelCount : 0;
  AppendBlock(out, area, info.size, fileByte, address);
}

void WriteBlock(Bus& bus, FileClass cls, std::vector<uint8_t>& out, uint8_t address) {
  const FileClassInfo& info = ClassInfo(cls);
  uint8_t* image = ExistingImage(bus, info, address);
  if (!image) return;
  uint8_t* area = image + info.offset;
  if (!info.block) {
    Append(out, area, info.size);
    return;
  }
  if (IsPanel(cls))
    AppendBlock(out, area, info.size, bus.Module(address).PanelCount, address);
  else
    AppendBlock(out, area, info.size, area[2], area[2]);
}

void NewModule(Bus& bus, FileClass cls, uint8_t address) {
  const FileClassInfo& info = ClassInfo(cls);
  if (info.family == Family::None || FamilyOfType(bus.Module(address).Type) != info.family) return;
  if (!PrepareForLoad(bus, address)) return;
  PutDefaultArea(bus, cls, address);
}

void PutDefaultArea(Bus& bus, FileClass cls, uint8_t address) {
  uint8_t* image = ExistingImage(bus, ClassInfo(cls), address);
  if (!image) return;
  switch (cls) {
    case FileClass::Vela100: vela::NewModule100(image); break;
    case FileClass::Vela101: vela::NewModule101(image, address); break;
    case FileClass::Dena100: dena::NewModule100(image); break;
    case FileClass::Dena101: dena::NewModule101(image, address); break;
    case FileClass::Kima100: kima::NewModule(image, address); break;
    case FileClass::Gira100: NewGira100(image); break;
    case FileClass::Gira104: NewGira104(image, address); break;
    case FileClass::Gira200: NewGira200(image, address); break;
    case FileClass::None: break;
  }
}

void ChangeVer(Bus& bus, FileClass cls, uint8_t address, unsigned version) {
  uint8_t* image = ExistingImage(bus, ClassInfo(cls), address);
  if (!image) return;
  switch (cls) {
    case FileClass::Vela100: vela::ChangeVer100(image, version); break;
    case FileClass::Vela101: vela::ChangeVer101(image, address, version); break;
    case FileClass::Dena100: dena::ChangeVer100(image, version); break;
    case FileClass::Dena101: dena::ChangeVer101(image, address, version); break;
    case FileClass::Gira100: ChangeVerGira100(image, version); break;
    case FileClass::Gira104: ChangeVerGira104(image, address, version); break;
    case FileClass::Gira200: ChangeVerGira200(image, address, version); break;
    case FileClass::Kima100:  // one firmware version: nothing to convert
    case FileClass::None: break;
  }
}

}  // namespace vestrel::files
