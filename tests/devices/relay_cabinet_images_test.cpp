// Images of the relay module and the cabinets: defaults, the relay module's check value and
// conversions, program tables and the cabinets' element names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devices/cabinet/cabinet.h"
#include "devices/relay/dena.h"
#include "link/checksum.h"

namespace vestrel {
namespace {

using namespace dena;

// The buffer starts as 0x55, not zero, so every cell checked below must have been written by a
// constructor. Both versions' defaults share one image, and the 1.00 cells are checked after
// NewModule101, so building 1.01 must leave them alone.
TEST(DenaImage, DefaultsOfBothVersions) {
  std::vector<uint8_t> img(kImageSize, 0x55);
  NewModule100(img.data());
  // The 17 passed here comes back from kAddress101.
  NewModule101(img.data(), 17);
  for (int k = 0; k < kRelays; ++k) {
    EXPECT_EQ(img[Program100(k)], 0);  // switch off in 1.00
    EXPECT_EQ(img[Time100(k)], 60);
    EXPECT_EQ(img[Program101(k)], 2);  // switch off in 1.01
    EXPECT_EQ(img[Time101(k)], 255);
  }
  EXPECT_EQ(img[kType101], 3);
  EXPECT_EQ(img[kVersion101], 101);
  EXPECT_EQ(img[kAddress101], 17);
  EXPECT_EQ(img[kUart101], 0);
  // The 1.01 check value covers the sixteen bytes 12 through 27. It is stored low byte first in
  // byte 28 and high byte in byte 29.
  const uint16_t crc = ImageCrc16(img.data() + 12, 16);
  EXPECT_EQ(img[28], crc & 0xFF);
  EXPECT_EQ(img[29], crc >> 8);
  EXPECT_TRUE(ChecksumOk101(img.data()));
  // Byte 27 is the last byte inside the checked range, and the stored value is not recomputed, so
  // the check must now fail.
  img[27] = 1;
  EXPECT_FALSE(ChecksumOk101(img.data()));
}

// Both tables show the same text at row 1 but store different codes: 0 in 1.00 and 2 in 1.01.
// RowOfCode searches the code column, so 10 is found at row 3, while a code the table lacks gives
// -1.
TEST(DenaImage, SwitchOffProgramCodeDiffersByVersion) {
  EXPECT_STREQ(ProgramTableV100[1].text, ProgramTableV101[1].text);
  EXPECT_EQ(ProgramTableV100[1].code, 0);
  EXPECT_EQ(ProgramTableV101[1].code, 2);
  EXPECT_EQ(RowOfCode(ProgramTableV101, 10), 3);
  EXPECT_EQ(RowOfCode(ProgramTableV101, 0), -1);  // a converted 1.00 switch-off code
}

// Conversion copies each program and time byte as it stands, with no remapping of codes. It also
// clears the UART byte, which is set to 2 beforehand for that reason.
TEST(DenaConversion, BothDirectionsCopyProgramsAndTimesUnchanged) {
  std::vector<uint8_t> img(kImageSize, 0);
  NewModule100(img.data());
  img[Program100(2)] = 9;
  img[Time100(5)] = 7;
  img[kUart101] = 2;
  ChangeVer101(img.data(), 40, 100);
  // The 1.00 switch-off code 0 is carried over unchanged, although RowOfCode finds no 1.01 row for
  // it (see the previous test).
  EXPECT_EQ(img[Program101(0)], 0);  // kept as 0, which 1.01 does not list
  EXPECT_EQ(img[Program101(2)], 9);
  EXPECT_EQ(img[Time101(5)], 7);
  EXPECT_EQ(img[kType101], 3);
  EXPECT_EQ(img[kVersion101], 101);
  EXPECT_EQ(img[kAddress101], 40);
  EXPECT_EQ(img[kUart101], 0);
  EXPECT_TRUE(ChecksumOk101(img.data()));

  img[Program101(4)] = 10;
  img[Time101(1)] = 200;
  ChangeVer100(img.data(), 101);
  EXPECT_EQ(img[Program100(4)], 10);
  EXPECT_EQ(img[Time100(1)], 200);
  EXPECT_EQ(img[Program100(2)], 9);

  // The image already holds 1.01 data with address 40. Equality after the pair of calls shows that
  // ChangeVer101 given 101 does not write the address 1 it was passed, and that ChangeVer100 given
  // 100 changes nothing.
  const auto before = img;
  ChangeVer101(img.data(), 1, 101);
  ChangeVer100(img.data(), 100);
  EXPECT_EQ(img, before);
}

TEST(CabinetImage, SizesAndFactoryValues) {
  using namespace cabinet;
  // Each case gives a cabinet type, its image size, and offset/value pairs. Offsets appear both as
  // raw numbers and as named constants, so both are pinned at once.
  struct Case {
    unsigned type;
    std::size_t size;
    std::vector<std::pair<std::size_t, uint8_t>> bytes;
  };
  const Case cases[] = {
      {20, 214, {{0, 5}, {19, 5}, {20, 0}, {fan::kManualRunTime, 25}, {fan::kDamperOpenTime, 25},
                 {71, 25}, {72, 3}, {91, 3}, {92, 46}, {111, 46}, {fan::kDelayOn, 0},
                 {212, 10}, {fan::kUart, 0}}},
      {21, 126, {{0, 1}, {10, 3}, {11, 3}, {12, 1}, {27, 0}, {39, 1}, {40, 0}, {41, 1},
                 {pump::InputFilter(0), 5}, {pump::InputFilter(13), 5},
                 {pump::InputFilter(14), 20}, {pump::InputFilter(19), 20}, {80, 20}, {81, 50},
                 {87, 1}, {99, 5}, {103, 100}, {109, 100}, {115, 50}, {pump::kDelayOn, 0},
                 {pump::kSwitchOverTime, 5}, {pump::kManualRunTime1, 30},
                 {pump::kManualRunTime2, 30}, {124, 255}, {pump::kUart, 0}}},
      {22, 86, {{0, 1}, {8, 3}, {9, 3}, {10, 1}, {39, 1}, {valve::InputFilter(0), 50},
                {valve::InputFilter(19), 50}, {60, 200}, {valve::kOpenContactorFilter, 200},
                {valve::kCloseContactorFilter, 200}, {valve::kOpenTime, 30},
                {valve::kCloseTime, 30}, {valve::kDelayBeforeOpen, 0},
                {valve::kDelayBeforeClose, 0}, {84, 255}, {valve::kUart, 0}}},
  };
  // SCOPED_TRACE adds the type to any failure inside the loop, since one loop covers all three
  // cabinets.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(ImageSize(c.type), c.size);
    const auto image = DefaultImage(c.type);
    ASSERT_EQ(image.size(), c.size);
    for (auto [offset, value] : c.bytes) EXPECT_EQ(image[offset], value) << "byte " << offset;
  }
  // For an unknown type the size is 0 and the default image is empty.
  EXPECT_EQ(ImageSize(3), 0u);
  EXPECT_TRUE(DefaultImage(1).empty());
  // Shown values: pump inputs 250 ms and 1000 ms, valve inputs and contactors 250 and 1000.
  EXPECT_EQ(DefaultImage(21)[pump::InputFilter(0)] * pump::kFilterUnitMs, 250);
  EXPECT_EQ(DefaultImage(21)[pump::InputFilter(14)] * pump::kFilterUnitMs, 1000);
  EXPECT_EQ(DefaultImage(22)[valve::kOpenContactorFilter] * valve::kFilterUnitMs, 1000);
}

TEST(CabinetNames, ListsMatchTheElementNumbering) {
  using namespace cabinet;
  // Names are listed by element number starting at 1, so number n is found at index n - 1. The
  // list length must equal the element count.
  struct Case {
    unsigned type;
    std::size_t count;
    std::vector<std::pair<int, std::string>> names;  // element number, name
  };
  const Case cases[] = {
      {20, 40, {{1, "Резерв"}, {9, "КМ1(вент)"}, {18, "Питание шкафа"}, {27, "ПУСК (RS)"},
                {31, "Авария (ПУ)"}, {36, "Авария полож(шиб)"}, {40, "Авария общая"}}},
      {21, 60, {{8, "Резерв"}, {9, "КМ1(H1)"}, {25, "ПУ2.Автоматич."}, {29, "ПУСК (ДУ)"},
                {33, "Резерв"}, {34, "Включение Н1(Р1)"}, {40, "Авария с.ход"},
                {56, "Авария общая"}, {58, "Резерв"}, {60, "Авария ПУ2"}}},
      {22, 40, {{9, "Открыть (КМ)"}, {12, "Резерв"}, {16, "Заклинила (Откр)"},
                {21, "Авария питания"}, {35, "Закрыта (Р5)"}, {40, "Авария общая"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const auto names = ShsNames(c.type);
    ASSERT_EQ(names.size(), c.count);
    for (const auto& [number, name] : c.names) EXPECT_EQ(names[number - 1], name) << number;
    // Every entry must be non-empty text, the reserve elements included.
    for (const char* n : names) EXPECT_NE(std::string(n), "");
  }
  // For an unknown type the name list is empty.
  EXPECT_TRUE(ShsNames(4).empty());
}

}  // namespace
}  // namespace vestrel
