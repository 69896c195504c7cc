// The simulator's factory memories of the modules and cabinets: the device's own memory,
// carrying the device's address and a valid checksum where the image has them.
#include <gtest/gtest.h>

#include <vector>

#include "device_model.h"
#include "devices/cabinet/cabinet.h"
#include "devices/loop/kima.h"
#include "devices/loop/vela.h"
#include "devices/relay/dena.h"

namespace vestrel {
namespace {

// Each device is built at address 45. Its memory must have the listed size for its type and
// version, hold 45 at addressAt where that is not -1, and pass the version's own check where one
// is given.
TEST(SimModuleMemory, FactoryMemoriesAreTheDevicesOwnAreas) {
  struct Case {
    uint8_t type, version;
    std::size_t size;
    long addressAt;  // -1: the memory keeps no address
    bool (*checksumOk)(const std::vector<uint8_t>&);
  };
  const Case cases[] = {
      {1, 100, 214, -1, nullptr},
      {1, 101, 220, 2,
       [](const std::vector<uint8_t>& m) {
         // ChecksumOk101 works on a whole image, so the device memory is placed at kArea101 inside
         // a zeroed image of full size before the check.
         std::vector<uint8_t> image(vela::kImageSize, 0);
         std::copy(m.begin(), m.end(), image.begin() + vela::kArea101);
         return vela::ChecksumOk101(image.data());
       }},
      {3, 100, 12, -1, nullptr},
      {3, 101, 18, 2,
       [](const std::vector<uint8_t>& m) {
         std::vector<uint8_t> image(dena::kImageSize, 0);
         std::copy(m.begin(), m.end(), image.begin() + dena::kArea101);
         return dena::ChecksumOk101(image.data());
       }},
      {4, 100, 785, 2, [](const std::vector<uint8_t>& m) { return kima::ChecksumOk(m.data()); }},
      {20, 100, 214, -1, nullptr},
      {21, 100, 126, -1, nullptr},
      {22, 100, 86, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.type) << " v" << int(c.version));
    const sim::Device d = sim::MakeDevice(45, c.type, c.version, 0);
    ASSERT_EQ(d.memory.size(), c.size);
    if (c.addressAt >= 0) {
      EXPECT_EQ(d.memory[static_cast<std::size_t>(c.addressAt)], 45);
    }
    if (c.checksumOk) {
      EXPECT_TRUE(c.checksumOk(d.memory));
    }
  }
  // The valve cabinet's factory memory must equal DefaultImage(22) byte for byte. The vela 1.00
  // memory is indexed with the image constant kResetTime100.
  const auto valve = sim::MakeDevice(3, 22, 100, 0).memory;
  EXPECT_TRUE(std::equal(valve.begin(), valve.end(), cabinet::DefaultImage(22).begin()));
  EXPECT_EQ(sim::MakeDevice(3, 1, 100, 0).memory[vela::kResetTime100], 10);
}

}  // namespace
}  // namespace vestrel
