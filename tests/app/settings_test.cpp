#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/settings.h"
#include "support/files_fixture.h"

namespace vestrel {
namespace {

TEST(Settings, DefaultsFormatAsTheFactoryLine) {
  EXPECT_EQ(FormatSettings(SystemSettings{}), "COM1 9600 200 200 2 2 2 0|");
}

// A port path longer than any line buffer is written whole and read back, the line still ends
// with its "|".
TEST(Settings, ALongPortPathIsWrittenWhole) {
  SystemSettings s;
  s.PortName = "/dev/serial/by-path/" + std::string(600, 'p');
  s.BaudRate = 19200;
  const std::string line = FormatSettings(s);
  EXPECT_EQ(line, s.PortName + " 19200 200 200 2 2 2 0|");
  EXPECT_EQ(ParseSettings(line).PortName, s.PortName);
}

TEST(Settings, OnlyARegularFileIsReadOrWritten) {
  test::TempDir dir;
  SystemSettings s;
  s.PortName = "ttyUSB3";
  s.BaudRate = 19200;
  s.LanguageIndex = 2;
  const std::string path = dir.Path("VestrelML.ini");
  ASSERT_TRUE(SaveSettingsFile(path, s));
  bool refused = true;
  EXPECT_EQ(FormatSettings(LoadSettingsFile(path, &refused)), "ttyUSB3 19200 200 200 2 2 2 2|");
  EXPECT_FALSE(refused);
  EXPECT_EQ(FormatSettings(LoadSettingsFile(dir.Path("missing.ini"), &refused)), FormatSettings(SystemSettings{}));
  EXPECT_FALSE(refused);

  // A FIFO would keep the program waiting for its other end, at start and at exit alike.
  const std::string fifo = dir.Path("fifo.ini");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(FormatSettings(LoadSettingsFile(fifo, &refused)), FormatSettings(SystemSettings{}));
  EXPECT_TRUE(refused);
  EXPECT_FALSE(SaveSettingsFile(fifo, s));
  EXPECT_FALSE(SaveSettingsFile(dir.dir(), s));
  struct stat st {};
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace vestrel
