// Images of the twenty-loop and four-line modules: defaults, checksums, conversions between
// the twenty-loop firmware versions, and the code tables the lists and windows use.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "devices/loop/kima.h"
#include "devices/loop/vela.h"
#include "link/checksum.h"

namespace vestrel {
namespace {

using namespace vela;

// One zeroed buffer holds both areas: the 1.00 area first, then the 1.01 area from kArea101.
std::vector<uint8_t> VelaImage() { return std::vector<uint8_t>(kImageSize, 0); }

TEST(VelaImage, NewModule101IsTheFactoryAreaWithAddressAndChecksum) {
  auto img = VelaImage();
  NewModule101(img.data(), 5);
  for (int i = 0; i < 19; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(img[LoopByte101(i)], 0);
    EXPECT_EQ(img[LoopTime1_101(i)], 50);
    EXPECT_EQ(img[LoopTime2_101(i)], 5);
    EXPECT_EQ(img[LoopFlags101(i)], 0xFF);
  }
  // Loop index 19 has its own defaults, unlike loops 0–18.
  EXPECT_EQ(img[LoopByte101(19)], 5);
  EXPECT_EQ(img[LoopTime1_101(19)], 1);
  EXPECT_EQ(img[LoopTime2_101(19)], 1);
  EXPECT_EQ(img[LoopFlags101(19)], 0xBF);
  for (int k = 0; k < kRelays; ++k) {
    EXPECT_EQ(img[RelayTime101(k)], 30);
    EXPECT_EQ(img[RelayProgram101(k)], 0);
  }
  EXPECT_EQ(img[kType101], 1);
  EXPECT_EQ(img[kVersion101], 101);
  EXPECT_EQ(img[kAddress101], 5);
  EXPECT_EQ(img[kResetTime101], 5);
  EXPECT_EQ(img[kAnalysisDelay101], 10);
  EXPECT_EQ(img[kUart101], 0);
  EXPECT_TRUE(ChecksumOk101(img.data()));
  // The 1.00 area is not touched.
  for (std::size_t b = 0; b < kSize100; ++b) EXPECT_EQ(img[b], 0) << b;
  // The stored default keeps address and checksum at 0.
  EXPECT_EQ(DefaultArea101()[2], 0);
  EXPECT_EQ(DefaultArea101()[218], 0);
  EXPECT_EQ(DefaultArea101()[219], 0);
}

TEST(VelaImage, NewModule100IsTheFactoryArea) {
  auto img = VelaImage();
  // Filling the 1.01 area with 0xAA shows that NewModule100 writes only the 1.00 area.
  std::fill(img.begin() + kArea101, img.end(), 0xAA);
  NewModule100(img.data());
  for (int i = 0; i < kLoops; ++i) {
    EXPECT_EQ(img[LoopByte100(i)], 0);
    // Byte 40+i gives 7 only for loop index 10 (byte 50), matching the factory run at byte 50.
    EXPECT_EQ(img[40 + i], i == 10 ? 7 : 6) << "loop " << i + 1;
    EXPECT_EQ(img[LoopFlags100(i)], 0x1E);
  }
  EXPECT_EQ(img[65], 21);
  EXPECT_EQ(img[66], 45);
  for (int k = 0; k < kRelays; ++k) EXPECT_EQ(img[RelayTime100(k)], 30);
  EXPECT_EQ(img[kResetTime100], 10);
  EXPECT_EQ(img[kUart100], 0);
  EXPECT_EQ(img[kArea101], 0xAA);  // the 1.01 area is left alone
}

TEST(VelaImage, Checksum101CoversBytes214To431LowByteFirst) {
  auto img = VelaImage();
  NewModule101(img.data(), 7);
  // 218 bytes from 214 covers bytes 214 through 431. The checksum sits at 432 (low) and 433
  // (high), making a 220-byte area.
  const uint16_t crc = ImageCrc16(img.data() + 214, 218);
  EXPECT_EQ(img[432], crc & 0xFF);
  EXPECT_EQ(img[433], crc >> 8);

  auto outside = img;
  outside[213] ^= 0xFF;  // last byte of the 1.00 area
  EXPECT_TRUE(ChecksumOk101(outside.data()));
  for (std::size_t b : {std::size_t{214}, std::size_t{300}, std::size_t{431}}) {
    auto bad = img;
    bad[b] ^= 0x01;
    EXPECT_FALSE(ChecksumOk101(bad.data())) << b;
  }
  auto swapped = img;
  std::swap(swapped[432], swapped[433]);
  // Swapping two equal bytes would leave the checksum valid, so the test first asserts that they
  // differ.
  ASSERT_NE(swapped[432], swapped[433]);
  EXPECT_FALSE(ChecksumOk101(swapped.data()));
}

TEST(VelaConversion, From100To101) {
  auto img = VelaImage();
  // The 1.01 area is first filled with address 9, so the checks below show that the conversion
  // overwrites it with address 33.
  NewModule101(img.data(), 9);  // the 1.01 area holds something before the conversion
  NewModule100(img.data());
  img[LoopByte100(2)] = 0 | RelayBit(1);  // loop 3: smoke loop, relay 2
  img[LoopTime100(2)] = 255;
  img[LoopTime2_101(2)] = 17;             // kept by a dependence "A" loop
  img[LoopByte100(4)] = 5;                // loop 5: technological, recovery 40 s
  img[LoopTime100(4)] = 40;
  img[LoopByte100(6)] = 2;                // loop 7: heat loop with a time: no dependence
  img[LoopTime100(6)] = 9;
  // 0x16 differs from the 1.00 default 0x1E only in bit 3.
  img[LoopFlags100(0)] = 0x16;            // loop 1: automatic reset off
  img[RelayDelay100(3, 7)] = 77;
  img[RelayProgram100(4)] = 13;
  img[RelayTime100(4)] = 99;
  img[kResetTime100] = 200;               // carried without a range check
  img[kUart100] = 2;
  img[kPowerMode101] = 1;
  img[kAnalysisDelay101] = 3;

  // Arguments are the image, the new address (33) and the source version (100).
  ChangeVer101(img.data(), 33, 100);

  EXPECT_EQ(img[kType101], 1);
  EXPECT_EQ(img[kVersion101], 101);
  EXPECT_EQ(img[kAddress101], 33);
  EXPECT_EQ(img[LoopByte101(2)], RelayBit(1));
  // A smoke loop with time 255 gets both dependence flags, the default first time of 50, and keeps
  // its existing second time of 17.
  EXPECT_EQ(img[LoopFlags101(2)] & (kFlagDependenceA | kFlagDependenceB),
            kFlagDependenceA | kFlagDependenceB);
  EXPECT_EQ(img[LoopTime1_101(2)], 50);
  EXPECT_EQ(img[LoopTime2_101(2)], 17);
  EXPECT_EQ(img[LoopByte101(4)], 5);
  EXPECT_EQ(img[LoopTime1_101(4)], 40);
  EXPECT_EQ(img[LoopTime2_101(4)], 0);
  EXPECT_EQ(img[LoopFlags101(4)] & (kFlagDependenceA | kFlagDependenceB), 0);
  EXPECT_EQ(img[LoopTime1_101(6)], 50);
  EXPECT_EQ(img[LoopTime2_101(6)], 5);
  EXPECT_EQ(img[LoopFlags101(6)] & (kFlagDependenceA | kFlagDependenceB), 0);
  // Loop 1 (smoke, time 0): no dependence; automatic reset follows 1.00; other bits kept.
  EXPECT_EQ(img[LoopFlags101(0)], 0xFF & ~(kFlagDependenceA | kFlagDependenceB | kFlagAutoReset));
  EXPECT_EQ(img[LoopFlags101(1)], 0xFF & ~(kFlagDependenceA | kFlagDependenceB));
  EXPECT_EQ(img[RelayDelay101(3, 7)], 77);
  EXPECT_EQ(img[RelayProgram101(4)], 13);
  EXPECT_EQ(img[RelayTime101(4)], 99);
  EXPECT_EQ(img[kResetTime101], 200);
  // The analysis delay goes back to 10 and the power mode to 0, whatever the 1.01 area held
  // before.
  EXPECT_EQ(img[kAnalysisDelay101], 10);
  EXPECT_EQ(img[kPowerMode101], 0);
  EXPECT_EQ(img[kUart101], 2);
  EXPECT_TRUE(ChecksumOk101(img.data()));
}

TEST(VelaConversion, From101To100) {
  auto img = VelaImage();
  NewModule100(img.data());
  NewModule101(img.data(), 4);
  img[LoopByte101(0)] = 4 | RelayBit(0);  // supervised technological loop
  img[LoopTime1_101(0)] = 42;
  img[LoopByte101(1)] = 0;                // smoke loop with dependence "A" (default flags)
  img[LoopByte101(2)] = 0;
  img[LoopFlags101(2)] = 0xFE;            // no dependence "A", auto reset on
  img[LoopByte101(3)] = 1;
  img[LoopFlags101(3)] = 0xF7;            // auto reset off
  img[LoopFlags100(3)] = 0xFF;            // other bits of the 1.00 flags are kept
  img[RelayDelay101(2, 5)] = 12;
  img[RelayProgram101(1)] = 31;
  img[RelayTime101(1)] = 8;
  img[kUart101] = 1;

  ChangeVer100(img.data(), 101);

  // The loop byte's low code goes from 4 to 5 with the relay bit kept, and this is written to both
  // the 1.00 and the 1.01 byte.
  EXPECT_EQ(img[LoopByte100(0)], 5 | RelayBit(0));
  EXPECT_EQ(img[LoopByte101(0)], 5 | RelayBit(0));  // changed in the 1.01 byte itself
  EXPECT_EQ(img[LoopTime100(0)], 42);
  // A smoke loop with dependence "A" becomes time 255. Without it, as with the non-smoke loop 3,
  // the time is 0.
  EXPECT_EQ(img[LoopTime100(1)], 255);
  EXPECT_EQ(img[LoopTime100(2)], 0);
  EXPECT_EQ(img[LoopTime100(3)], 0);
  EXPECT_EQ(img[LoopFlags100(3)], 0xF7);
  // Loop 2 has auto reset on, so its 1.00 flags stay at the default 0x1E.
  EXPECT_EQ(img[LoopFlags100(2)], 0x1E);
  EXPECT_EQ(img[RelayDelay100(2, 5)], 12);
  EXPECT_EQ(img[RelayProgram100(1)], 31);
  EXPECT_EQ(img[RelayTime100(1)], 8);
  // The 1.00 reset time takes the 1.01 default of 5.
  EXPECT_EQ(img[kResetTime100], 5);
  EXPECT_EQ(img[kUart100], 1);
}

TEST(VelaConversion, OtherSourceVersionsChangeNothing) {
  auto img = VelaImage();
  NewModule100(img.data());
  const auto before = img;
  // Only source version 100 for ChangeVer101 and 101 for ChangeVer100 convert anything. Every
  // other call leaves the buffer byte for byte as before.
  ChangeVer101(img.data(), 3, 101);
  ChangeVer100(img.data(), 100);
  ChangeVer100(img.data(), 0);
  EXPECT_EQ(img, before);
}

TEST(LoopCodeTables, RowsCodesAndIcons) {
  struct Case {
    CodeTable table;
    std::vector<uint8_t> codes;
    std::vector<int> icons;
  };
  const Case cases[] = {
      {LoopTypeTableV101, {0, 1, 2, 4, 5}, {6, 39, 40, 41, 41}},
      {LoopTypeTableV100, {0, 1, 2, 5}, {6, 39, 40, 41}},
      {kima::ComponentTypeTable, {0, 1, 2, 3, 4}, {70, 6, 69, 71, 41}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.table.size(), c.codes.size());
    for (std::size_t r = 0; r < c.table.size(); ++r) {
      EXPECT_EQ(c.table[r].code, c.codes[r]) << c.table[r].text;
      EXPECT_EQ(IconOfCode(c.table, c.codes[r]), c.icons[r]) << c.table[r].text;
    }
  }
  EXPECT_EQ(IconOfCode(LoopTypeTableV100, 4), kNoIcon);
  // Code 3 is absent from the 1.01 loop types, so code 4 sits in row 3. The 1.00 table lacks code
  // 4 entirely, so it has no icon.
  EXPECT_EQ(RowOfCode(LoopTypeTableV101, 4), 3);
  EXPECT_EQ(RowOfCode(RelayProgramTable, 11), 9);
  EXPECT_STREQ(RelayProgramTable[4].text, "4 - Выключить (разомкнуть)  на время");
}

TEST(LoopCodeTables, FourLineRelayProgramsLackTheExtinguishingRow) {
  std::vector<uint8_t> codes;
  for (const CodeRow& r : kima::RelayProgramTableKIMA) codes.push_back(r.code);
  EXPECT_EQ(codes, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 25, 26, 31,
                                          32}));
  // The codes jump from 8 to 12, so code 12 is row 9.
  EXPECT_EQ(RowOfCode(kima::RelayProgramTableKIMA, 12), 9);
  EXPECT_STREQ(kima::RelayProgramTableKIMA[9].text, "12 - Сирена");
}

TEST(KimaImage, NewModuleAt12) {
  // Prefilling with 0xEE shows that NewModule writes every byte checked here.
  std::vector<uint8_t> img(kima::kImageSize, 0xEE);
  kima::NewModule(img.data(), 12);
  EXPECT_EQ(img[kima::kType], 4);
  EXPECT_EQ(img[kima::kVersion], 100);
  EXPECT_EQ(img[kima::kAddress], 12);
  for (int e = 0; e < kima::kComponents + kima::kStatePoints; ++e)
    EXPECT_EQ(img[kima::ElementByte(e)], 0) << e;
  EXPECT_EQ(img[kima::kResetTime], 5);
  EXPECT_EQ(img[kima::kAnalysisDelay], 60);
  EXPECT_EQ(img[kima::kLineMode], 0);
  EXPECT_EQ(img[kima::kUart], 0);
  EXPECT_TRUE(kima::ChecksumOk(img.data()));
  // The checksum covers bytes 0 through 782 of the 785-byte image and is stored low byte first at
  // 783 and 784.
  const uint16_t crc = ImageCrc16(img.data(), 783);
  EXPECT_EQ(img[783], crc & 0xFF);
  EXPECT_EQ(img[784], crc >> 8);
  img[782] ^= 1;
  EXPECT_FALSE(kima::ChecksumOk(img.data()));
  EXPECT_EQ(kima::DefaultImage()[kima::kAddress], 0);
}

TEST(KimaImage, LinesShownByLineMode) {
  // Modes 0 and 1 give 4 and 3 lines, and modes 2 and 7 both give 2. The LineOf cases check
  // element indices at line boundaries.
  EXPECT_EQ(kima::LinesInUse(0), 4);
  EXPECT_EQ(kima::LinesInUse(1), 3);
  EXPECT_EQ(kima::LinesInUse(2), 2);
  EXPECT_EQ(kima::LinesInUse(7), 2);
  EXPECT_EQ(kima::LineOf(31), 1);
  EXPECT_EQ(kima::LineOf(32), 2);
  EXPECT_EQ(kima::LineOf(127), 4);
}

}  // namespace
}  // namespace vestrel
