// The simulator's panels start with the factory memory of their firmware, and a device file
// gives them what the panel itself would hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "device_model.h"
#include "devices/panel/panel_image.h"

namespace vestrel {
namespace {

TEST(SimPanelMemory, PanelsHoldTheFactoryAreaOfTheirFirmware) {
  // A version-102 panel holds exactly the first kGira100DeviceSize bytes of the 1.00 default
  // table.
  const auto first = sim::MakeDevice(3, 2, 102, 0);
  ASSERT_EQ(first.memory.size(), kGira100DeviceSize);
  EXPECT_TRUE(std::equal(first.memory.begin(), first.memory.end(), Gira100Default().begin()));

  struct Case {
    uint8_t type, version;
    std::size_t size;
  } cases[] = {{2, 104, kGira104Size}, {5, 200, kGira200Size}};
  for (const Case& c : cases) {
    const auto d = sim::MakeDevice(9, c.type, c.version, 2);
    ASSERT_EQ(d.memory.size(), c.size);
    EXPECT_EQ(d.memory[0], c.type);
    EXPECT_EQ(d.memory[1], c.version);
    // The later layouts carry type, version and the bus address in their first three bytes, under
    // a valid area checksum.
    EXPECT_EQ(d.memory[2], 9);
    EXPECT_TRUE(GiraAreaChecksumOk(d.memory.data(), d.memory.size()));
  }
}

TEST(SimPanelMemory, ADeviceFileGivesWhatThePanelHolds) {
  // Device files as the configurator saves them: 1.00 behind its two header bytes, with the
  // file-only byte last; the block layouts as their area, the panel count in byte 2.
  std::vector<uint8_t> v100(2 + Gira100Default().size());
  v100[0] = 2;
  v100[1] = 102;
  std::copy(Gira100Default().begin(), Gira100Default().end(), v100.begin() + 2);
  // Marks one byte inside the table and the trailing file-only byte, so the comparison below shows
  // that the memory is taken from offset 2.
  v100[2 + 7] = 0x42;
  v100.back() = 0xAA;
  auto area = [](const auto& table, uint8_t panels, bool spoil) {
    std::vector<uint8_t> f(table.begin(), table.end());
    f[2] = panels;
    f[200] = 0x33;
    SealGiraArea(f.data(), f.size());
    // Spoiling the byte after sealing leaves an area whose checksum no longer matches.
    if (spoil) f[201] ^= 1;
    return f;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    std::size_t size;
    uint8_t variant, byte2;
    bool checksumOk;
  };
  // byte2 is what the loaded memory holds at offset 2. A sound block file gets the address 13
  // there, while the spoiled one keeps its panel count 2; in both, the panel count ends up in
  // variant.
  const Case cases[] = {
      {"1.00, two extension panels", v100, kGira100DeviceSize, 0, Gira100Default()[2], true},
      {"1.04, two extension panels", area(Gira104Default(), 2, false), kGira104Size, 2, 13, true},
      {"2.00, four panels", area(Gira200Default(), 4, false), kGira200Size, 4, 13, true},
      {"1.04 with a spoiled checksum", area(Gira104Default(), 2, true), kGira104Size, 2, 2, false},
  };
  const std::string path = ::testing::TempDir() + "/panel.dmp";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::ofstream f(path, std::ios::binary);
      f.write(reinterpret_cast<const char*>(c.file.data()), static_cast<std::streamsize>(c.file.size()));
    }
    sim::Device d;
    std::string error;
    ASSERT_TRUE(sim::LoadDeviceFile(path, 13, d, error)) << error;
    EXPECT_EQ(d.address, 13);
    EXPECT_EQ(d.type, c.file[0]);
    EXPECT_EQ(d.version, c.file[1]);
    EXPECT_EQ(d.variant, c.variant);
    ASSERT_EQ(d.memory.size(), c.size);
    EXPECT_EQ(d.memory[2], c.byte2);
    // A 1.00 memory must equal the file from offset 2; the block layouts are checked by their
    // checksum and by the kept byte 200.
    if (d.version == 102) {
      EXPECT_TRUE(std::equal(d.memory.begin(), d.memory.end(), c.file.begin() + 2));
    } else {
      EXPECT_EQ(GiraAreaChecksumOk(d.memory.data(), d.memory.size()), c.checksumOk);
      EXPECT_EQ(d.memory[200], 0x33);
    }
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace vestrel
