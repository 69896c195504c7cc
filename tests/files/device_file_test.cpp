// Device files: every class through new -> save -> open, the sizes and the third byte, the
// checks and questions of opening, and a corrupted file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <ostream>
#include <string>

#include "central/image.h"
#include "devices/loop/vela.h"
#include "devices/panel/panel_image.h"
#include "devices/relay/dena.h"
#include "files/device_file.h"
#include "files/file_routines.h"
#include "files/new_config.h"
#include "link/checksum.h"
#include "support/files_fixture.h"

namespace vestrel {
namespace {

using files::DeviceFileContent;
using files::NewConfiguration;
using files::OpenDeviceFile;
using files::OpenDeviceFileBytes;
using files::SaveDeviceFile;
using test::FileBus;

// Each case describes one device class: the declared type, version and panel count, what its saved
// file must look like, and where the device's own address sits in its buffer.
struct ClassCase {
  uint8_t type, version, panels;
  std::size_t fileSize;
  int thirdByte;        // -1: plain file (the third byte is image data)
  int memoryOffset;     // offset of the own-address byte in the buffer, -1 for none
  uint8_t versionByte;  // byte 1 of the file
};

// Gives each instantiated case a name such as Type3_Version101. The name serves as the test name
// and, through PrintTo, in failure output.
std::string CaseName(const ClassCase& c) {
  return "Type" + std::to_string(c.type) + "_Version" + std::to_string(c.version);
}
void PrintTo(const ClassCase& c, std::ostream* os) { *os << CaseName(c); }

class EveryClass : public ::testing::TestWithParam<ClassCase> {};

// Creates a default configuration on one bus, saves it, and checks the file's size, header and
// check value. It then opens the file on a second bus with the same declared device and compares
// the buffers.
TEST_P(EveryClass, NewSaveOpenGivesTheSameImage) {
  const ClassCase c = GetParam();
  const uint8_t address = 9;
  FileBus from;
  from.Declare(address, c.type, c.version, c.panels);
  ASSERT_TRUE(test::Told(from.prompt, NewConfiguration(from.bus, address)));
  EXPECT_TRUE(from.bus.Module(address).ConfigLoaded);
  EXPECT_TRUE(from.bus.fullWrite[address]);

  test::TempDir dir;
  const std::string path = dir.Path("9.dmp");
  ASSERT_TRUE(test::Told(from.prompt, SaveDeviceFile(from.bus, address, path)));
  const std::vector<uint8_t> file = test::ReadAll(path);
  // fileSize counts every byte of the file, the header bytes included.
  ASSERT_EQ(file.size(), c.fileSize);
  EXPECT_EQ(file[0], c.type);
  // The version byte can differ from the declared version. A version 100 panel writes 100 plus its
  // panel count: 0, 1 and 2 panels give 100, 101 and 102.
  EXPECT_EQ(file[1], c.versionByte);
  if (c.thirdByte >= 0) {
    EXPECT_EQ(file[2], c.thirdByte);
    // The check value in the file covers the third byte as the file holds it.
    const uint16_t crc = ImageCrc16(file.data(), file.size() - 2);
    // The check value is the file's last two bytes, low byte first.
    EXPECT_EQ(file[file.size() - 2] | (file[file.size() - 1] << 8), crc);
  }
  if (c.memoryOffset >= 0) {
    // Creating the configuration wrote the device's own address, 9, into its buffer at
    // memoryOffset.
    EXPECT_EQ(from.Current(address)[c.memoryOffset], address);
  }

  FileBus to;
  to.Declare(address, c.type, c.version, c.panels);
  ASSERT_TRUE(test::Told(to.prompt, OpenDeviceFile(to.bus, address, path)))
      << ::testing::PrintToString(to.prompt.Texts());
  EXPECT_TRUE(to.prompt.shown.empty());
  EXPECT_TRUE(to.bus.Module(address).ConfigLoaded);
  EXPECT_TRUE(to.bus.fullWrite[address]);
  // Opening the file raised at least one event group for this address.
  EXPECT_GT(to.events.groups[address], 0u);
  std::vector<uint8_t> expected = from.Current(address);
  // At the own-address spot, the opened buffer takes the file's third byte rather than the address
  // of the device it was opened into. Every other byte must match the source.
  if (c.memoryOffset >= 0) expected[c.memoryOffset] = static_cast<uint8_t>(file[2]);
  EXPECT_EQ(to.Current(address), expected);
  // The reference copy was cleared: the first write sends every byte.
  const std::vector<uint8_t>& ref =
      c.type == 0 ? to.bus.central.reference : to.bus.DeviceImages(address)->reference;
  EXPECT_EQ(std::count(ref.begin(), ref.end(), 0), static_cast<long>(ref.size()));
}

// Each case with thirdByte -1 also has memoryOffset -1. Only the versions with a third header byte
// store an own-address byte in the buffer.
INSTANTIATE_TEST_SUITE_P(
    Files, EveryClass,
    ::testing::Values(ClassCase{0, 200, 0, 65538, -1, -1, 200},
                      ClassCase{1, 100, 0, 216, -1, -1, 100},
                      ClassCase{1, 101, 0, 220, 0, 216, 101},
                      ClassCase{2, 100, 2, 634, -1, -1, 102},
                      ClassCase{2, 104, 2, 762, 2, 634, 104},
                      ClassCase{5, 200, 1, 1248, 1, 1396, 200},
                      ClassCase{3, 100, 0, 14, -1, -1, 100},
                      ClassCase{3, 101, 0, 18, 0, 14, 101},
                      ClassCase{4, 100, 0, 785, 0, 2, 100},
                      ClassCase{20, 100, 0, 216, -1, -1, 100},
                      ClassCase{21, 100, 0, 128, -1, -1, 100},
                      ClassCase{22, 100, 0, 88, -1, -1, 100}),
    [](const auto& info) { return CaseName(info.param); });

// The 18-byte 1.01 block holds type 3, version 101 and address 9, then six program bytes of 2 and
// six time bytes of 255. After these come UART mode 0 and a valid check value.
TEST(NewConfiguration, RelayModule101AtAddress9) {
  FileBus f;
  f.Declare(9, 3, 101);
  ASSERT_TRUE(test::Told(f.prompt, NewConfiguration(f.bus, 9)));
  const uint8_t* b = f.Current(9).data() + dena::kArea101;
  const std::vector<uint8_t> block(b, b + 18);
  EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 15),
            (std::vector<uint8_t>{3, 101, 9, 2, 2, 2, 2, 2, 2, 255, 255, 255, 255, 255, 255}));
  EXPECT_EQ(block[15], 0);  // UART mode
  EXPECT_TRUE(files::BlockChecksumOk(b, 18));
}

// Type 9 and version 102 are both unknown. Each refusal shows its own message and leaves its
// device not loaded.
TEST(NewConfiguration, ChecksAndReplacement) {
  FileBus f;
  f.Declare(4, 9, 100);  // a type the catalogue does not know
  EXPECT_FALSE(test::Told(f.prompt, NewConfiguration(f.bus, 4)));
  f.Declare(5, 1, 102);  // a version it does not know
  EXPECT_FALSE(test::Told(f.prompt, NewConfiguration(f.bus, 5)));
  EXPECT_EQ(f.prompt.Texts(),
            (std::vector<std::string>{"Неизвестный тип прибора!", "Неизвестная версия прибора!"}));
  EXPECT_FALSE(f.bus.Module(4).ConfigLoaded);
  EXPECT_FALSE(f.bus.Module(5).ConfigLoaded);

  // The second time asks; No keeps the edited image, Yes puts the default back, and the
  // reference copy stays what the device last held.
  f.Declare(6, 5, 200, 1);
  ASSERT_TRUE(test::Told(f.prompt, NewConfiguration(f.bus, 6)));
  EXPECT_EQ(f.events.groups[6], 3u);  // panels 0 and 1 and the loops
  // The reference and current buffers get different values at the same byte, so the checks below
  // can tell which of them a second creation touches.
  f.bus.DeviceImages(6)->reference[1400] = 0x77;
  f.Current(6)[1400] = 0x55;
  f.prompt.Clear();
  // Answers are used in order, one per question: the next call gets No and the one after gets Yes.
  f.prompt.answers = {false, true};
  EXPECT_FALSE(test::Told(f.prompt, NewConfiguration(f.bus, 6)));
  EXPECT_EQ(f.Current(6)[1400], 0x55);
  EXPECT_TRUE(test::Told(f.prompt, NewConfiguration(f.bus, 6)));
  EXPECT_EQ(f.prompt.Texts(), (std::vector<std::string>(2, "Заменить текущую конфигурацию прибора!")));
  // Yes rewrites the current buffer with the default, whose byte 6 lands at buffer byte 1400. The
  // reference keeps its 0x77.
  EXPECT_EQ(f.Current(6)[1400], Gira200Default()[6]);
  EXPECT_EQ(f.bus.DeviceImages(6)->reference[1400], 0x77);
}

// A saved file of a freshly created device.
std::vector<uint8_t> NewFile(uint8_t type, uint8_t version, uint8_t panels = 0, uint8_t address = 3) {
  FileBus f;
  f.Declare(address, type, version, panels);
  EXPECT_TRUE(test::Told(f.prompt, NewConfiguration(f.bus, address)));
  return DeviceFileContent(f.bus, address);
}

// Every refused open shows exactly one message. It leaves the relay module at 7 not loaded, with
// an empty current buffer and no full-write flag.
TEST(OpenDeviceFile, RefusalsLeaveTheDeviceAsItWas) {
  const std::vector<uint8_t> vela101 = NewFile(1, 101);
  std::vector<uint8_t> unknownVersion = NewFile(1, 100);
  unknownVersion[1] = 102;
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    std::string message;
  } cases[] = {
      {"type", vela101,
       "Тип конфигурации не соответствует типу прибора!\nПрибор: Ралеф-ДЕНА v.101\n"
       "Конфигурация: Ралеф-ВЕЛА v.101"},
      {"version", std::vector<uint8_t>{3, 102, 0, 1, 2, 3},
       "Неизвестная версия конфигурации прибора!\nПрибор: тип - Ралеф-ДЕНА\n"
       "Конфигурация: версия - v.102"},
      {"empty", {}, "Файл конфигурации запорчен!"},
      {"two bytes", {3, 101}, "Файл конфигурации запорчен!"},
  };
  // A fresh bus per case keeps the effects of one refusal out of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileBus f;
    f.Declare(7, 3, 101);
    EXPECT_FALSE(test::Told(f.prompt, OpenDeviceFileBytes(f.bus, 7, c.file)));
    EXPECT_EQ(f.prompt.Texts(), std::vector<std::string>{c.message});
    EXPECT_FALSE(f.bus.Module(7).ConfigLoaded);
    EXPECT_EQ(f.bus.DeviceImages(7)->current.size(), 0u);
    EXPECT_FALSE(f.bus.fullWrite[7]);
  }

  FileBus f;
  f.Declare(7, 3, 101);
  test::TempDir dir;
  // The named pipe is a second kind of path that is not a regular file. The folder and the pipe
  // get the same message, and the missing file gets another.
  ASSERT_EQ(::mkfifo(dir.Path("fifo.dmp").c_str(), 0600), 0);
  EXPECT_FALSE(test::Told(f.prompt, OpenDeviceFile(f.bus, 7, dir.Path("missing.dmp"))));
  EXPECT_FALSE(test::Told(f.prompt, OpenDeviceFile(f.bus, 7, dir.dir())));  // a folder
  EXPECT_FALSE(test::Told(f.prompt, OpenDeviceFile(f.bus, 7, dir.Path("fifo.dmp"))));  // would wait for a writer
  // Address 0 is not declared on this bus. Getting the no-devices message rather than the
  // missing-file one shows that the address is checked before the file.
  EXPECT_FALSE(test::Told(f.prompt, OpenDeviceFile(f.bus, 0, dir.Path("missing.dmp"))));
  EXPECT_EQ(f.prompt.Texts(), (std::vector<std::string>{"Файл конфигурации занят или отсутствует!",
                                                        "Файл конфигурации не является обычным файлом!",
                                                        "Файл конфигурации не является обычным файлом!",
                                                        "Нет обнаруженных приборов!"}));
}

// Opening a two-panel file into a one-panel device asks whether to continue. The indicator counts
// in the names are 64 times the panel count plus one: 1 panel gives 128 and 2 give 192.
TEST(OpenDeviceFile, IndicatorCountQuestion) {
  const std::vector<uint8_t> file = NewFile(2, 100, 2);  // version byte 102: 192 indicators
  ASSERT_EQ(file[1], 102);
  for (bool yes : {false, true}) {
    FileBus f;
    f.Declare(8, 2, 100, 1);  // 128 indicators
    f.prompt.answers = {yes};
    const Result r = OpenDeviceFileBytes(f.bus, 8, file);
    EXPECT_EQ(r.code, yes ? OutcomeCode::Ok : OutcomeCode::Failed);  // No gives up: nothing to tell
    EXPECT_TRUE(r.notices.empty());
    EXPECT_EQ(f.prompt.Texts(),
              std::vector<std::string>{
                  "Колличество индикаторов конфигурации не соответствует колличеству индикаторов "
                  "прибора!\nПрибор: Ралеф-ГИРА/128 v.100\nКонфигурация: Ралеф-ГИРА/192 v.100\n"
                  "Продолжить?"});
    EXPECT_EQ(f.bus.Module(8).ConfigLoaded != 0, yes);
    EXPECT_EQ(f.bus.Module(8).PanelCount, 1);  // a load does not change the panel count
  }
  // Fewer panels in the file than on the device: no question.
  FileBus f;
  // The question comes only when the file has more panels than the device.
  f.Declare(8, 2, 100, 3);
  EXPECT_TRUE(test::Told(f.prompt, OpenDeviceFileBytes(f.bus, 8, file)));
  EXPECT_TRUE(f.prompt.shown.empty());
}

// Opens a 1.00 relay file into a 1.01 device: No refuses the open, and Yes converts the file into
// the 1.01 block.
TEST(OpenDeviceFile, VersionQuestionAndConversion) {
  const std::vector<uint8_t> dena100 = NewFile(3, 100);
  FileBus f;
  f.Declare(7, 3, 101);
  f.prompt.answers = {false};
  EXPECT_FALSE(test::Told(f.prompt, OpenDeviceFileBytes(f.bus, 7, dena100)));
  EXPECT_FALSE(f.bus.Module(7).ConfigLoaded);
  EXPECT_EQ(f.prompt.Texts(),
            std::vector<std::string>{"Версия конфигурации не соответствует версии прибора!\n"
                                     "Прибор: Ралеф-ДЕНА v.101\nКонфигурация: Ралеф-ДЕНА v.100\n"
                                     "Продолжить?"});
  std::vector<uint8_t> edited = dena100;
  // After the two header bytes, the 1.00 area holds six program bytes and then six time bytes. So
  // index 1 is relay 2's program and index 7 is relay 2's time.
  edited[2 + 1] = 9;   // program of relay 2: lamp
  edited[2 + 7] = 40;  // time of relay 2
  f.prompt.answers = {true};
  ASSERT_TRUE(test::Told(f.prompt, OpenDeviceFileBytes(f.bus, 7, edited)));
  // In the 1.01 block the same values follow three header bytes, with programs from byte 3 and
  // times from byte 9. Byte 2 holds the device's own address 7, not a value from the file.
  const uint8_t* b = f.Current(7).data() + dena::kArea101;
  EXPECT_EQ(b[0], 3);
  EXPECT_EQ(b[1], 101);
  EXPECT_EQ(b[2], 7);
  EXPECT_EQ(b[3 + 1], 9);
  EXPECT_EQ(b[9 + 1], 40);
  EXPECT_TRUE(files::BlockChecksumOk(b, 18));
}

// A device that already holds a configuration asks before a file replaces it. Setting loop 0's
// first time to 99 shows whether the file's 50 came in.
TEST(OpenDeviceFile, ReplacementQuestion) {
  const std::vector<uint8_t> file = NewFile(1, 101);
  FileBus f;
  f.Declare(3, 1, 101);
  ASSERT_TRUE(test::Told(f.prompt, NewConfiguration(f.bus, 3)));
  f.Current(3)[vela::LoopTime1_101(0)] = 99;
  // Cleared by hand so the check below can see that a replacing open leaves the flag unset.
  f.bus.fullWrite[3] = false;
  f.prompt.answers = {false, true};
  EXPECT_FALSE(test::Told(f.prompt, OpenDeviceFileBytes(f.bus, 3, file)));
  EXPECT_EQ(f.Current(3)[vela::LoopTime1_101(0)], 99);
  EXPECT_TRUE(test::Told(f.prompt, OpenDeviceFileBytes(f.bus, 3, file)));
  EXPECT_EQ(f.Current(3)[vela::LoopTime1_101(0)], 50);
  // The device held a configuration: its reference and full-write flag are left alone.
  EXPECT_FALSE(f.bus.fullWrite[3]);
  EXPECT_EQ(f.prompt.Texts(), (std::vector<std::string>(2, "Заменить текущую конфигурацию прибора!")));
}

// Flips one bit in the middle of each of these files, so the stored check value no longer matches
// the bytes.
TEST(OpenDeviceFile, OneChangedByteOfABlockIsRefused) {
  for (const auto& [type, version] : {std::pair{1, 101}, {2, 104}, {3, 101}, {4, 100}, {5, 200}}) {
    SCOPED_TRACE(type);
    std::vector<uint8_t> file = NewFile(type, version);
    file[file.size() / 2] ^= 0x10;
    // Into a device that is not read: it stays not read.
    FileBus f;
    f.Declare(3, type, version);
    EXPECT_FALSE(test::Told(f.prompt, OpenDeviceFileBytes(f.bus, 3, file)));
    EXPECT_EQ(f.prompt.Texts(), std::vector<std::string>{"Файл конфигурации запорчен!"});
    EXPECT_FALSE(f.bus.Module(3).ConfigLoaded);
    // Into a device with a configuration: the configuration is kept whole.
    ASSERT_TRUE(test::Told(f.prompt, NewConfiguration(f.bus, 3)));
    const std::vector<uint8_t> before = f.Current(3);
    // Answers Yes to any question, so that only the changed byte can stop the open.
    f.prompt.answers = {true};
    EXPECT_FALSE(test::Told(f.prompt, OpenDeviceFileBytes(f.bus, 3, file)));
    EXPECT_EQ(f.Current(3), before);
    EXPECT_TRUE(f.bus.Module(3).ConfigLoaded);
  }
}

// Each plain version's file, saved and then shortened by its last byte, is refused as corrupt.
TEST(OpenDeviceFile, ShortPlainFilesAreRefused) {
  for (const auto& [type, version] : {std::pair{0, 200}, {1, 100}, {2, 100}, {3, 100}, {20, 100},
                                      {21, 100}, {22, 100}}) {
    SCOPED_TRACE(type);
    std::vector<uint8_t> file = NewFile(type, version);
    file.pop_back();
    FileBus f;
    f.Declare(3, type, version);
    EXPECT_FALSE(test::Told(f.prompt, OpenDeviceFileBytes(f.bus, 3, file)));
    EXPECT_EQ(f.prompt.Texts(), std::vector<std::string>{"Файл конфигурации запорчен!"});
    EXPECT_FALSE(f.bus.Module(3).ConfigLoaded);
  }
}

}  // namespace
}  // namespace vestrel
