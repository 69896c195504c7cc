// `show` of a device file of every type and firmware version, of a file whose checksum fails and
// of a system file, each compared byte for byte with what the command printed before the field
// tables described the configurations (tests/files/show_fixtures, see make_inputs.py there).
#include <gtest/gtest.h>

#include <string>

#include "cli/cli_helpers.h"

namespace vestrel::test {
namespace {

std::string FixturePath(const std::string& name) {
  return std::string(VESTREL_SOURCE_DIR) + "/tests/files/show_fixtures/" + name;
}

TEST(CliShowFixture, EveryTypeAndVersionIsDescribedAsBefore) {
  struct Case {
    const char* file;
    int exitCode;
  };
  const Case cases[] = {
      {"central-200.dmp", 0},   {"central-100.dmp", 0},  {"vela-100.dmp", 0},
      {"vela-101.dmp", 0},      {"gira-100-p0.dmp", 0},  {"gira-100-p1.dmp", 0},
      {"gira-100-p2.dmp", 0},   {"gira-100-p3.dmp", 0},  {"gira-104-p1.dmp", 0},
      {"gira-104-p3.dmp", 0},   {"sira-200-p0.dmp", 0},  {"sira-200-p5.dmp", 0},
      {"dena-100.dmp", 0},      {"dena-101.dmp", 0},     {"kima-100.dmp", 0},
      {"fan-100.dmp", 0},       {"pump-100.dmp", 0},     {"valve-100.dmp", 0},
      {"vela-101-checksum-fails.dmp", 5},                {"system.sdmp", 0},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ProgramResult r = Cli(dir, {"show", FixturePath(c.file)});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    const std::vector<uint8_t> expected = ReadAll(FixturePath(std::string(c.file) + ".json"));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(r.out, std::string(expected.begin(), expected.end()));
  }
}

}  // namespace
}  // namespace vestrel::test
