// Opening a device file of another firmware version: the version question, the load into the
// file's own area and the conversion into the device's area, for every pair of versions the
// program converts between.
#include <gtest/gtest.h>

#include <cstring>

#include "central/image.h"
#include "devices/loop/vela.h"
#include "devices/panel/panel_image.h"
#include "devices/relay/dena.h"
#include "files/device_file.h"
#include "files/file_routines.h"
#include "files/new_config.h"
#include "link/checksum.h"
#include "support/files_fixture.h"

namespace vestrel {
namespace {

using files::OpenDeviceFileBytes;
using test::FileBus;

// The device file of a freshly created device.
std::vector<uint8_t> NewFile(uint8_t type, uint8_t version, uint8_t panels = 0) {
  FileBus f;
  f.Declare(3, type, version, panels);
  EXPECT_TRUE(files::NewConfiguration(f.bus, 3));
  return files::DeviceFileContent(f.bus, 3);
}

// A block file whose bytes were edited gets its check value back.
void Seal(std::vector<uint8_t>& block) { files::RenewBlockChecksum(block.data(), block.size()); }

// Edits a panel block file through the accessors, which address the whole panel buffer.
template <class Edit>
void EditPanelBlock(std::vector<uint8_t>& file, std::size_t offset, Edit edit) {
  std::vector<uint8_t> buffer(kGiraImageSize);
  std::copy(file.begin(), file.end(), buffer.begin() + static_cast<long>(offset));
  edit(buffer.data());
  std::copy_n(buffer.begin() + static_cast<long>(offset), file.size(), file.begin());
  Seal(file);
}

std::string VersionQuestion(const std::string& device, const std::string& file) {
  return "Версия конфигурации не соответствует версии прибора!\nПрибор: " + device +
         "\nКонфигурация: " + file + "\nПродолжить?";
}

// Opens `file` into a fresh device that answers Yes to the version question.
struct Converted {
  Converted(uint8_t type, uint8_t version, uint8_t panels, const std::vector<uint8_t>& file) {
    f.Declare(kAddress, type, version, panels);
    f.prompt.answers = {true};
    opened = test::Told(f.prompt, OpenDeviceFileBytes(f.bus, kAddress, file)).Ok();
  }
  static constexpr uint8_t kAddress = 6;
  FileBus f;
  bool opened = false;
  std::vector<uint8_t>& image() { return f.Current(kAddress); }
};

TEST(FileConversion, TwentyLoop100To101) {
  std::vector<uint8_t> file = NewFile(1, 100);
  uint8_t* a = file.data() + 2;  // the 1.00 area behind the header
  a[vela::LoopByte100(2)] = 0 | vela::RelayBit(1);  // loop 3: smoke loop driving relay 2
  a[vela::LoopTime100(2)] = 255;                     // with dependence "A"
  a[vela::LoopByte100(4)] = 5;                       // loop 5: technological
  a[vela::LoopTime100(4)] = 40;
  a[vela::LoopByte100(6)] = 2;                       // loop 7: heat loop
  a[vela::LoopFlags100(6)] = 0;                      // without automatic fault reset
  a[vela::RelayProgram100(0)] = 13;
  a[vela::RelayTime100(0)] = 77;
  a[vela::RelayDelay100(1, 2)] = 12;
  a[vela::kResetTime100] = 14;  // out of the 1.01 range: carried unchanged
  a[vela::kUart100] = 2;

  Converted c(1, 101, 0, file);
  ASSERT_TRUE(c.opened);
  EXPECT_EQ(c.f.prompt.Texts(), std::vector<std::string>{VersionQuestion(
                                    "Ралеф-ВЕЛА v.101", "Ралеф-ВЕЛА v.100")});
  const uint8_t* img = c.image().data();
  EXPECT_EQ(std::vector<uint8_t>(img + 214, img + 217), (std::vector<uint8_t>{1, 101, 6}));
  // Loop 3: dependence "A" and "B" on, time 1 = 50; the cancel time is the default.
  EXPECT_EQ(img[vela::LoopByte101(2)], vela::RelayBit(1));
  EXPECT_EQ(img[vela::LoopFlags101(2)], 0xFF);
  EXPECT_EQ(img[vela::LoopTime1_101(2)], 50);
  EXPECT_EQ(img[vela::LoopTime2_101(2)], 5);
  EXPECT_EQ(img[vela::RelayDelay101(1, 2)], 12);
  // Loop 5: its time becomes time 1, time 2 is 0, no dependence.
  EXPECT_EQ(img[vela::LoopTime1_101(4)], 40);
  EXPECT_EQ(img[vela::LoopTime2_101(4)], 0);
  EXPECT_EQ(img[vela::LoopFlags101(4)] & 0x41, 0);
  // Loop 7: the other type gets 50 and 5 and takes the cleared fault reset bit.
  EXPECT_EQ(img[vela::LoopTime1_101(6)], 50);
  EXPECT_EQ(img[vela::LoopTime2_101(6)], 5);
  EXPECT_EQ(img[vela::LoopFlags101(6)], 0xFF & ~0x41 & ~0x08);
  EXPECT_EQ(img[vela::RelayProgram101(0)], 13);
  EXPECT_EQ(img[vela::RelayTime101(0)], 77);
  EXPECT_EQ(img[vela::kResetTime101], 14);
  EXPECT_EQ(img[vela::kAnalysisDelay101], 10);
  EXPECT_EQ(img[vela::kPowerMode101], 0);
  EXPECT_EQ(img[vela::kUart101], 2);
  EXPECT_TRUE(files::BlockChecksumOk(img + vela::kArea101, vela::kSize101));
  // The 1.00 area holds the file as it was read.
  EXPECT_EQ(std::memcmp(img, a, vela::kSize100), 0);
  EXPECT_TRUE(c.f.bus.Module(6).ConfigLoaded);
  EXPECT_TRUE(c.f.bus.fullWrite[6]);
}

TEST(FileConversion, TwentyLoop101To100) {
  std::vector<uint8_t> file = NewFile(1, 101);
  file[vela::LoopByte101(0) - vela::kArea101] = 0;  // dependence "A" by default flags 0xFF
  file[vela::LoopByte101(1) - vela::kArea101] = 4 | vela::RelayBit(4);
  file[vela::LoopTime1_101(1) - vela::kArea101] = 33;
  file[vela::LoopByte101(2) - vela::kArea101] = 1;
  file[vela::RelayTime101(3) - vela::kArea101] = 99;
  Seal(file);

  Converted c(1, 100, 0, file);
  ASSERT_TRUE(c.opened);
  EXPECT_EQ(c.f.prompt.Texts(), std::vector<std::string>{VersionQuestion(
                                    "Ралеф-ВЕЛА v.100", "Ралеф-ВЕЛА v.101")});
  const uint8_t* img = c.image().data();
  EXPECT_EQ(img[vela::LoopTime100(0)], 255);
  EXPECT_EQ(img[vela::LoopByte100(1)], 5 | vela::RelayBit(4));  // type 4 becomes 5
  EXPECT_EQ(img[vela::LoopTime100(1)], 33);
  EXPECT_EQ(img[vela::LoopTime100(2)], 0);
  EXPECT_EQ(img[vela::RelayTime100(3)], 99);
  EXPECT_EQ(img[vela::kResetTime100], 5);
  // Bytes the 1.01 layout has no counterpart for keep the 1.00 defaults.
  EXPECT_EQ(img[40 + 10], 7);
  EXPECT_EQ(img[65], 21);
  EXPECT_EQ(img[66], 45);
  EXPECT_EQ(img[vela::LoopFlags100(3)], 0x1E);
}

TEST(FileConversion, ConvertingIntoALoadedDeviceKeepsWhatItHeld) {
  // With a configuration present the fields the 1.00 layout lacks stay as the device had them.
  std::vector<uint8_t> file = NewFile(1, 100);
  file[2 + vela::LoopTime100(0)] = 1;
  FileBus f;
  f.Declare(6, 1, 101);
  ASSERT_TRUE(files::NewConfiguration(f.bus, 6));
  f.Current(6)[vela::LoopTime2_101(0)] = 17;
  f.Current(6)[vela::LoopFlags101(0)] = 0x96;
  f.prompt.answers = {true, true};  // version, then replacement
  ASSERT_TRUE(test::Told(f.prompt, OpenDeviceFileBytes(f.bus, 6, file)));
  EXPECT_EQ(f.prompt.Texts().back(), "Заменить текущую конфигурацию прибора!");
  EXPECT_EQ(f.Current(6)[vela::LoopTime2_101(0)], 17);
  EXPECT_EQ(f.Current(6)[vela::LoopFlags101(0)], 0x96 | 0x41 | 0x08);  // fault reset from 1.00
}

TEST(FileConversion, RelayModuleBothWays) {
  {
    std::vector<uint8_t> file = NewFile(3, 100);  // switch-off stored as 0
    file[2 + dena::Time100(5)] = 3;
    Converted c(3, 101, 0, file);
    ASSERT_TRUE(c.opened);
    const uint8_t* img = c.image().data();
    // Program codes are carried unchanged, even the 0 that 1.01 does not list.
    EXPECT_EQ(std::vector<uint8_t>(img + 12, img + 28),
              (std::vector<uint8_t>{3, 101, 6, 0, 0, 0, 0, 0, 0, 60, 60, 60, 60, 60, 3, 0}));
    EXPECT_TRUE(dena::ChecksumOk101(img));
  }
  {
    std::vector<uint8_t> file = NewFile(3, 101);
    file[dena::Program101(1) - dena::kArea101] = 10;
    file[dena::Time101(1) - dena::kArea101] = 8;
    Seal(file);
    Converted c(3, 100, 0, file);
    ASSERT_TRUE(c.opened);
    EXPECT_EQ(std::vector<uint8_t>(c.image().begin(), c.image().begin() + 12),
              (std::vector<uint8_t>{2, 10, 2, 2, 2, 2, 255, 8, 255, 255, 255, 255}));
  }
}

TEST(FileConversion, Panel100With2PanelsInto104) {
  // Version byte 101: panels 0 and 1 come over, panels 2 and 3 keep the 1.04 defaults.
  std::vector<uint8_t> file = NewFile(2, 100, 1);
  ASSERT_EQ(file[1], 101);
  uint8_t* a = file.data() + 2;
  SetGira100Zone(a, 0, 700), SetGira100Type(a, 0, 9);
  SetGira100Zone(a, 61, 701), SetGira100Type(a, 61, 4);
  SetGira100Zone(a, 130, 702), SetGira100Type(a, 130, 3);  // beyond the file's panels
  a[kGira100SignalTime] = 40;

  Converted c(2, 104, 1, file);
  ASSERT_TRUE(c.opened);
  EXPECT_EQ(c.f.prompt.Texts(), std::vector<std::string>{VersionQuestion(
                                    "Ралеф-ГИРА/128 v.104", "Ралеф-ГИРА/128 v.100")});
  const uint8_t* img = c.image().data();
  EXPECT_EQ(Gira104Zone(img, 0), 700);
  EXPECT_EQ(Gira104Type(img, 0), 9);
  EXPECT_EQ(Gira104Zone(img, 61), 701);
  EXPECT_EQ(Gira104Type(img, 61), 4);
  EXPECT_EQ(Gira104Zone(img, 130), 131);
  EXPECT_EQ(Gira104Type(img, 130), 1);
  const uint8_t* area = img + kGira104Offset;
  EXPECT_EQ(area[kGira104SignalTime], 40);
  EXPECT_EQ(std::vector<uint8_t>(area, area + 3), (std::vector<uint8_t>{2, 104, 6}));
  EXPECT_TRUE(GiraAreaChecksumOk(area, kGira104Size));
}

TEST(FileConversion, Panel104Into100) {
  std::vector<uint8_t> file = NewFile(2, 104, 3);
  EditPanelBlock(file, kGira104Offset, [](uint8_t* img) {
    SetGira104Zone(img, 250, 999);
    SetGira104Type(img, 250, 11);
    SetGira104Type(img, 251, 0x1A);  // only the low four bits fit a nibble
    img[kGira104Offset + kGira104SignalTime] = 9;
  });

  Converted c(2, 100, 3, file);
  ASSERT_TRUE(c.opened);
  const uint8_t* img = c.image().data();
  EXPECT_EQ(Gira100Zone(img, 250), 999);
  EXPECT_EQ(Gira100Type(img, 250), 11);
  EXPECT_EQ(Gira100Type(img, 251), 0x0A);
  EXPECT_EQ(Gira100Zone(img, 0), 1);
  EXPECT_EQ(img[kGira100SignalTime], 9);
}

TEST(FileConversion, FirstGenerationPanelIntoSecondGeneration) {
  std::vector<uint8_t> file = NewFile(2, 100);  // version byte 100: panel 0 only
  uint8_t* a = file.data() + 2;
  SetGira100Zone(a, 0, 15), SetGira100Type(a, 0, 7);
  SetGira100Zone(a, 1, 16);  // type 1
  SetGira100Zone(a, 60, 17), SetGira100Type(a, 60, 2);  // panel 1 does not exist in the file

  Converted c(5, 200, 1, file);
  ASSERT_TRUE(c.opened);
  EXPECT_EQ(c.f.prompt.Texts(), std::vector<std::string>{VersionQuestion(
                                    "Ралеф-СИРА/64 v.200", "Ралеф-ГИРА/64 v.100")});
  const uint8_t* img = c.image().data();
  const uint16_t restoredRed = 1u << GiraIndicationBit(kGiraRestored, kGiraRed);
  EXPECT_EQ(Gira200Zone(img, 4), 15);
  EXPECT_EQ(Gira200Type(img, 4), 2);
  EXPECT_EQ(Gira200Indication(img, 4), restoredRed);
  EXPECT_EQ(Gira200Zone(img, 5), 16);
  EXPECT_EQ(Gira200Type(img, 5), 1);
  EXPECT_EQ(Gira200Indication(img, 5), 0x6824);
  // Indicator 60 of the file is on a panel its version byte does not have: default target.
  EXPECT_EQ(Gira200Zone(img, 64), 61);
  EXPECT_EQ(Gira200Type(img, 64), 0);
  EXPECT_EQ(Gira200Zone(img, 0), 361);
  const uint8_t* area = img + kGira200Offset;
  EXPECT_EQ(area[2], 6);
  EXPECT_TRUE(GiraAreaChecksumOk(area, kGira200Size));
}

TEST(FileConversion, Panel104IntoSecondGenerationCopiesAll252) {
  std::vector<uint8_t> file = NewFile(2, 104, 0);  // the file says no extension panels
  EditPanelBlock(file, kGira104Offset, [](uint8_t* img) {
    SetGira104Zone(img, 251, 0x1234);  // the zone keeps its low 12 bits
    SetGira104Type(img, 251, 8);
  });

  Converted c(5, 200, 0, file);
  ASSERT_TRUE(c.opened);
  const uint8_t* img = c.image().data();
  EXPECT_EQ(Gira200Zone(img, 255), 0x234);
  EXPECT_EQ(Gira200Type(img, 255), 2);
  // Type 8: green when restored, red when violated.
  EXPECT_EQ(Gira200Indication(img, 255),
            (1u << GiraIndicationBit(kGiraRestored, kGiraGreen)) |
                (1u << GiraIndicationBit(kGiraViolated, kGiraRed)));
  EXPECT_EQ(Gira200Zone(img, 200), 197);
  EXPECT_EQ(Gira200Type(img, 200), 1);
  EXPECT_EQ(Gira200Zone(img, 256), 253);  // beyond the first generation: default
}

TEST(FileConversion, CentralUnit100File) {
  std::vector<uint8_t> file(2 + CentralStore::kLoad100Size, 0);
  file[0] = 0, file[1] = 100;
  uint8_t* old = file.data() + 2;
  old[0x0080 + 5] = 1;    // a twenty-loop module at address 5
  old[0x0100 + 0] = 5;    // loop 0 on it
  old[0x0300 + 0] = 2;
  old[0x0100 + 511] = 5;  // the last loop a 1.00 unit has
  old[0x0940 + 511] = 7;  // zone 511 numbered 7
  std::memcpy(old + 0x77C0 + 16 * 511, "\xA0\xB5\x5C", 3);
  std::memcpy(old + 0xBFC0, "12345678", 8);
  ASSERT_EQ(file.size(), 49098u);

  Converted c(0, 200, 0, file);
  ASSERT_TRUE(c.opened);
  EXPECT_EQ(c.f.prompt.Texts(), std::vector<std::string>{VersionQuestion(
                                    "Ралеф-УЛМА v.200", "Ралеф-УЛМА v.100")});
  central::ConstImageView v(c.f.bus.central.current.data());
  const std::vector<uint8_t>& def = central::DefaultImage();
  EXPECT_EQ(v.DeviceType(5), 1);
  EXPECT_EQ(v.LoopAddress(0), 5);
  EXPECT_EQ(v.LoopNumber(0), 2);
  EXPECT_EQ(v.LoopAddress(511), 5);
  EXPECT_EQ(v.ZoneNumber(511), 7);
  EXPECT_EQ(std::memcmp(v.ZoneName(511), "\xC1\xB8\x5F", 3), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.Password(0)), 12), "123456789052");
  EXPECT_EQ(std::memcmp(v.bytes(), def.data(), 0x80), 0);  // default device types
  EXPECT_EQ(v.GroupNumber(127), 0);
  EXPECT_TRUE(c.f.bus.Module(6).ConfigLoaded);
  EXPECT_TRUE(c.f.bus.fullWrite[6]);
  EXPECT_EQ(c.f.events.groups[6], 6u);

  // A 1.00 file one byte short is refused and leaves the unit not read.
  file.pop_back();
  Converted shortFile(0, 200, 0, file);
  EXPECT_FALSE(shortFile.opened);
  EXPECT_EQ(shortFile.f.prompt.Texts().back(), "Файл конфигурации запорчен!");
  EXPECT_FALSE(shortFile.f.bus.Module(6).ConfigLoaded);
}

TEST(FileConversion, RefusedVersionQuestionChangesNothing) {
  for (const auto& [fileType, fileVersion, devType, devVersion] :
       {std::tuple{1, 100, 1, 101}, {2, 104, 5, 200}, {3, 101, 3, 100}}) {
    SCOPED_TRACE(devType);
    const std::vector<uint8_t> file = NewFile(static_cast<uint8_t>(fileType), static_cast<uint8_t>(fileVersion));
    FileBus f;
    f.Declare(6, static_cast<uint8_t>(devType), static_cast<uint8_t>(devVersion));
    f.prompt.answers = {false};
    EXPECT_FALSE(test::Told(f.prompt, OpenDeviceFileBytes(f.bus, 6, file)));
    EXPECT_EQ(f.prompt.shown.size(), 1u);
    EXPECT_FALSE(f.bus.Module(6).ConfigLoaded);
    EXPECT_FALSE(f.bus.fullWrite[6]);
    EXPECT_EQ(f.bus.DeviceImages(6)->current.size(), 0u);
  }
}

}  // namespace
}  // namespace vestrel
