#include "devices/loop/kima.h"

#include <cstring>

#include "devices/image_checksum.h"

namespace vestrel::kima {
namespace {

std::array<uint8_t, kImageSize> BuildDefault() {
  std::array<uint8_t, kImageSize> a{};
  a[kType] = 4;
  a[kVersion] = 100;
  a[kResetTime] = 5;
  a[kAnalysisDelay] = 60;
  return a;
}

}  // namespace

const std::array<uint8_t, kImageSize>& DefaultImage() {
  static const auto image = BuildDefault();
  return image;
}

uint16_t Checksum(const uint8_t* image) { return AreaChecksum(image, 0, kChecksum); }

bool ChecksumOk(const uint8_t* image) { return AreaChecksumOk(image, 0, kChecksum); }

void RenewChecksum(uint8_t* image) { RenewAreaChecksum(image, 0, kChecksum); }

void NewModule(uint8_t* image, uint8_t address) {
  std::memcpy(image, DefaultImage().data(), kImageSize);
  image[kAddress] = address;
  RenewChecksum(image);
}

int LinesInUse(uint8_t lineMode) {
  switch (lineMode) {
    case 0: return 4;
    case 1: return 3;
    default: return 2;
  }
}

}  // namespace vestrel::kima
