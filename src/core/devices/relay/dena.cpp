/*
 * Builds the relay module's default areas and fills, checks and converts its 30-byte image. Each
 * default array is built on first use in a function-local static, and NewModule100 or NewModule101
 * copies it into an image. The 1.01 copy then gets the module's address and a new check value,
 * because the stored default holds 0 in both. ChangeVer101 and ChangeVer100 copy each relay's
 * program and time from one area into the other and leave the source area as it was.
 */
#include "devices/relay/dena.h"

#include <cstring>

#include "devices/image_checksum.h"

namespace vestrel::dena {
namespace {

// kArea100 is 0, so area offsets equal image offsets here. Each relay starts with program 0, which
// is the 1.00 switch-off code, and a time of 60.
std::array<uint8_t, kSize100> BuildDefault100() {
  std::array<uint8_t, kSize100> a{};
  for (int k = 0; k < kRelays; ++k) {
    a[Program100(k)] = 0;
    a[Time100(k)] = 60;
  }
  return a;
}

std::array<uint8_t, kSize101> BuildDefault101() {
  std::array<uint8_t, kSize101> a{};
  a[kType101 - kArea101] = 3;
  a[kVersion101 - kArea101] = 101;
  for (int k = 0; k < kRelays; ++k) {
    a[Program101(k) - kArea101] = 2;
    a[Time101(k) - kArea101] = 255;
  }
  return a;
}

}  // namespace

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

void NewModule100(uint8_t* image) {
  std::memcpy(image + kArea100, DefaultArea100().data(), kSize100);
}

void NewModule101(uint8_t* image, uint8_t address) {
  std::memcpy(image + kArea101, DefaultArea101().data(), kSize101);
  image[kAddress101] = address;
  // The check value is renewed after the address is set because it covers bytes 12 to 27, and
  // those include the address byte.
  RenewChecksum101(image);
}

void ChangeVer101(uint8_t* image, uint8_t address, unsigned fromVersion) {
  if (fromVersion != 100) return;
  for (int k = 0; k < kRelays; ++k) {
    image[Program101(k)] = image[Program100(k)];
    image[Time101(k)] = image[Time100(k)];
  }
  // Type and version are written because a 1.00 image holds nothing meaningful in bytes 12 and 13.
  // UART mode starts at 0. The check value comes last, over the finished bytes.
  image[kType101] = 3;
  image[kVersion101] = 101;
  image[kAddress101] = address;
  image[kUart101] = 0;
  RenewChecksum101(image);
}

// Only the programs and times move, because the 1.00 area has no address or check value. Bytes 12
// to 29 are left as they were.
void ChangeVer100(uint8_t* image, unsigned fromVersion) {
  if (fromVersion != 101) return;
  for (int k = 0; k < kRelays; ++k) {
    image[Program100(k)] = image[Program101(k)];
    image[Time100(k)] = image[Time101(k)];
  }
}

}  // namespace vestrel::dena
