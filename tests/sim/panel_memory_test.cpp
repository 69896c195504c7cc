// The simulator's panels start with the factory memory of their firmware.
#include <gtest/gtest.h>

#include "device_model.h"
#include "devices/panel/panel_image.h"

namespace vestrel {
namespace {

TEST(SimPanelMemory, PanelsHoldTheFactoryAreaOfTheirFirmware) {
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
    EXPECT_EQ(d.memory[2], 9);
    EXPECT_TRUE(GiraAreaChecksumOk(d.memory.data(), d.memory.size()));
  }
}

}  // namespace
}  // namespace vestrel
