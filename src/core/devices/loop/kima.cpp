/*
 * Builds the four-line module's default image once and derives from the kima.h offsets its
 * checksum, a new module, the line count of a mode and the list captions.
 */
#include "devices/loop/kima.h"

#include <cstring>

#include "app/i18n.h"
#include "app/text_format.h"
#include "devices/image_checksum.h"

namespace vestrel::kima {
namespace {

std::array<uint8_t, kImageSize> BuildDefault() {
  // Every byte not set below starts at zero, including the own address and the checksum.
  std::array<uint8_t, kImageSize> a{};
  a[kType] = 4;
  a[kVersion] = 100;
  a[kResetTime] = 5;
  a[kAnalysisDelay] = 60;
  return a;
}

}  // namespace

const std::array<uint8_t, kImageSize>& DefaultImage() {
  // The image is built on the first call and shared by every later call.
  static const auto image = BuildDefault();
  return image;
}

uint16_t Checksum(const uint8_t* image) { return AreaChecksum(image, 0, kChecksum); }

bool ChecksumOk(const uint8_t* image) { return AreaChecksumOk(image, 0, kChecksum); }

void RenewChecksum(uint8_t* image) { RenewAreaChecksum(image, 0, kChecksum); }

void NewModule(uint8_t* image, uint8_t address) {
  std::memcpy(image, DefaultImage().data(), kImageSize);
  image[kAddress] = address;
  // The checksum must be renewed after the address is stored, because it covers bytes 0 to 782 and
  // so includes kAddress.
  RenewChecksum(image);
}

int LinesInUse(uint8_t lineMode) {
  switch (lineMode) {
    case 0: return 4;
    case 1: return 3;
    default: return 2;
  }
}

std::string ComponentCaption(int c) {
  static const char* const kFormats[4] = {"Шлейф №%.3i(1-%.2i)", "Шлейф №%.3i(2-%.2i)",
                                          "Шлейф №%.3i(3-%.2i)", "Шлейф №%.3i(4-%.2i)"};
  return text::Fmt(_(kFormats[LineOf(c) - 1]), c + 1, c % kComponentsPerLine + 1);
}

std::string StateCaption(int s) {
  // State point 0 is shown as number 129.
  return text::Fmt(_("ШС-%.3i %s"), kComponents + s + 1, _(StateShsName[s]));
}

}  // namespace vestrel::kima
