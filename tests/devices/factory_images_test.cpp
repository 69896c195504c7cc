// Factory images of the modules and cabinets byte by byte, written down independently of the
// code as runs of equal bytes (every byte no run names is 0), and the simulator's memories of a
// new device, which must be the same bytes with the device's own address and checksum in
// place. The checksum itself is checked against its published check value.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "device_model.h"
#include "devices/cabinet/cabinet.h"
#include "devices/image_checksum.h"
#include "devices/loop/kima.h"
#include "devices/loop/vela.h"
#include "devices/relay/dena.h"
#include "link/checksum.h"

namespace vestrel {
namespace {

struct Run {
  std::size_t first, last;  // inclusive, offsets within the area
  uint8_t value;
};

std::vector<uint8_t> FromRuns(std::size_t size, std::initializer_list<Run> runs) {
  std::vector<uint8_t> out(size, 0);
  for (const Run& r : runs)
    for (std::size_t i = r.first; i <= r.last; ++i) out.at(i) = r.value;
  return out;
}

// 1.01 runs are given at buffer offsets 214 onwards, as the layout table lists them.
constexpr std::size_t V(std::size_t bufferOffset) { return bufferOffset - 214; }

struct Factory {
  const char* name;
  uint8_t type, version;
  std::vector<uint8_t> expected;   // the stored default: own address 0, checksum 0
  std::vector<uint8_t> (*stored)();
  long ownAddressAt;               // -1: the area keeps no address and no checksum
};
void PrintTo(const Factory& f, std::ostream* os) { *os << f.name; }

template <std::size_t N>
std::vector<uint8_t> Vec(const std::array<uint8_t, N>& a) {
  return {a.begin(), a.end()};
}

std::vector<uint8_t> Cabinet(unsigned type) {
  const auto s = cabinet::DefaultImage(type);
  return {s.begin(), s.end()};
}

const std::vector<Factory>& Factories() {
  static const std::vector<Factory> f = {
      {"TwentyLoop100", 1, 100,
       FromRuns(214, {{40, 59, 6}, {50, 50, 7}, {65, 65, 21}, {66, 66, 45}, {67, 71, 30},
                      {92, 111, 0x1E}, {212, 212, 10}}),
       [] { return Vec(vela::DefaultArea100()); }, -1},
      {"TwentyLoop101", 1, 101,
       FromRuns(220, {{V(214), V(214), 1}, {V(215), V(215), 101}, {V(236), V(236), 5},
                      {V(237), V(255), 50}, {V(256), V(256), 1}, {V(257), V(275), 5},
                      {V(276), V(276), 1}, {V(284), V(288), 30}, {V(309), V(327), 0xFF},
                      {V(328), V(328), 0xBF}, {V(429), V(429), 5}, {V(430), V(430), 10}}),
       [] { return Vec(vela::DefaultArea101()); }, 2},
      {"FourLine", 4, 100, FromRuns(785, {{0, 0, 4}, {1, 1, 100}, {780, 780, 5}, {781, 781, 60}}),
       [] { return Vec(kima::DefaultImage()); }, 2},
      {"Relay100", 3, 100, FromRuns(12, {{6, 11, 60}}),
       [] { return Vec(dena::DefaultArea100()); }, -1},
      {"Relay101", 3, 101, FromRuns(18, {{0, 0, 3}, {1, 1, 101}, {3, 8, 2}, {9, 14, 255}}),
       [] { return Vec(dena::DefaultArea101()); }, 2},
      {"VentilationCabinet", 20, 100,
       FromRuns(214, {{0, 19, 5}, {67, 71, 25}, {72, 91, 3}, {92, 111, 46}, {212, 212, 10}}),
       [] { return Cabinet(20); }, -1},
      {"PumpCabinet", 21, 100,
       FromRuns(126, {{0, 9, 1},      {10, 11, 3},    {12, 26, 1},     {39, 39, 1},
                      {41, 55, 1},    {60, 73, 5},    {74, 80, 20},    {81, 86, 50},
                      {87, 88, 1},    {89, 98, 50},   {99, 99, 5},     {100, 100, 20},
                      {101, 101, 10}, {102, 102, 50}, {103, 103, 100}, {104, 104, 10},
                      {105, 105, 20}, {106, 106, 50}, {107, 107, 10},  {108, 108, 50},
                      {109, 109, 100}, {110, 110, 10}, {111, 111, 20}, {112, 115, 50},
                      {117, 117, 5},  {118, 119, 50}, {120, 121, 30},  {124, 124, 255}}),
       [] { return Cabinet(21); }, -1},
      {"ValveCabinet", 22, 100,
       FromRuns(86, {{0, 7, 1}, {8, 9, 3}, {10, 39, 1}, {40, 59, 50}, {60, 79, 200},
                     {80, 81, 30}, {84, 84, 255}}),
       [] { return Cabinet(22); }, -1},
  };
  return f;
}

class FactoryImage : public ::testing::TestWithParam<Factory> {};

TEST_P(FactoryImage, StoredDefaultAndNewSimulatedDeviceHoldTheFactoryBytes) {
  const Factory& f = GetParam();
  const std::vector<uint8_t> stored = f.stored();
  ASSERT_EQ(stored.size(), f.expected.size());
  for (std::size_t i = 0; i < stored.size(); ++i)
    EXPECT_EQ(int{stored[i]}, int{f.expected[i]}) << "stored default, area byte " << i;

  // A new device on the simulated bus: the same bytes, with its address and a checksum over
  // them where the area carries them.
  constexpr uint8_t kAddress = 45;
  std::vector<uint8_t> memory = f.expected;
  if (f.ownAddressAt >= 0) {
    memory[static_cast<std::size_t>(f.ownAddressAt)] = kAddress;
    const uint16_t crc = ImageCrc16(memory.data(), memory.size() - 2);
    memory[memory.size() - 2] = static_cast<uint8_t>(crc & 0xFF);
    memory[memory.size() - 1] = static_cast<uint8_t>(crc >> 8);
  }
  const sim::Device d = sim::MakeDevice(kAddress, f.type, f.version, 0);
  ASSERT_EQ(d.memory.size(), memory.size());
  for (std::size_t i = 0; i < memory.size(); ++i)
    EXPECT_EQ(int{d.memory[i]}, int{memory[i]}) << "simulated memory byte " << i;
}

INSTANTIATE_TEST_SUITE_P(EveryModuleAndCabinet, FactoryImage, ::testing::ValuesIn(Factories()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageChecksum, ModbusCheckValueStoredLowByteFirst) {
  const char* digits = "123456789";
  EXPECT_EQ(ImageCrc16(reinterpret_cast<const uint8_t*>(digits), 9), 0x4B37);
  EXPECT_EQ(ImageCrc16(nullptr, 0), 0xFFFF);

  // The area helpers put the value right behind the covered bytes, low byte first; the
  // bytes before the area are neither covered nor touched.
  uint8_t full[13] = {0xEE, 0xEE};
  std::memcpy(full + 2, digits, 9);
  RenewAreaChecksum(full, 2, 11);
  EXPECT_EQ(full[0], 0xEE);
  EXPECT_EQ(full[11], 0x37);
  EXPECT_EQ(full[12], 0x4B);
  EXPECT_TRUE(AreaChecksumOk(full, 2, 11));
  full[0] ^= 0xFF;
  EXPECT_TRUE(AreaChecksumOk(full, 2, 11));
  full[10] ^= 0x01;
  EXPECT_FALSE(AreaChecksumOk(full, 2, 11));
}

}  // namespace
}  // namespace vestrel
