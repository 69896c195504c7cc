// The central unit's configuration image: 65536 bytes whose offsets are the unit's memory
// addresses. A small typed view over the bytes, the factory default image, the checksum at
// FFFE, the compaction that runs before every write and save, and the conversion of a
// firmware 1.00 image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bus/bus.h"

namespace vestrel::central {

inline constexpr std::size_t kImageSize = CentralStore::kSize;

// Offsets of the memory map.
inline constexpr uint16_t kTypeLoops = 0x0000;      // 64 bytes, by device type
inline constexpr uint16_t kTypeRelays = 0x0040;     // 64 bytes, by device type
inline constexpr uint16_t kDeviceList = 0x0080;     // 128 bytes, type code by bus address
inline constexpr uint16_t kLoopAddress = 0x0100;    // 1024 bytes
inline constexpr uint16_t kLoopNumber = 0x0500;     // 1024 bytes
inline constexpr uint16_t kLoopZoneLow = 0x0900;    // 1024 bytes
inline constexpr uint16_t kLoopZoneHigh = 0x0D00;   // bitmap of bit 8, 128 bytes
inline constexpr uint16_t kLoopKind = 0x0D80;       // 1024 bytes
inline constexpr uint16_t kZoneNumberLow = 0x1180;  // 512 bytes
inline constexpr uint16_t kGroupNumberLow = 0x1380; // 128 bytes
inline constexpr uint16_t kZoneNumberHigh = 0x1400; // 512 bytes
inline constexpr uint16_t kGroupNumberHigh = 0x1600;// 128 bytes
inline constexpr uint16_t kZoneType = 0x1680;       // 512 bytes
inline constexpr uint16_t kGroupType = 0x1880;      // 128 bytes
inline constexpr uint16_t kGroupZones = 0x1900;     // 64-byte bitmap per group
inline constexpr uint16_t kRelayZones = 0x3900;     // 64-byte bitmap per relay
inline constexpr uint16_t kRelayRecords = 0x7900;   // 7-byte record per relay
inline constexpr uint16_t kZoneNames = 0x8000;      // 16 bytes per zone
inline constexpr uint16_t kGroupNames = 0xA000;     // 16 bytes per group
inline constexpr uint16_t kLoopNames = 0xA800;      // 16 bytes per loop
inline constexpr uint16_t kOpaqueArea = 0xE800;     // kept as it is
inline constexpr uint16_t kModbusAddress = 0xFFEF;
inline constexpr uint16_t kPasswords = 0xFFF0;      // three 4-character slots
inline constexpr uint16_t kAlertRestore = 0xFFFC;   // 0 manual, 255 automatic
inline constexpr uint16_t kUnitFlags = 0xFFFD;
inline constexpr uint16_t kChecksum = 0xFFFE;       // ImageCrc16 of 0000..FFFD, low byte first

inline constexpr int kDeviceTypes = 64;
inline constexpr int kLoops = 1024;
inline constexpr int kZones = 512;
inline constexpr int kGroups = 128;
inline constexpr int kRelays = 256;
inline constexpr int kNameSize = 16;
inline constexpr int kBitmapSize = 64;
inline constexpr int kRelayRecordSize = 7;
inline constexpr int kPasswordSize = 4;
inline constexpr uint8_t kNoProgram = 255;

// Relay record bytes.
enum RelayField : int {
  kRelayProgram = 0,
  kRelayAddress = 1,
  kRelayNumber = 2,
  kRelaySystemOutput = 3,
  kRelayDelay = 4,
  kRelayControlTime = 5,  // 2 bytes, eighths of a second
};

// Bit b of a bitmap: bit b mod 8 of byte b div 8.
inline bool TestBit(const uint8_t* map, int b) { return (map[b >> 3] >> (b & 7)) & 1; }
inline void SetBit(uint8_t* map, int b, bool on = true) {
  if (on)
    map[b >> 3] = static_cast<uint8_t>(map[b >> 3] | (1u << (b & 7)));
  else
    map[b >> 3] = static_cast<uint8_t>(map[b >> 3] & ~(1u << (b & 7)));
}

// Typed access to an image; `Byte` is uint8_t for an editable image, const uint8_t for a view.
template <class Byte>
class BasicImageView {
 public:
  explicit BasicImageView(Byte* bytes) : p_(bytes) {}
  Byte* bytes() const { return p_; }

  uint8_t LoopsOfType(int t) const { return p_[kTypeLoops + t]; }
  uint8_t RelaysOfType(int t) const { return p_[kTypeRelays + t]; }
  uint8_t DeviceType(int address) const { return p_[kDeviceList + address]; }

  uint8_t LoopAddress(int i) const { return p_[kLoopAddress + i]; }
  uint8_t LoopNumber(int i) const { return p_[kLoopNumber + i]; }
  int LoopZone(int i) const {
    return p_[kLoopZoneLow + i] | (TestBit(p_ + kLoopZoneHigh, i) ? 0x100 : 0);
  }
  void SetLoopZone(int i, int zone) const {
    p_[kLoopZoneLow + i] = static_cast<uint8_t>(zone & 0xFF);
    SetBit(p_ + kLoopZoneHigh, i, (zone & 0x100) != 0);
  }
  uint8_t LoopKind(int i) const { return p_[kLoopKind + i]; }
  Byte* LoopName(int i) const { return p_ + kLoopNames + kNameSize * i; }

  int ZoneNumber(int z) const { return p_[kZoneNumberLow + z] | (p_[kZoneNumberHigh + z] << 8); }
  void SetZoneNumber(int z, int number) const {
    p_[kZoneNumberLow + z] = static_cast<uint8_t>(number & 0xFF);
    p_[kZoneNumberHigh + z] = static_cast<uint8_t>(number >> 8);
  }
  uint8_t ZoneType(int z) const { return p_[kZoneType + z]; }
  Byte* ZoneName(int z) const { return p_ + kZoneNames + kNameSize * z; }

  int GroupNumber(int g) const {
    return p_[kGroupNumberLow + g] | (p_[kGroupNumberHigh + g] << 8);
  }
  void SetGroupNumber(int g, int number) const {
    p_[kGroupNumberLow + g] = static_cast<uint8_t>(number & 0xFF);
    p_[kGroupNumberHigh + g] = static_cast<uint8_t>(number >> 8);
  }
  uint8_t GroupType(int g) const { return p_[kGroupType + g]; }
  Byte* GroupZones(int g) const { return p_ + kGroupZones + kBitmapSize * g; }
  Byte* GroupName(int g) const { return p_ + kGroupNames + kNameSize * g; }

  Byte* RelayZones(int r) const { return p_ + kRelayZones + kBitmapSize * r; }
  Byte* Relay(int r) const { return p_ + kRelayRecords + kRelayRecordSize * r; }
  bool RelayUsed(int r) const { return Relay(r)[kRelayAddress] != 0; }
  int RelayControlTime(int r) const {
    return Relay(r)[kRelayControlTime] | (Relay(r)[kRelayControlTime + 1] << 8);
  }

  uint8_t ModbusAddress() const { return p_[kModbusAddress]; }
  Byte* Password(int slot) const { return p_ + kPasswords + kPasswordSize * slot; }
  uint8_t AlertRestore() const { return p_[kAlertRestore]; }
  uint8_t UnitFlags() const { return p_[kUnitFlags]; }
  uint16_t StoredChecksum() const {
    return static_cast<uint16_t>(p_[kChecksum] | (p_[kChecksum + 1] << 8));
  }

 private:
  Byte* p_;
};

using ImageView = BasicImageView<uint8_t>;
using ConstImageView = BasicImageView<const uint8_t>;

// The factory default image: the content of the memory map's defaults, checksum bytes 0 0.
const std::vector<uint8_t>& DefaultImage();

// ImageCrc16 over 0000..FFFD.
uint16_t ComputeChecksum(const uint8_t* image);
// Stores the checksum at FFFE, low byte first.
void StampChecksum(uint8_t* image);
bool ChecksumValid(const uint8_t* image);

// Sorts and compacts zones, loops, groups and relays in place (see the header comment of
// compaction in image.cpp), then asks for the element list to be redrawn.
void CompactImage(uint8_t* image, BusEvents& events);

// Byte translation of names stored by firmware 1.00.
const std::array<uint8_t, 256>& NameTranslationTable();

// current image := factory default; for version 100 the 1.00 load buffer is carried over.
void ChangeVer(CentralStore& store, unsigned version);

}  // namespace vestrel::central
