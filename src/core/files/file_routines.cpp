/*
 * Copies a device family's layout areas between file bytes and the image buffers of the device at
 * a bus address, and keeps the two-byte check value at the end of each block area. Every entry
 * point first checks that the layout belongs to the family of the module's type code, so a layout
 * of another family does nothing. Reading a whole file first prepares the buffers with
 * PrepareForLoad; the other calls need buffers already at full size.
 */
#include "files/file_routines.h"

#include <algorithm>
#include <cstring>

#include "link/checksum.h"

namespace vestrel::files {

namespace {

// The family of the device at the address when `layout` is one of its layouts, else null.
const FamilyDescriptor* FamilyFor(Configuration& config, const Layout& layout, uint8_t address) {
  const FamilyDescriptor* f = FamilyOfTypeCode(config.Module(address).Type);
  if (!f || !f->Images().Used()) return nullptr;
  const Layout* first = f->layouts.data();
  // Membership is by address: the layout must be an element of the family's own layouts array, so
  // a copy with equal contents is refused.
  return &layout >= first && &layout < first + f->layouts.size() ? f : nullptr;
}

// The buffers of the address when they exist at the family's full size and the layout is one
// of the family of the device there.
uint8_t* ExistingImage(Configuration& config, const Layout& layout, uint8_t address) {
  const FamilyDescriptor* f = FamilyFor(config, layout, address);
  if (!f) return nullptr;
  ImagePair& p = config.images.Pair(f->Images(), address);
  // Both buffers must reach the family's image size, though only the current one is returned.
  if (p.current.size() < f->imageSize || p.reference.size() < f->imageSize) return nullptr;
  return p.current.data();
}

// Reads the area at the reader's position; a block is checked, a plain area must be whole.
bool ReadArea(uint8_t* image, const Layout& layout, ByteReader& file) {
  uint8_t* area = image + layout.offset;
  const std::size_t n = file.Read(area, layout.size);
  // A short read returns false, and the bytes already read stay in the image.
  if (n < layout.size) return false;
  return !layout.block || BlockChecksumOk(area, layout.size);
}

void AppendBlock(std::vector<uint8_t>& out, uint8_t* area, std::size_t size, uint8_t thirdByte,
                 uint8_t afterwards) {
  // The third byte is set to the file's value before the check value is computed, so the check
  // value in the output covers it. The image then gets `afterwards`: with PanelCount 3 at address
  // 5, WriteFile writes 3 to the file and leaves 5 in the image.
  area[2] = thirdByte;
  RenewBlockChecksum(area, size);
  Append(out, area, size);
  area[2] = afterwards;
}

}  // namespace

bool BlockChecksumOk(const uint8_t* area, std::size_t size) {
  if (size < 2) return false;
  // The check value is stored low byte first: 0x1234 is held as 0x34, 0x12.
  const uint16_t crc = ImageCrc16(area, size - 2);
  return area[size - 2] == (crc & 0xFF) && area[size - 1] == (crc >> 8);
}

void RenewBlockChecksum(uint8_t* area, std::size_t size) {
  if (size < 2) return;
  const uint16_t crc = ImageCrc16(area, size - 2);
  area[size - 2] = static_cast<uint8_t>(crc & 0xFF);
  area[size - 1] = static_cast<uint8_t>(crc >> 8);
}

ImagePair* PrepareForLoad(Configuration& config, uint8_t address) {
  ModuleEntry& e = config.Module(address);
  const ImageSlot slot = ImageSlotOf(e.Type);
  // An entry address of 0 means no module is there.
  if (e.Address == 0 || !slot.Used()) return nullptr;
  ImagePair& p = config.images.Pair(slot, address);
  const std::size_t size = slot.size;
  if (!e.ConfigLoaded || p.current.size() < size || p.reference.size() < size) {
    config.images.Prepare(slot, address);
    // Only the low seven bits index the flags, so 0x85 and 0x05 share one.
    config.fullWrite[address & 0x7F] = true;
  }
  return &p;
}

bool ReadFile(Configuration& config, const Layout& layout, ByteReader& file, uint8_t address) {
  if (!FamilyFor(config, layout, address)) return false;
  ImagePair* p = PrepareForLoad(config, address);
  if (!p) return false;
  // A block carries its own header and starts at byte 0; a plain area skips the two header bytes.
  file.Seek(layout.block ? 0 : 2);
  return ReadArea(p->current.data(), layout, file);
}

bool ReadBlock(Configuration& config, const Layout& layout, ByteReader& file, uint8_t address) {
  uint8_t* image = ExistingImage(config, layout, address);
  if (!image) return false;
  // The block starts with the two header bytes the caller has already read, so the reader steps
  // back over them.
  if (layout.block) file.Back(2);
  return ReadArea(image, layout, file);
}

void WriteFile(Configuration& config, const Layout& layout, std::vector<uint8_t>& out,
               uint8_t address) {
  uint8_t* image = ExistingImage(config, layout, address);
  if (!image) return;
  uint8_t* area = image + layout.offset;
  if (!layout.block) {
    Append(out, area, layout.size);
    return;
  }
  const uint8_t fileByte = layout.panelByte ? config.Module(address).PanelCount : 0;
  AppendBlock(out, area, layout.size, fileByte, address);
}

void WriteBlock(Configuration& config, const Layout& layout, std::vector<uint8_t>& out,
                uint8_t address) {
  uint8_t* image = ExistingImage(config, layout, address);
  if (!image) return;
  uint8_t* area = image + layout.offset;
  if (!layout.block) {
    Append(out, area, layout.size);
    return;
  }
  if (layout.panelByte)
    AppendBlock(out, area, layout.size, config.Module(address).PanelCount, address);
  else
    AppendBlock(out, area, layout.size, area[2], area[2]);
}

void NewModule(Configuration& config, const Layout& layout, uint8_t address) {
  if (!FamilyFor(config, layout, address)) return;
  if (!PrepareForLoad(config, address)) return;
  PutDefaultArea(config, layout, address);
}

void PutDefaultArea(Configuration& config, const Layout& layout, uint8_t address) {
  uint8_t* image = ExistingImage(config, layout, address);
  if (image && layout.fill) layout.fill(image, address);
}

void ChangeVer(Configuration& config, const Layout& layout, uint8_t address, unsigned version) {
  uint8_t* image = ExistingImage(config, layout, address);
  if (image && layout.convert) layout.convert(image, address, version);
}

}  // namespace vestrel::files
