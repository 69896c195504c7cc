// Saving: a save that cannot be completed is told to the person and leaves the file it would
// have replaced as it was; a completed save leaves nothing but its files behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "files/csv_export.h"
#include "files/device_file.h"
#include "files/new_config.h"
#include "files/system_file.h"
#include "support/files_fixture.h"

namespace vestrel {
namespace {

using test::FileBus;

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

const std::string kFailed = "Не удалось сохранить файл конфигурации!\n";

TEST(SaveFiles, FailuresAreToldAndReplaceNothing) {
  FileBus f;
  f.Declare(127, 0, 200);
  f.Declare(9, 3, 101);
  ASSERT_TRUE(files::NewConfiguration(f.bus, 127));
  ASSERT_TRUE(files::NewConfiguration(f.bus, 9));
  test::TempDir dir;
  test::WriteAll(dir.Path("plan.csv"), {'o', 'l', 'd'});
  std::filesystem::create_directory(dir.Path("plan.csv_mdb"));
  std::filesystem::create_directory(dir.Path("folder.dmp"));

  struct Case {
    const char* name;
    bool (*save)(FileBus&, const std::string& dir);
    std::string path, reason;
  } cases[] = {
      {"missing folder",
       [](FileBus& b, const std::string& d) { return files::SaveDeviceFile(b.bus, 9, d + "/no/9.dmp"); },
       "/no/9.dmp", std::strerror(ENOENT)},
      {"a folder in the way",
       [](FileBus& b, const std::string& d) { return files::SaveSystemFile(b.bus, d + "/folder.dmp"); },
       "/folder.dmp", std::strerror(EISDIR)},
      // The second table cannot be written: the first keeps its old content.
      {"one of the two tables",
       [](FileBus& b, const std::string& d) { return files::ExportCsv(b.bus, 127, d + "/plan.csv"); },
       "/plan.csv_mdb", std::strerror(EISDIR)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.prompt.Clear();
    EXPECT_FALSE(c.save(f, dir.dir()));
    EXPECT_EQ(f.prompt.Texts(), std::vector<std::string>{kFailed + dir.dir() + c.path + ": " + c.reason});
    EXPECT_EQ(f.prompt.shown.at(0).caption, "Внимание");
  }
  EXPECT_EQ(test::ReadAll(dir.Path("plan.csv")), (std::vector<uint8_t>{'o', 'l', 'd'}));
  // No temporary file is left behind.
  EXPECT_EQ(Entries(dir.dir()), (std::vector<std::string>{"folder.dmp", "plan.csv", "plan.csv_mdb"}));
}

TEST(SaveFiles, NothingToSaveIsToldAndCreatesNoFile) {
  FileBus f;
  f.Declare(9, 3, 101);  // not read
  f.Declare(10, 4, 101);  // a version without a file form
  f.bus.Module(10).ConfigLoaded = 1;
  test::TempDir dir;
  EXPECT_FALSE(files::SaveDeviceFile(f.bus, 9, dir.Path("9.dmp")));
  EXPECT_FALSE(files::SaveDeviceFile(f.bus, 10, dir.Path("10.dmp")));
  EXPECT_EQ(f.prompt.Texts(),
            (std::vector<std::string>{kFailed + dir.Path("9.dmp"), kFailed + dir.Path("10.dmp")}));
  EXPECT_TRUE(Entries(dir.dir()).empty());
}

TEST(SaveFiles, ASaveReplacesTheFileAndKeepsItsMode) {
  FileBus f;
  f.Declare(9, 3, 101);
  ASSERT_TRUE(files::NewConfiguration(f.bus, 9));
  test::TempDir dir;
  const std::string path = dir.Path("9.dmp");
  test::WriteAll(path, std::vector<uint8_t>(100, 0xEE));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(files::SaveDeviceFile(f.bus, 9, path));
  EXPECT_EQ(test::ReadAll(path), files::DeviceFileContent(f.bus, 9));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Entries(dir.dir()), std::vector<std::string>{"9.dmp"});
  EXPECT_TRUE(f.prompt.shown.empty());
}

}  // namespace
}  // namespace vestrel
