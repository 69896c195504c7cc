// Saving: a save that cannot be completed is told to the person and leaves the file it would
// have replaced as it was; a completed save leaves nothing but its files behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "files/csv_export.h"
#include "files/device_file.h"
#include "files/file_io.h"
#include "files/new_config.h"
#include "files/system_file.h"
#include "support/files_fixture.h"

namespace {
// A rename that fails for one chosen target, to see what a save does when its last step fails,
// and hard links that a file system does not have.
std::atomic<bool> gRenameFails{false};
std::string gRenameFailsFor;
std::atomic<bool> gNoHardLinks{false};
}  // namespace

// Every rename and link of the program goes through here; they pass on to the system unless
// told to fail.
extern "C" int rename(const char* from, const char* to) noexcept {
  if (gRenameFails && gRenameFailsFor == to) {
    errno = EXDEV;
    return -1;
  }
  return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

extern "C" int link(const char* from, const char* to) noexcept {
  if (gNoHardLinks) {
    errno = EPERM;
    return -1;
  }
  return ::linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

namespace vestrel {
namespace {

using test::FileBus;

struct FailingRename {
  explicit FailingRename(const std::string& target) {
    gRenameFailsFor = target;
    gRenameFails = true;
  }
  ~FailingRename() { gRenameFails = false; }
};

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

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
    Result (*save)(FileBus&, const std::string& dir);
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
    EXPECT_FALSE(test::Told(f.prompt, c.save(f, dir.dir())));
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
  EXPECT_FALSE(test::Told(f.prompt, files::SaveDeviceFile(f.bus, 9, dir.Path("9.dmp"))));
  EXPECT_FALSE(test::Told(f.prompt, files::SaveDeviceFile(f.bus, 10, dir.Path("10.dmp"))));
  EXPECT_EQ(f.prompt.Texts(),
            (std::vector<std::string>{kFailed + dir.Path("9.dmp"), kFailed + dir.Path("10.dmp")}));
  EXPECT_TRUE(Entries(dir.dir()).empty());
}

TEST(SaveFiles, ASaveReplacesTheFileAndKeepsItsOwnerGroupAndMode) {
  FileBus f;
  f.Declare(9, 3, 101);
  ASSERT_TRUE(files::NewConfiguration(f.bus, 9));
  test::TempDir dir;
  const std::string path = dir.Path("9.dmp");
  test::WriteAll(path, std::vector<uint8_t>(100, 0xEE));
  // Another owner and group where the system lets this process give them (the superuser).
  const bool privileged = ::chown(path.c_str(), 4321, 4322) == 0;
  ASSERT_EQ(::chmod(path.c_str(), 02640), 0);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  ASSERT_TRUE(test::Told(f.prompt, files::SaveDeviceFile(f.bus, 9, path)));
  EXPECT_EQ(test::ReadAll(path), files::DeviceFileContent(f.bus, 9));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_NE(st.st_ino, before.st_ino) << "replaced, not written in place";
  EXPECT_EQ(st.st_mode & 07777, 02640u);
  EXPECT_EQ(st.st_gid, before.st_gid);
  if (privileged) {
    EXPECT_EQ(st.st_uid, 4321u);
  }
  EXPECT_EQ(Entries(dir.dir()), std::vector<std::string>{"9.dmp"});
  EXPECT_TRUE(f.prompt.shown.empty());
}

TEST(SaveFiles, TheTwoTablesAreReplacedTogetherOrNotAtAll) {
  test::TempDir dir;
  const std::string a = dir.Path("plan.csv"), b = dir.Path("plan.csv_mdb");
  std::string error;
  // The second file's rename fails after the first file is in place: the first gets its old
  // content back, or goes again when there was none; with hard links or, on a file system
  // without them, from a copy.
  for (const auto& [firstExisted, hardLinks] : {std::pair{true, true}, {false, true}, {true, false}}) {
    SCOPED_TRACE(testing::Message() << firstExisted << hardLinks);
    gNoHardLinks = !hardLinks;
    std::filesystem::remove(a);
    if (firstExisted) test::WriteAll(a, Bytes("old"));
    test::WriteAll(b, Bytes("old2"));
    {
      FailingRename fails(b);
      EXPECT_FALSE(files::SaveFilesAtomically({{a, Bytes("new")}, {b, Bytes("new2")}}, error));
    }
    EXPECT_EQ(error, b + ": " + std::strerror(EXDEV));
    if (firstExisted) {
      EXPECT_EQ(test::ReadAll(a), Bytes("old"));
    } else {
      EXPECT_FALSE(std::filesystem::exists(a));
    }
    EXPECT_EQ(test::ReadAll(b), Bytes("old2"));
    const std::vector<std::string> left =
        firstExisted ? std::vector<std::string>{"plan.csv", "plan.csv_mdb"} : std::vector<std::string>{"plan.csv_mdb"};
    EXPECT_EQ(Entries(dir.dir()), left) << "no temporary or second name left";
  }
  gNoHardLinks = false;
  ASSERT_TRUE(files::SaveFilesAtomically({{a, Bytes("new")}, {b, Bytes("new2")}}, error)) << error;
  EXPECT_EQ(test::ReadAll(a), Bytes("new"));
  EXPECT_EQ(test::ReadAll(b), Bytes("new2"));
  EXPECT_EQ(Entries(dir.dir()), (std::vector<std::string>{"plan.csv", "plan.csv_mdb"}));
}

TEST(SaveFiles, ALinkIsFollowedAndTheFileItNamesReplaced) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.Path("real"));
  test::WriteAll(dir.Path("real/s.sdmp"), Bytes("old"));
  std::filesystem::create_symlink(dir.Path("real/s.sdmp"), dir.Path("absolute.sdmp"));
  std::filesystem::create_symlink("real/s.sdmp", dir.Path("relative.sdmp"));
  std::filesystem::create_symlink("relative.sdmp", dir.Path("chain.sdmp"));
  std::filesystem::create_symlink("real/new.sdmp", dir.Path("dangling.sdmp"));
  std::filesystem::create_symlink("loop.sdmp", dir.Path("loop.sdmp"));
  std::string error;
  for (const char* link : {"absolute.sdmp", "relative.sdmp", "chain.sdmp"}) {
    SCOPED_TRACE(link);
    const std::vector<uint8_t> content = Bytes(std::string("new through ") + link);
    ASSERT_TRUE(files::SaveFilesAtomically({{dir.Path(link), content}}, error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path(link)));
    EXPECT_EQ(test::ReadAll(dir.Path("real/s.sdmp")), content);
  }
  // A link to a file not there yet creates that file.
  ASSERT_TRUE(files::SaveFilesAtomically({{dir.Path("dangling.sdmp"), Bytes("made")}}, error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("dangling.sdmp")));
  EXPECT_EQ(test::ReadAll(dir.Path("real/new.sdmp")), Bytes("made"));
  EXPECT_FALSE(files::SaveFilesAtomically({{dir.Path("loop.sdmp"), Bytes("x")}}, error));
  EXPECT_EQ(error, dir.Path("loop.sdmp") + ": " + std::strerror(ELOOP));
  EXPECT_EQ(Entries(dir.Path("real")), (std::vector<std::string>{"new.sdmp", "s.sdmp"}));
}

TEST(SaveFiles, AReadOnlyFileIsReplacedOnlyWhenTheFoldersOwnerAgrees) {
  FileBus f;
  f.Declare(9, 3, 101);
  ASSERT_TRUE(files::NewConfiguration(f.bus, 9));
  test::TempDir dir;
  const std::string path = dir.Path("9.dmp");
  test::WriteAll(path, Bytes("old"));
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const std::string question = "Файл только для чтения. Заменить его?\n" + path;

  f.prompt.answers = {false};
  EXPECT_FALSE(test::Told(f.prompt, files::SaveDeviceFile(f.bus, 9, path)));
  EXPECT_EQ(f.prompt.Texts(), (std::vector<std::string>{question, kFailed + path + ": " + std::strerror(EACCES)}));
  EXPECT_EQ(test::ReadAll(path), Bytes("old"));

  f.prompt.Clear();
  f.prompt.answers = {true};
  EXPECT_TRUE(test::Told(f.prompt, files::SaveDeviceFile(f.bus, 9, path)));
  EXPECT_EQ(f.prompt.Texts(), std::vector<std::string>{question});
  EXPECT_EQ(test::ReadAll(path), files::DeviceFileContent(f.bus, 9));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(Entries(dir.dir()), std::vector<std::string>{"9.dmp"});

  // In a folder of someone else's the question is not asked at all.
  if (::chown(dir.dir().c_str(), 4321, static_cast<gid_t>(-1)) == 0) {
    f.prompt.Clear();
    EXPECT_FALSE(test::Told(f.prompt, files::SaveDeviceFile(f.bus, 9, path)));
    EXPECT_EQ(f.prompt.Texts(), std::vector<std::string>{kFailed + path + ": " + std::strerror(EACCES)});
  }
}

TEST(SaveFiles, NamesAtTheLengthLimitStillSave) {
  test::TempDir dir;
  std::string error;
  const long limit = ::pathconf(dir.dir().c_str(), _PC_NAME_MAX);
  ASSERT_GT(limit, 20);
  // The longest name the folder takes, in ASCII and in two-byte letters.
  std::string cyrillic;
  while (static_cast<long>(cyrillic.size()) + 2 <= limit) cyrillic += "ж";
  for (const std::string& name : {std::string(static_cast<std::size_t>(limit), 'n'), cyrillic}) {
    SCOPED_TRACE(name.size());
    const std::string path = dir.Path(name);
    test::WriteAll(path, Bytes("old"));
    ASSERT_TRUE(files::SaveFilesAtomically({{path, Bytes("new")}}, error)) << error;
    EXPECT_EQ(test::ReadAll(path), Bytes("new"));
    std::filesystem::remove(path);
    EXPECT_TRUE(Entries(dir.dir()).empty());
  }
}

TEST(SaveFiles, ASignalInTheMiddleOfASaveRemovesTheTemporaryFile) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    test::TempDir dir;
    const std::string path = dir.Path("9.dmp");
    test::WriteAll(path, Bytes("old"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Large enough that writing and flushing it takes a while.
      std::string error;
      files::SaveFilesAtomically({{path, std::vector<uint8_t>(std::size_t{48} << 20, 0x5A)}}, error);
      ::_exit(0);
    }
    // The signal comes as soon as the temporary file is there.
    bool seen = false;
    for (int i = 0; i < 20000 && !seen; ++i) {
      for (const std::string& name : Entries(dir.dir())) seen = seen || name.rfind(".9.dmp.", 0) == 0;
      if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(seen);
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(Entries(dir.dir()), std::vector<std::string>{"9.dmp"});
    EXPECT_EQ(test::ReadAll(path), Bytes("old"));
  }
}

}  // namespace
}  // namespace vestrel
