// Indicator panel images: defaults, checksums, transfer order, conversions between the layouts.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "devices/panel/panel_image.h"
#include "app/i18n.h"
#include "link/checksum.h"

namespace vestrel {
namespace {

// One zeroed buffer holds all three layouts side by side: the first-generation area at 0..631, the
// 1.04 area of 762 bytes from 632 and the second-generation area of 1248 bytes from 1394. 1394 +
// 1248 = 2642 bytes is the furthest offset these tests reach.
std::vector<uint8_t> Buffer() { return std::vector<uint8_t>(kGiraImageSize, 0); }

// Reads the byte at `at` as the low byte and the next as the high byte: b[122] = 0x03 and b[123] =
// 0x02 give 0x0203.
uint16_t Word(const std::vector<uint8_t>& b, std::size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

TEST(PanelDefaults, FirstGenerationNewModules) {
  auto b = Buffer();
  // Both first-generation defaults go into the same buffer, so the loop checks that neither layout
  // overwrote the other.
  NewGira100(b.data());
  NewGira104(b.data(), 9);
  for (int k = 0; k < kGira1Indicators; ++k) {
    ASSERT_EQ(Gira100Zone(b.data(), k), k + 1) << k;
    ASSERT_EQ(Gira100Type(b.data(), k), 1) << k;
    ASSERT_EQ(Gira104Zone(b.data(), k), k + 1) << k;
    ASSERT_EQ(Gira104Type(b.data(), k), 1) << k;
  }
  EXPECT_EQ(b[630], 255);
  EXPECT_EQ(b[631], 0);
  EXPECT_EQ(b[632], 2);
  EXPECT_EQ(b[633], 104);
  EXPECT_EQ(b[634], 9);
  EXPECT_EQ(b[1391], 255);
  // The 1.04 area runs 762 bytes from 632, and its last two bytes (632 + 760 = 1392) hold
  // ImageCrc16 of the 760 bytes before them.
  EXPECT_TRUE(GiraAreaChecksumOk(&b[632], 762));
  EXPECT_EQ(Word(b, 1392), ImageCrc16(&b[632], 760));
  // The stored default holds own address 0 and its own valid checksum.
  EXPECT_EQ(Gira104Default()[2], 0);
  EXPECT_TRUE(GiraAreaChecksumOk(Gira104Default().data(), 762));
}

TEST(PanelDefaults, SecondGenerationNewModuleAtAddress20) {
  auto b = Buffer();
  NewGira200(b.data(), 20);
  for (int k = 0; k < kGira2Indicators; ++k) {
    // Indicators 0..3 get zones 361..364, and the rest get k - 3, so indicator 4 starts at zone 1.
    // Each indicator has a 4-byte record from 1400, with its indication word at record offset 2.
    ASSERT_EQ(Gira200Zone(b.data(), k), k < 4 ? 361 + k : k - 3) << k;
    ASSERT_EQ(Gira200Type(b.data(), k), 0) << k;
    ASSERT_EQ(Word(b, 1402 + 4 * k), 0x6824) << k;
  }
  for (int s = 0; s < kGira2Inputs; ++s) {
    // Inputs take two bytes each from 2616, and only the first four default to 0x80.
    EXPECT_EQ(b[2616 + 2 * s], s < 4 ? 0x80 : 0) << s;
    EXPECT_EQ(b[2617 + 2 * s], 0) << s;
  }
  EXPECT_EQ(b[1394], 5);
  EXPECT_EQ(b[1395], 200);
  EXPECT_EQ(b[1396], 20);
  EXPECT_EQ(b[1397], 255);
  EXPECT_EQ(b[1398], 0);
  EXPECT_EQ(b[1399], 0);
  // The second-generation checksum word sits at 1394 + 1246 = 2640, the last two bytes of the
  // 1248-byte area.
  EXPECT_EQ(Word(b, 2640), ImageCrc16(&b[1394], 1246));
  EXPECT_EQ(Gira200Default()[2], 2);
  EXPECT_TRUE(GiraAreaChecksumOk(Gira200Default().data(), 1248));
  // New modules leave the other layouts alone.
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(b[632], 0);
}

TEST(PanelDefaults, DeviceMemoryPerTypeAndVersion) {
  struct Case {
    unsigned type, version;
    std::size_t size;
  } cases[] = {{2, 100, 631}, {2, 103, 631}, {2, 104, 762}, {5, 200, 1248},
               {5, 104, 0},   {2, 200, 0},   {3, 100, 0}};
  for (const Case& c : cases) {
    const auto m = GiraDeviceMemory(c.type, c.version, 33);
    ASSERT_EQ(m.size(), c.size) << c.type << "/" << c.version;
    // Only the 762- and 1248-byte blocks carry the address (33 here) at byte 2 and a checksum, so
    // the 631-byte and empty results are checked for size alone.
    if (c.size > 631) {
      EXPECT_EQ(m[2], 33);
      EXPECT_TRUE(GiraAreaChecksumOk(m.data(), m.size()));
    }
  }
}

TEST(PanelChecksum, OneChangedByteIsCaught) {
  auto b = Buffer();
  NewGira200(b.data(), 7);
  ASSERT_TRUE(GiraAreaChecksumOk(&b[1394], 1248));
  // Offset 2000 lies inside the area at 1394..2641, so flipping one bit must fail the check.
  // SealGiraArea then rewrites the checksum for the changed content.
  b[2000] ^= 0x01;
  EXPECT_FALSE(GiraAreaChecksumOk(&b[1394], 1248));
  SealGiraArea(&b[1394], 1248);
  EXPECT_TRUE(GiraAreaChecksumOk(&b[1394], 1248));
}

TEST(PanelLayout, IndicatorPlacesOfTheFirstGeneration) {
  auto b = Buffer();
  // Indicator 61 is panel 1, row 1: zone word at 122..123, type in the high nibble of 534.
  SetGira100Zone(b.data(), 61, 0x0203);
  SetGira100Type(b.data(), 61, 0xA);
  SetGira100Type(b.data(), 60, 0x5);
  EXPECT_EQ(b[122], 0x03);
  EXPECT_EQ(b[123], 0x02);
  EXPECT_EQ(b[534], 0xA5);
  EXPECT_EQ(Gira1PanelBase(1) + 1, 61);
  // Panel p of version 1.04 starts its zone words and type bytes here.
  const std::size_t zones[] = {635, 755, 883, 1011}, types[] = {1139, 1199, 1263, 1327};
  for (int p = 0; p < 4; ++p) {
    auto c = Buffer();
    SetGira104Zone(c.data(), Gira1PanelBase(p), 0x1234);
    SetGira104Type(c.data(), Gira1PanelBase(p), 9);
    EXPECT_EQ(Word(c, zones[p]), 0x1234) << p;
    EXPECT_EQ(c[types[p]], 9) << p;
  }
}

TEST(PanelLayout, SecondGenerationFieldsKeepTheirNeighbours) {
  auto b = Buffer();
  // These set neighbouring bits the setters must keep. The type reads 0xF from the 0xFF at record
  // byte 1 even after the zone 999 is written.
  b[1400 + 4 * 10 + 1] = 0xFF;
  b[1400 + 4 * 10 + 3] = 0x80;
  SetGira200Zone(b.data(), 10, 999);
  EXPECT_EQ(Gira200Type(b.data(), 10), 0xF);
  EXPECT_EQ(Gira200Zone(b.data(), 10), 999);
  SetGira200Type(b.data(), 10, 2);
  EXPECT_EQ(Gira200Zone(b.data(), 10), 999);
  SetGira200Indication(b.data(), 10, 0x7FFF);
  EXPECT_EQ(Word(b, 1402 + 40), 0xFFFF);
  SetGira200Indication(b.data(), 10, 0);
  // Setting 0x7FFF turned on all bits but the top one, and the 0x80 seeded at record byte 3
  // supplied it. Clearing the indication therefore leaves 0x8000.
  EXPECT_EQ(Word(b, 1402 + 40), 0x8000);  // the unedited top bit stays
  EXPECT_EQ(Gira2PanelBase(0), 0);
  // The bases mean panel 0 holds 4 indicators and panel 1 holds 60, and (244 - 64) / 3 gives 60
  // for each of panels 2 to 4.
  EXPECT_EQ(Gira2PanelBase(1), 4);
  EXPECT_EQ(Gira2PanelBase(2), 64);
  EXPECT_EQ(Gira2PanelBase(5), 244);
}

TEST(PanelTransferOrder, RangesFollowThePanelCount) {
  // Each range is inclusive of both ends, so the lambda lists every offset in send order.
  const auto flatten = [](int n) {
    std::vector<int> v;
    for (auto [a, z] : Gira100TransferRanges(n))
      for (int o = a; o <= z; ++o) v.push_back(o);
    return v;
  };
  const auto none = flatten(0);
  // With no panels, 151 bytes go: the 120 zone bytes 0..119, the 30 type bytes 504..533 and the
  // signal time at 630.
  ASSERT_EQ(none.size(), 151u);
  EXPECT_EQ(none[0], 0);
  EXPECT_EQ(none[119], 119);
  EXPECT_EQ(none[120], 504);
  EXPECT_EQ(none[149], 533);
  EXPECT_EQ(none[150], 630);

  const auto all = flatten(3);
  ASSERT_EQ(all.size(), 631u);
  EXPECT_EQ(static_cast<int>(all.size()), Gira100TransferCount(3));
  EXPECT_EQ(std::set<int>(all.begin(), all.end()).size(), 631u);  // each byte once, 631 never
  EXPECT_EQ(*std::max_element(all.begin(), all.end()), 630);
  // Panel 1 follows the signal time, then panels 2 and 3, zones before types each time.
  EXPECT_EQ(all[151], 120);
  EXPECT_EQ(all[151 + 128], 534);
  EXPECT_EQ(all[311], 248);
  EXPECT_EQ(all[471], 376);
  EXPECT_EQ(all[630], 629);
  EXPECT_EQ(Gira100TransferCount(1), 311);
}

TEST(PanelIdentity, FirmwareAndPanelCountRules) {
  struct Case {
    uint8_t type, version, panels;
    uint8_t replyType, replyVersion;
    bool match;
  } cases[] = {
      {2, 100, 0, 2, 100, true},  {2, 100, 2, 2, 102, true},  {2, 100, 2, 2, 101, false},
      {2, 100, 0, 2, 104, false}, {2, 104, 3, 2, 104, true},  {2, 104, 0, 5, 104, false},
      {5, 200, 4, 5, 200, true},  {5, 200, 0, 2, 200, false}, {5, 200, 0, 5, 104, false},
  };
  for (const Case& c : cases) {
    ModuleEntry e;
    e.Type = c.type;
    e.Version = c.version;
    e.PanelCount = c.panels;
    // The reply carries the module type at byte 3 and its firmware version at byte 4. The cases
    // accept 102 for a 1.00 entry with two panels but not 101. They accept 104 for a 1.04 entry
    // whatever its panel count.
    const uint8_t reply[8] = {1, 7, 0, c.replyType, c.replyVersion, 0, 0, 0};
    EXPECT_EQ(GiraIdentityMatches(e, reply), c.match)
        << int(c.type) << "/" << int(c.version) << "+" << int(c.panels) << " vs "
        << int(c.replyType) << "/" << int(c.replyVersion);
  }
}

TEST(PanelConversion, From100To104CopiesOnlyTheExistingPanels) {
  auto b = Buffer();
  NewGira100(b.data());
  for (int k = 0; k < kGira1Indicators; ++k) {
    SetGira100Zone(b.data(), k, static_cast<int16_t>(500 + k));
    SetGira100Type(b.data(), k, static_cast<uint8_t>(k % 12));
  }
  b[630] = 42;
  // With version byte 101, only indicators below 124 are copied, which are panel 0's 60 and panel
  // 1's 64. The rest keep the fresh 1.04 defaults of zone k + 1 and type 1. The signal time moves
  // from 630 to 1391.
  ChangeVerGira104(b.data(), 17, 101);
  for (int k = 0; k < kGira1Indicators; ++k) {
    const bool copied = k < 124;
    ASSERT_EQ(Gira104Zone(b.data(), k), copied ? 500 + k : k + 1) << k;
    ASSERT_EQ(Gira104Type(b.data(), k), copied ? k % 12 : 1) << k;
  }
  EXPECT_EQ(b[1391], 42);
  EXPECT_EQ(b[632], 2);
  EXPECT_EQ(b[633], 104);
  EXPECT_EQ(b[634], 17);
  EXPECT_TRUE(GiraAreaChecksumOk(&b[632], 762));

  auto untouched = b;
  // Called for an image already at 104 or at 200, the conversion changes nothing.
  ChangeVerGira104(b.data(), 17, 104);
  ChangeVerGira104(b.data(), 17, 200);
  EXPECT_EQ(b, untouched);
}

TEST(PanelConversion, From104To100ChangesOnlyZonesTypeNibblesAndSignalTime) {
  auto b = Buffer();
  NewGira104(b.data(), 3);
  // Filling the first-generation area with 0x77 shows which bytes the conversion writes.
  for (std::size_t i = 0; i < 632; ++i) b[i] = 0x77;
  for (int k = 0; k < kGira1Indicators; ++k) {
    SetGira104Zone(b.data(), k, static_cast<int16_t>(-k));
    // The high nibble 0x30 cannot survive, since 1.00 keeps only a nibble per indicator, so k % 12
    // comes back.
    SetGira104Type(b.data(), k, static_cast<uint8_t>(0x30 | (k % 12)));
  }
  b[1391] = 9;
  auto before = b;
  ChangeVerGira100(b.data(), 104);
  for (int k = 0; k < kGira1Indicators; ++k) {
    ASSERT_EQ(Gira100Zone(b.data(), k), -k) << k;
    ASSERT_EQ(Gira100Type(b.data(), k), k % 12) << k;
  }
  EXPECT_EQ(b[630], 9);
  EXPECT_EQ(b[631], 0x77);
  EXPECT_TRUE(std::equal(b.begin() + 632, b.end(), before.begin() + 632));

  auto untouched = b;
  ChangeVerGira100(b.data(), 101);
  EXPECT_EQ(b, untouched);
}

TEST(PanelConversion, FirstGenerationTo200) {
  auto b = Buffer();
  NewGira100(b.data());
  SetGira100Zone(b.data(), 0, 15);
  SetGira100Type(b.data(), 0, 7);
  SetGira100Zone(b.data(), 1, static_cast<int16_t>(0x7123));  // only the low 12 bits go over
  SetGira100Type(b.data(), 1, 1);
  SetGira100Zone(b.data(), 100, 800);  // panel 1: absent for version byte 100
  b[630] = 60;
  // Indicator k lands on k + 4, after the four reserved indicators. Type 7 becomes type 2 with the
  // restored-red bit, and type 1 keeps 1 with the default indication 0x6824.
  ChangeVerGira200(b.data(), 11, 100);

  EXPECT_EQ(Gira200Zone(b.data(), 4), 15);
  EXPECT_EQ(Gira200Type(b.data(), 4), 2);
  EXPECT_EQ(Gira200Indication(b.data(), 4), 1u << GiraIndicationBit(kGiraRestored, kGiraRed));
  EXPECT_EQ(Gira200Zone(b.data(), 5), 0x123);
  EXPECT_EQ(Gira200Type(b.data(), 5), 1);
  EXPECT_EQ(Gira200Indication(b.data(), 5), 0x6824);
  // Indicator 100 lies on panel 1, which version byte 100 does not have, so target 104 keeps its
  // default zone 104 - 3 = 101.
  EXPECT_EQ(Gira200Zone(b.data(), 104), 101);  // target of indicator 100 keeps its default
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Gira200Zone(b.data(), k), 361 + k);
  EXPECT_EQ(b[1397], 60);
  EXPECT_EQ(b[1396], 11);
  EXPECT_TRUE(GiraAreaChecksumOk(&b[1394], 1248));

  // From 1.04 every first-generation indicator goes over, whatever the panels.
  auto c = Buffer();
  NewGira104(c.data(), 1);
  for (int k = 0; k < kGira1Indicators; ++k) SetGira104Zone(c.data(), k, static_cast<int16_t>(900));
  SetGira104Type(c.data(), 251, 0);
  c[1391] = 5;
  ChangeVerGira200(c.data(), 12, 104);
  // Targets 4..255 are first-generation indicators 0..251, so indicator 251 with type 0 arrives at
  // 255.
  for (int j = 4; j < 256; ++j) ASSERT_EQ(Gira200Zone(c.data(), j), 900) << j;
  EXPECT_EQ(Gira200Type(c.data(), 255), 0);
  for (int j = 256; j < kGira2Indicators; ++j) ASSERT_EQ(Gira200Zone(c.data(), j), j - 3) << j;
  EXPECT_EQ(c[1397], 5);
  EXPECT_TRUE(GiraAreaChecksumOk(&c[1394], 1248));

  auto untouched = c;
  ChangeVerGira200(c.data(), 12, 200);
  EXPECT_EQ(c, untouched);
}

TEST(PanelConversion, ChangeIndColoursOfEveryTechnologicalType) {
  // Expected indication words: restored in bits 0..2, violated in bits 5..7 (red, yellow, green).
  const uint16_t R0 = 1, Y0 = 2, G0 = 4, R1 = 32, Y1 = 64, G1 = 128;
  const uint16_t expected[12] = {0, 0, G1, G0, Y1, Y0, R1, R0, G0 | R1, R0 | G1, G0 | Y1, Y0 | G1};
  for (uint8_t t = 0; t < 14; ++t) {
    auto b = Buffer();
    // Start from every edited bit set, and the unedited top bit too.
    b[1400 + 4 * 7 + 2] = 0xFF;
    b[1400 + 4 * 7 + 3] = 0xFF;
    ChangeInd(b.data(), 7, t);
    const uint16_t word = Word(b, 1402 + 28);
    if (t >= 2 && t <= 11) {
      EXPECT_EQ(word, 0x8000 | expected[t]) << int(t);
    } else {
      // Only the flashing/beep bits and the faulty group are cleared.
      EXPECT_EQ(word, 0x8000 | 0x00E7) << int(t);
    }
  }
}

TEST(PanelFileBlock, CarriesThePanelCountAndKeepsTheAddressInMemory) {
  auto b = Buffer();
  NewGira104(b.data(), 9);
  // The 1.04 file block puts the panel count 2 in the address slot and reseals the checksum, while
  // the image in memory keeps address 9 at 634.
  const auto file = GiraFileBlock(b.data(), 104, 2, 9);
  ASSERT_EQ(file.size(), 762u);
  EXPECT_EQ(file[2], 2);
  EXPECT_TRUE(GiraAreaChecksumOk(file.data(), file.size()));
  EXPECT_EQ(b[634], 9);

  NewGira200(b.data(), 40);
  const auto file2 = GiraFileBlock(b.data(), 200, 5, 40);
  ASSERT_EQ(file2.size(), 1248u);
  EXPECT_EQ(file2[2], 5);
  EXPECT_TRUE(GiraAreaChecksumOk(file2.data(), file2.size()));
  EXPECT_EQ(b[1396], 40);
  // Version 100 has no file block, so an empty vector comes back.
  EXPECT_TRUE(GiraFileBlock(b.data(), 100, 0, 40).empty());
}

TEST(PanelFileBlock, LoadingAnAreaChecksItsSizeAndChecksum) {
  auto b = Buffer();
  NewGira200(b.data(), 4);
  auto file = GiraFileBlock(b.data(), 200, 3, 4);
  auto target = Buffer();
  EXPECT_TRUE(LoadGiraArea(target.data(), 200, file.data(), file.size()));
  EXPECT_EQ(target[1396], 3);  // the file's panel count, as it was stored
  // One byte short is refused, and so is a single changed bit at 700 once the checksum no longer
  // matches.
  EXPECT_FALSE(LoadGiraArea(target.data(), 200, file.data(), file.size() - 1));
  file[700] ^= 0x10;
  EXPECT_FALSE(LoadGiraArea(target.data(), 200, file.data(), file.size()));

  std::vector<uint8_t> plain(Gira100Default().begin(), Gira100Default().end());
  // A 1.00-layout default loads for version 102. It is refused as 631 bytes for version 100 and
  // for version 105.
  EXPECT_TRUE(LoadGiraArea(target.data(), 102, plain.data(), plain.size()));
  EXPECT_FALSE(LoadGiraArea(target.data(), 100, plain.data(), 631));
  EXPECT_FALSE(LoadGiraArea(target.data(), 105, plain.data(), plain.size()));
}

TEST(PanelTexts, EveryTextHasItsCatalogueEntries) {
  std::vector<const char*> all, ukDiffers;
  // The indication, power-mode and version-200 texts must differ in both languages. The UART
  // modes, input names and checksum message are required to change only in English.
  for (const auto& r : IndicationTypeTable) all.push_back(r.text), ukDiffers.push_back(r.text);
  for (const auto& r : IndicationTypeTableV200) all.push_back(r.text), ukDiffers.push_back(r.text);
  for (const auto& r : GiraPowerModeTable) all.push_back(r.text), ukDiffers.push_back(r.text);
  for (const auto& r : GiraUartModeTable) all.push_back(r.text);
  for (const char* n : GIRAShsName) all.push_back(n);
  all.push_back("Ошибка контрольной суммы прочитанной конфигурации!");
  const std::string dir = std::string(VESTREL_BIN_DIR) + "/locale";
  UseLanguage("EN", dir);
  // Every text must come back translated, so a missing English entry returns the text itself and
  // fails.
  for (const char* t : all) EXPECT_STRNE(_(t), t) << t;
  EXPECT_STREQ(_(IndicationTypeTable[11].text), "11- Technological-10(yellow-off, green-on with VTEC)");
  UseLanguage("UK", dir);
  for (const char* t : ukDiffers) EXPECT_STRNE(_(t), t) << t;
  UseLanguage("", dir);
}

}  // namespace
}  // namespace vestrel
