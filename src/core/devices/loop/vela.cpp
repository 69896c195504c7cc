/*
 * Builds the default contents of the twenty-loop module's two firmware areas, keeps the 1.01
 * area's checksum, and converts an image between the 1.00 and 1.01 layouts. Both areas sit side by
 * side in one 434-byte buffer. Each conversion reads one area and writes the other in the same
 * buffer. The default areas are built once, on first use, and handed out by reference.
 * NewModule100 and NewModule101 copy a default area into an image at that area's offset. Every
 * path that writes the 1.01 area ends by renewing its checksum, so the checksum also covers the
 * own address written just before.
 */
#include "devices/loop/vela.h"

#include <algorithm>
#include <cstring>

#include "devices/image_checksum.h"

namespace vestrel::vela {
namespace {

// Indices here are buffer offsets used directly as area offsets, which holds because kArea100 is
// 0. Every byte not named below stays zero.
std::array<uint8_t, kSize100> BuildDefault100() {
  std::array<uint8_t, kSize100> a{};
  for (int i = 0; i < kLoops; ++i) a[40 + i] = 6;
  // This runs after the loop above and overrides the value it gave index 10.
  a[40 + 10] = 7;  // loop 11
  a[65] = 21;
  a[66] = 45;
  for (int k = 0; k < kRelays; ++k) a[RelayTime100(k)] = 30;
  // 0x1E sets bits 1 to 4. That includes kFlagAutoReset (0x08), so every loop starts with
  // automatic fault reset on.
  for (int i = 0; i < kLoops; ++i) a[LoopFlags100(i)] = 0x1E;
  a[kResetTime100] = 10;
  return a;
}

// Offsets of the 1.01 table are area offsets: buffer offset minus kArea101.
constexpr std::size_t A(std::size_t bufferOffset) { return bufferOffset - kArea101; }

// Indices go through A() because the array holds only the 1.01 area. The own address and the
// checksum stay 0.
std::array<uint8_t, kSize101> BuildDefault101() {
  std::array<uint8_t, kSize101> a{};
  a[A(kType101)] = 1;
  a[A(kVersion101)] = 101;
  for (int i = 0; i < kLoops; ++i) {
    const bool last = i == kLoops - 1;
    // Loops 1 to 19 get type 0 (kLoopActive) with times 50 and 5. Loop 20 (index 19) gets type 5
    // (kLoopTechnological) with times 1 and 1.
    a[A(LoopByte101(i))] = last ? 5 : 0;
    a[A(LoopTime1_101(i))] = last ? 1 : 50;
    a[A(LoopTime2_101(i))] = last ? 1 : 5;
    // 0xFF turns on dependence A, auto reset and dependence B. 0xBF is the same value with only
    // bit 6 (kFlagDependenceB) cleared.
    a[A(LoopFlags101(i))] = last ? 0xBF : 0xFF;
  }
  for (int k = 0; k < kRelays; ++k) a[A(RelayTime101(k))] = 30;
  a[A(kResetTime101)] = 5;
  a[A(kAnalysisDelay101)] = 10;
  return a;
}

// Sets or clears every bit of mask together. The cast is needed because ~mask is computed as an
// int.
void SetBits(uint8_t& byte, uint8_t mask, bool on) {
  byte = static_cast<uint8_t>(on ? (byte | mask) : (byte & ~mask));
}

}  // namespace

// The function-local static is built once, on the first call, and the returned reference stays
// valid for the whole program.
const std::array<uint8_t, kSize100>& DefaultArea100() {
  static const auto area = BuildDefault100();
  return area;
}

const std::array<uint8_t, kSize101>& DefaultArea101() {
  static const auto area = BuildDefault101();
  return area;
}

uint16_t Checksum101(const uint8_t* image) {
  return AreaChecksum(image, kArea101, kChecksum101);
}

bool ChecksumOk101(const uint8_t* image) { return AreaChecksumOk(image, kArea101, kChecksum101); }

void RenewChecksum101(uint8_t* image) { RenewAreaChecksum(image, kArea101, kChecksum101); }

// Only the 214 bytes of the 1.00 area are overwritten; the 1.01 area is left as it was.
void NewModule100(uint8_t* image) {
  std::memcpy(image + kArea100, DefaultArea100().data(), kSize100);
}

// The address is written after the copy because the default holds 0. The checksum is renewed last
// so that it covers the address.
void NewModule101(uint8_t* image, uint8_t address) {
  std::memcpy(image + kArea101, DefaultArea101().data(), kSize101);
  image[kAddress101] = address;
  RenewChecksum101(image);
}

// The 1.00 area is only read, never changed. Each loop byte is copied whole, type bits and relay
// bits together.
void ChangeVer101(uint8_t* image, uint8_t address, unsigned fromVersion) {
  if (fromVersion != 100) return;
  image[kType101] = 1;
  image[kVersion101] = 101;
  image[kAddress101] = address;
  for (int i = 0; i < kLoops; ++i) {
    const uint8_t loop = image[LoopByte100(i)];
    const uint8_t type = loop & kLoopTypeMask;
    const uint8_t time = image[LoopTime100(i)];
    uint8_t& flags = image[LoopFlags101(i)];
    image[LoopByte101(i)] = loop;
    // Example: a loop byte 0x05 with time 12 gives type 5. Both dependence bits are cleared, time1
    // becomes 12 and time2 becomes 0. A type-1 loop gets 50 and 5 instead.
    if (type != 0 || time == 0) {
      SetBits(flags, kFlagDependenceA | kFlagDependenceB, false);
      if (type == 5) {
        image[LoopTime1_101(i)] = time;
        image[LoopTime2_101(i)] = 0;
      } else {
        image[LoopTime1_101(i)] = 50;
        image[LoopTime2_101(i)] = 5;
      }
    } else {
      // A smoke loop with a nonzero time had dependence "A"; its cancel time stays as held.
      SetBits(flags, kFlagDependenceA | kFlagDependenceB, true);
      image[LoopTime1_101(i)] = 50;
    }
    // The 1.00 bit is converted to bool, so 0x08 sets the 1.01 bit and 0 clears it. The other 1.01
    // flag bits keep what the branches above decided.
    SetBits(flags, kFlagAutoReset, image[LoopFlags100(i)] & kFlagAutoReset);
    for (int k = 0; k < kRelays; ++k) image[RelayDelay101(k, i)] = image[RelayDelay100(k, i)];
  }
  for (int k = 0; k < kRelays; ++k) {
    image[RelayProgram101(k)] = image[RelayProgram100(k)];
    image[RelayTime101(k)] = image[RelayTime100(k)];
  }
  image[kResetTime101] = image[kResetTime100];
  // The 1.00 area has no analysis delay and no power mode, so these two get fixed values.
  image[kAnalysisDelay101] = 10;
  image[kPowerMode101] = 0;
  image[kUart101] = image[kUart100];
  RenewChecksum101(image);
}

// The loop byte is rewritten inside the 1.01 area itself, so a type 4 becomes type 5 there as well
// as in the copy.
void ChangeVer100(uint8_t* image, unsigned fromVersion) {
  if (fromVersion != 101) return;
  for (int i = 0; i < kLoops; ++i) {
    uint8_t& loop101 = image[LoopByte101(i)];
    // 1.00 knows no supervised technological loop: it becomes a plain technological one.
    if ((loop101 & kLoopTypeMask) == 4)
      loop101 = static_cast<uint8_t>((loop101 & ~kLoopTypeMask) | 5);
    const uint8_t type = loop101 & kLoopTypeMask;
    const uint8_t flags101 = image[LoopFlags101(i)];
    image[LoopByte100(i)] = loop101;
    // Example: a type-0 loop with 1.01 flags 0x41 stores 255. A type-5 loop with time1 12 stores
    // 12. A type-1 loop stores 0.
    if (type == 0 && (flags101 & kFlagDependenceA))
      image[LoopTime100(i)] = 255;
    else if (type == 4 || type == 5)
      image[LoopTime100(i)] = image[LoopTime1_101(i)];
    else
      image[LoopTime100(i)] = 0;
    // Only the auto-reset bit of the 1.00 flags byte changes; its other bits are kept.
    SetBits(image[LoopFlags100(i)], kFlagAutoReset, flags101 & kFlagAutoReset);
    for (int k = 0; k < kRelays; ++k) image[RelayDelay100(k, i)] = image[RelayDelay101(k, i)];
  }
  for (int k = 0; k < kRelays; ++k) {
    image[RelayProgram100(k)] = image[RelayProgram101(k)];
    image[RelayTime100(k)] = image[RelayTime101(k)];
  }
  // The analysis delay and power mode of 1.01 have no place in 1.00 and are dropped.
  image[kResetTime100] = image[kResetTime101];
  image[kUart100] = image[kUart101];
}

}  // namespace vestrel::vela
