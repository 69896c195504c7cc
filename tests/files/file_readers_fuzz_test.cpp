// The rules of the fuzz target over a corpus built here from a fixed seed: sound device and
// system files with bytes flipped, cut short, lengthened, their headers and table records
// rewritten, and files of random bytes; then inputs kept from runs of the fuzz target.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "file_readers.h"
#include "files/device_file.h"
#include "files/new_config.h"
#include "files/system_file.h"
#include "support/files_fixture.h"

namespace vestrel {
namespace {

using Bytes = std::vector<uint8_t>;

struct Seeds {
  std::vector<Bytes> device, system;
};

Seeds SoundFiles() {
  Seeds s;
  const struct {
    uint8_t type, version, panels;
  } kinds[] = {{0, 200, 0}, {1, 100, 0}, {1, 101, 0}, {2, 100, 2}, {2, 104, 3}, {3, 100, 0},
               {3, 101, 0}, {4, 100, 0}, {5, 200, 4}, {20, 100, 0}, {21, 100, 0}, {22, 100, 0}};
  test::FileBus system;
  uint8_t address = 1;
  for (const auto& k : kinds) {
    test::FileBus f;
    f.Declare(3, k.type, k.version, k.panels);
    EXPECT_TRUE(files::NewConfiguration(f.bus, 3));
    s.device.push_back(files::DeviceFileContent(f.bus, 3));
    const uint8_t a = k.type == 0 ? 127 : address++;
    system.Declare(a, k.type, k.version, k.panels);
    EXPECT_TRUE(files::NewConfiguration(system.bus, a));
  }
  // A central unit file of the first firmware.
  Bytes old(2 + CentralStore::kLoad100Size, 0x41);
  old[0] = 0, old[1] = 100;
  s.device.push_back(old);
  s.system.push_back(files::SystemFileContent(system.bus));
  // Small systems: modules only, and a table without configurations.
  test::FileBus small;
  for (uint8_t a : {3, 5, 7}) {
    small.Declare(a, 3, 101);
    EXPECT_TRUE(files::NewConfiguration(small.bus, a));
  }
  small.Declare(9, 1, 100);
  EXPECT_TRUE(files::NewConfiguration(small.bus, 9));
  small.Declare(12, 2, 100, 1);
  EXPECT_TRUE(files::NewConfiguration(small.bus, 12));
  s.system.push_back(files::SystemFileContent(small.bus));
  small.bus.Module(5).ConfigLoaded = 0;
  small.bus.Module(9).ConfigLoaded = 0;
  s.system.push_back(files::SystemFileContent(small.bus));
  return s;
}

class Mutator {
 public:
  explicit Mutator(uint32_t seed) : rng_(seed) {}

  std::size_t Below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
  uint8_t Byte() { return static_cast<uint8_t>(Below(256)); }

  Bytes Mutate(Bytes b, bool system) {
    switch (Below(system ? 7 : 6)) {
      case 0:  // a few bytes changed
        for (std::size_t n = 1 + Below(8); n-- && !b.empty();) b[Below(b.size())] ^= static_cast<uint8_t>(1 + Below(255));
        break;
      case 1:  // cut short
        b.resize(Below(b.size() + 1));
        break;
      case 2:  // lengthened
        for (std::size_t n = 1 + Below(300); n--;) b.push_back(Byte());
        break;
      case 3: {  // a header naming another known configuration
        static constexpr uint8_t kHeaders[][2] = {{0, 100}, {0, 200}, {1, 100}, {1, 101}, {2, 100},
                                                  {2, 101}, {2, 103}, {2, 104}, {3, 100}, {3, 101},
                                                  {4, 100}, {5, 200}, {20, 100}, {22, 100}, {9, 1}};
        const std::size_t at = system && b.size() > files::kModuleTableSize + 2 ? files::kModuleTableSize : 0;
        if (b.size() >= at + 2) std::memcpy(b.data() + at, kHeaders[Below(std::size(kHeaders))], 2);
        break;
      }
      case 4:  // a byte of every few changed, the checksum fixed or not
        for (std::size_t i = Below(16); i < b.size(); i += 1 + Below(4096)) b[i] = Byte();
        break;
      case 5:  // random bytes
        b.assign(Below(system ? 4000 : 1400), 0);
        for (uint8_t& x : b) x = Byte();
        break;
      case 6: {  // a record of the table rewritten field by field
        if (b.size() < files::kModuleTableSize) break;
        uint8_t* rec = b.data() + 26 * Below(128);
        switch (Below(6)) {
          case 0: rec[0] = static_cast<uint8_t>(Below(24)); break;            // type
          case 1: rec[1] = Byte(); break;                                      // address
          case 2: rec[3] = static_cast<uint8_t>(99 + Below(8)); break;        // version
          case 3: std::memset(rec + 4, 'A', 17); break;                       // name
          case 4: rec[21] = static_cast<uint8_t>(Below(3)); break;            // configuration loaded
          default: rec[25] = static_cast<uint8_t>(Below(8)); break;           // panel count
        }
        break;
      }
    }
    return b;
  }

 private:
  std::mt19937 rng_;
};

TEST(FileReadersFuzz, MutatedDeviceFilesKeepEveryRule) {
  const Seeds seeds = SoundFiles();
  Mutator m(20101);
  std::vector<Bytes> corpus = seeds.device;
  for (const Bytes& seed : seeds.device)
    for (int i = 0; i < 24; ++i) corpus.push_back(m.Mutate(seed, false));
  int failures = 0;
  for (std::size_t n = 0; n < corpus.size() && failures < 5; ++n) {
    const Bytes& input = corpus[n];
    for (int kind = 0; kind < fuzz::kDeviceKinds; ++kind) {
      // Each input once with every device, with Yes or No and with or without a configuration.
      fuzz::DeviceOpen how;
      how.kind = kind;
      how.answerYes = (n + kind) % 3 != 0;
      how.loadedBefore = (n + kind) % 2 != 0;
      const std::string broken = fuzz::CheckDeviceFile(input.data(), input.size(), how);
      if (!broken.empty()) {
        ++failures;
        ADD_FAILURE() << broken << " (input " << n << ", " << input.size() << " bytes, device " << kind << ")";
      }
    }
  }
}

TEST(FileReadersFuzz, MutatedSystemFilesKeepEveryRule) {
  const Seeds seeds = SoundFiles();
  Mutator m(20102);
  std::vector<Bytes> corpus = seeds.system;
  for (const Bytes& seed : seeds.system)
    for (int i = 0; i < 60; ++i) {
      Bytes b = m.Mutate(seed, true);
      if (i % 3 == 0) b = m.Mutate(std::move(b), true);  // two faults at once
      corpus.push_back(std::move(b));
    }
  int failures = 0;
  for (std::size_t n = 0; n < corpus.size() && failures < 5; ++n) {
    const std::string broken = fuzz::CheckSystemFile(corpus[n].data(), corpus[n].size(), n % 5 != 0);
    if (!broken.empty()) {
      ++failures;
      ADD_FAILURE() << broken << " (input " << n << ", " << corpus[n].size() << " bytes)";
    }
  }
}

TEST(FileReadersFuzz, SoundFilesPassTheRules) {
  // The rules themselves must let sound files through, or the corpus tests prove nothing.
  const Seeds seeds = SoundFiles();
  for (const Bytes& s : seeds.system) EXPECT_EQ(fuzz::CheckSystemFile(s.data(), s.size(), true), "");
  fuzz::DeviceOpen how;
  for (how.kind = 0; how.kind < fuzz::kDeviceKinds; ++how.kind)
    for (const Bytes& s : seeds.device) EXPECT_EQ(fuzz::CheckDeviceFile(s.data(), s.size(), how), "") << how.kind;
}

// Inputs kept from runs of the fuzz target (its first byte chooses the reader, as there): small
// files refused early, files of about the sizes of real ones, and damaged system files.
TEST(FileReadersFuzz, InputsKeptFromFuzzing) {
  const std::filesystem::path dir = std::filesystem::path(VESTREL_SOURCE_DIR) / "tests/files/fuzz_corpus";
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const Bytes input = test::ReadAll(entry.path());
    EXPECT_EQ(fuzz::CheckFileReaders(input.data(), input.size()), "") << entry.path().filename();
    ++inputs;
  }
  EXPECT_GT(inputs, 0);
}

}  // namespace
}  // namespace vestrel
