// System files: the table byte for byte, the entries, reopening, and entries or records that
// fail their checks without spoiling the devices after them.
#include <gtest/gtest.h>

#include <cstring>

#include "devices/relay/dena.h"
#include "files/device_file.h"
#include "files/new_config.h"
#include "files/system_file.h"
#include "support/files_fixture.h"

namespace vestrel {
namespace {

using files::NewConfiguration;
using files::OpenSystemFileBytes;
using files::SystemFileContent;
using test::FileBus;

constexpr std::size_t kTable = 3328;

TEST(SystemFile, CentralUnitAndRelayModule) {
  FileBus from;
  from.Declare(127, 0, 200);
  from.Declare(5, 3, 101);
  ASSERT_TRUE(NewConfiguration(from.bus, 127));
  ASSERT_TRUE(NewConfiguration(from.bus, 5));
  from.bus.deviceCount = 2;
  test::TempDir dir;
  const std::string path = dir.Path("plant.sdmp");
  ASSERT_TRUE(test::Told(from.prompt, files::SaveSystemFile(from.bus, path)));
  const std::vector<uint8_t> file = test::ReadAll(path);
  ASSERT_EQ(file.size(), kTable + 18 + 2 + 65536);
  EXPECT_EQ(std::memcmp(file.data(), from.bus.modules.data(), kTable), 0);
  // Ascending addresses: the relay module's block first, its third byte the address.
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + kTable, file.begin() + kTable + 3),
            (std::vector<uint8_t>{3, 101, 5}));
  EXPECT_EQ(file[kTable + 18], 0);
  EXPECT_EQ(file[kTable + 19], 200);

  FileBus to;
  ASSERT_TRUE(test::Told(to.prompt, files::OpenSystemFile(to.bus, path)).loaded);
  EXPECT_TRUE(to.prompt.shown.empty());
  EXPECT_EQ(to.bus.deviceCount, 2);
  EXPECT_EQ(to.events.found, (std::vector<uint8_t>{5, 127}));
  EXPECT_EQ(to.events.groups[5], 1u);
  EXPECT_EQ(to.events.groups[127], 6u);
  EXPECT_TRUE(to.bus.fullWrite[5] && to.bus.fullWrite[127]);
  EXPECT_EQ(to.Current(5), from.Current(5));
  EXPECT_EQ(to.Current(127), from.Current(127));
  EXPECT_EQ(std::memcmp(to.bus.modules.data(), from.bus.modules.data(), kTable), 0);
}

TEST(SystemFile, ASecondCentralUnitIsLeftOutNotMergedIntoTheFirst) {
  // Two central units, each with its own image, as an earlier save could write them.
  FileBus from;
  from.Declare(100, 0, 200);
  from.Declare(127, 0, 200);
  from.bus.Module(100).ConfigLoaded = from.bus.Module(127).ConfigLoaded = 1;
  std::vector<uint8_t> file = SystemFileContent(from.bus);
  ASSERT_EQ(file.size(), kTable + 2 * (2 + 65536));
  const std::size_t image100 = kTable + 2, image127 = kTable + 2 + 65536 + 2;
  file[image100 + 0x8000] = 0x55;
  file[image127 + 0x8000] = 0xAA;

  FileBus to;
  ASSERT_TRUE(test::Told(to.prompt, OpenSystemFileBytes(to.bus, file)).loaded);
  EXPECT_EQ(to.bus.Module(100).Address, 100);
  EXPECT_TRUE(to.bus.Module(100).ConfigLoaded);
  EXPECT_EQ(to.bus.Module(127).Address, 0);
  EXPECT_EQ(to.bus.central.current[0x8000], 0x55) << "the first unit's image, whole";
  EXPECT_EQ(to.bus.deviceCount, 1);
  EXPECT_EQ(to.events.found, std::vector<uint8_t>{100});
  EXPECT_EQ(to.prompt.Texts(),
            std::vector<std::string>{"Прибор: адрес - 127, тип - Ралеф-УЛМА\nВторой прибор Ралеф-УЛМА не загружен: "
                                     "конфигурация хранит один центральный прибор."});
}

TEST(SystemFile, NothingLoadedIsTheTableAlone) {
  FileBus from;
  from.Declare(127, 0, 200);
  from.Declare(1, 1, 101);
  from.Declare(2, 2, 104, 3);
  from.Declare(20, 21, 100);
  const std::vector<uint8_t> file = SystemFileContent(from.bus);
  ASSERT_EQ(file.size(), kTable);

  FileBus to;
  to.Declare(9, 3, 100);  // replaced by the file's table
  ASSERT_TRUE(NewConfiguration(to.bus, 9));
  to.bus.deviceCount = 1;
  to.prompt.answers = {true};
  ASSERT_TRUE(test::Told(to.prompt, OpenSystemFileBytes(to.bus, file)).loaded);
  EXPECT_EQ(to.prompt.Texts(), std::vector<std::string>{"Заменить текущую конфигурацию системы!"});
  EXPECT_EQ(to.events.treeCleared, 1);
  EXPECT_EQ(to.events.found, (std::vector<uint8_t>{1, 2, 20, 127}));
  EXPECT_TRUE(to.events.groups.empty());
  EXPECT_EQ(to.bus.deviceCount, 0);
  for (uint8_t a : {1, 2, 20, 127}) EXPECT_FALSE(to.bus.Module(a).ConfigLoaded);
  EXPECT_EQ(to.bus.Module(9).Address, 0);
}

TEST(SystemFile, ReplacementRefusedKeepsEverything) {
  FileBus f;
  f.Declare(9, 3, 100);
  ASSERT_TRUE(NewConfiguration(f.bus, 9));
  f.bus.deviceCount = 1;
  f.prompt.answers = {false};
  EXPECT_FALSE(test::Told(f.prompt, OpenSystemFileBytes(f.bus, std::vector<uint8_t>(kTable, 0))).loaded);
  EXPECT_EQ(f.bus.Module(9).Address, 9);
  EXPECT_EQ(f.bus.deviceCount, 1);
  EXPECT_EQ(f.events.treeCleared, 0);
  // A file shorter than its table is refused before anything changes.
  EXPECT_FALSE(test::Told(f.prompt, OpenSystemFileBytes(f.bus, std::vector<uint8_t>(kTable - 1, 0))).loaded);
  EXPECT_EQ(f.prompt.Texts().back(), "Файл конфигурации запорчен!");
  EXPECT_EQ(f.bus.Module(9).Address, 9);
}

TEST(SystemFile, FirstGenerationPanelCarriesItsPanelCount) {
  FileBus from;
  from.Declare(12, 2, 100, 2);
  ASSERT_TRUE(NewConfiguration(from.bus, 12));
  const std::vector<uint8_t> file = SystemFileContent(from.bus);
  ASSERT_EQ(file.size(), kTable + 2 + 632);
  EXPECT_EQ(file[kTable], 2);
  EXPECT_EQ(file[kTable + 1], 102);

  FileBus to;
  ASSERT_TRUE(test::Told(to.prompt, OpenSystemFileBytes(to.bus, file)).loaded);
  EXPECT_TRUE(to.bus.Module(12).ConfigLoaded);
  EXPECT_EQ(to.events.groups[12], 3u);
  EXPECT_EQ(to.Current(12), from.Current(12));
}

TEST(SystemFile, BlocksCarryTheByteHeldInMemory) {
  FileBus from;
  from.Declare(9, 2, 104, 2);
  from.Declare(10, 1, 101);
  ASSERT_TRUE(NewConfiguration(from.bus, 9));
  ASSERT_TRUE(NewConfiguration(from.bus, 10));
  const std::vector<uint8_t> file = SystemFileContent(from.bus);
  ASSERT_EQ(file.size(), kTable + 762 + 220);
  EXPECT_EQ(file[kTable + 2], 2);         // panels: the panel count
  EXPECT_EQ(file[kTable + 762 + 2], 10);  // modules: the address
  EXPECT_EQ(from.Current(9)[632 + 2], 9);  // put back after writing
}

// A system of three relay modules 1.01 at 3, 5 and 7 and a twenty-loop module 1.00 at 9.
struct ThreeDevices {
  ThreeDevices() {
    for (uint8_t a : {3, 5, 7}) {
      f.Declare(a, 3, 101);
      EXPECT_TRUE(NewConfiguration(f.bus, a));
    }
    f.Declare(9, 1, 100);
    EXPECT_TRUE(NewConfiguration(f.bus, 9));
    file = SystemFileContent(f.bus);
  }
  FileBus f;
  std::vector<uint8_t> file;
  static constexpr std::size_t kEntry5 = kTable + 18;  // the entry of address 5
  uint8_t& Record(unsigned a, std::size_t field) { return file[26 * a + field]; }
};

TEST(SystemFile, ABadEntryDoesNotSpoilTheDevicesAfterIt) {
  struct Case {
    const char* name;
    void (*spoil)(ThreeDevices&);
    std::string message;
    bool inTree;  // address 5 is still in the tree (not read)
  } cases[] = {
      {"changed byte", [](ThreeDevices& d) { d.file[ThreeDevices::kEntry5 + 6] ^= 1; },
       "Файл конфигурации запорчен!", true},
      {"other type in the entry", [](ThreeDevices& d) { d.file[ThreeDevices::kEntry5] = 1; },
       "Тип конфигурации не соответствует типу прибора!", false},
      {"other version in the entry", [](ThreeDevices& d) { d.file[ThreeDevices::kEntry5 + 1] = 100; },
       "Версия конфигурации не соответствует версии прибора!", true},
      // Records spoiled after saving: their entries are still there.
      {"record with an unknown version", [](ThreeDevices& d) { d.Record(5, 3) = 102; },
       "Версия прибора не поддерживается программой!", false},
      {"record of an unknown type", [](ThreeDevices& d) { d.Record(5, 0) = 9; },
       "Неизвестный тип прибора!", false},
      {"record with another address", [](ThreeDevices& d) { d.Record(5, 1) = 200; },
       "Запись прибора в файле конфигурации недопустима!", false},
      // A record of a version without an entry form, saved as it stands: it has no entry.
      {"record with an unknown version and no entry",
       [](ThreeDevices& d) {
         d.Record(5, 3) = 102;
         d.file.erase(d.file.begin() + ThreeDevices::kEntry5, d.file.begin() + ThreeDevices::kEntry5 + 18);
       },
       "Версия прибора не поддерживается программой!", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThreeDevices d;
    c.spoil(d);
    FileBus to;
    ASSERT_TRUE(test::Told(to.prompt, OpenSystemFileBytes(to.bus, d.file)).loaded);
    EXPECT_EQ(to.prompt.Texts(),
              std::vector<std::string>{"Прибор: адрес - 5, тип - Ралеф-ДЕНА\n" + c.message});
    EXPECT_FALSE(to.bus.Module(5).ConfigLoaded);
    EXPECT_EQ(to.bus.Module(5).Address != 0, c.inTree);
    EXPECT_EQ(std::count(to.events.found.begin(), to.events.found.end(), 5), c.inTree ? 1 : 0);
    EXPECT_EQ(to.events.groups.count(5), 0u);
    for (uint8_t a : {3, 7, 9}) {
      EXPECT_TRUE(to.bus.Module(a).ConfigLoaded) << int{a};
      EXPECT_EQ(to.Current(a), d.f.Current(a)) << int{a};
    }
    EXPECT_EQ(to.bus.deviceCount, 3);
  }
}

// The configurator removes a device from a system by clearing only its record's address; its
// type, name and configuration flag stay, and the file is saved so, without an entry for it.
TEST(SystemFile, RecordsOfRemovedDevicesAreSkippedSilently) {
  FileBus f;
  f.Declare(5, 3, 101);
  f.Declare(9, 1, 100);
  f.Declare(127, 0, 200);
  for (uint8_t a : {5, 9, 127}) ASSERT_TRUE(NewConfiguration(f.bus, a));
  f.bus.Module(5).Address = 0;  // removed: everything else of the record stays
  const std::vector<uint8_t> file = SystemFileContent(f.bus);
  ASSERT_EQ(file.size(), kTable + 2 + 214 + 2 + 65536);
  ASSERT_EQ(file[26 * 5 + 0], 3);  // the type is still in the record
  ASSERT_EQ(file[26 * 5 + 1], 0);

  FileBus to;
  ASSERT_TRUE(test::Told(to.prompt, OpenSystemFileBytes(to.bus, file)).loaded);
  EXPECT_TRUE(to.prompt.shown.empty()) << to.prompt.Texts().front();
  EXPECT_EQ(to.events.found, (std::vector<uint8_t>{9, 127}));
  EXPECT_EQ(to.bus.Module(5).Address, 0);
  EXPECT_EQ(to.bus.deviceCount, 2);
  EXPECT_EQ(to.Current(9), f.Current(9));
  EXPECT_EQ(to.Current(127), f.Current(127));
}

// An entry whose header names another version than its record is refused, and the entries
// after it are found behind the size its own header gives.
TEST(SystemFile, AnEntryOfAnotherVersionIsSkippedByItsOwnSize) {
  FileBus f;
  f.Declare(5, 3, 100);  // a relay module 1.00: a 2-byte header and 12 bytes
  f.Declare(127, 0, 200);
  ASSERT_TRUE(NewConfiguration(f.bus, 5));
  ASSERT_TRUE(NewConfiguration(f.bus, 127));
  std::vector<uint8_t> file = SystemFileContent(f.bus);
  ASSERT_EQ(file.size(), kTable + 14 + 2 + 65536);
  file[26 * 5 + 3] = 101;  // the record says 1.01, whose block is 18 bytes long

  FileBus to;
  ASSERT_TRUE(test::Told(to.prompt, OpenSystemFileBytes(to.bus, file)).loaded);
  EXPECT_EQ(to.prompt.Texts(), std::vector<std::string>{"Прибор: адрес - 5, тип - Ралеф-ДЕНА\n"
                                                        "Версия конфигурации не соответствует версии прибора!"});
  EXPECT_FALSE(to.bus.Module(5).ConfigLoaded);
  EXPECT_TRUE(to.bus.Module(127).ConfigLoaded);
  EXPECT_EQ(to.Current(127), f.Current(127));
  EXPECT_EQ(to.bus.deviceCount, 1);
}

TEST(SystemFile, ImpossibleRecordsAreReportedAndTheRestLoads) {
  ThreeDevices d;
  // Record 3: a type the catalogue does not know (no entry was written for it).
  d.Record(3, 0) = 9;
  d.file.erase(d.file.begin() + kTable, d.file.begin() + kTable + 18);
  // Record 5: an address that is not its own.
  d.Record(5, 1) = 200;
  // Record 7: a name without its terminating zero.
  std::memset(&d.Record(7, 4), 'A', 17);
  // Record 0 is never a device; record 40 a panel with more panels than it can have.
  d.Record(0, 1) = 1;
  d.Record(40, 0) = 2, d.Record(40, 1) = 40, d.Record(40, 3) = 104, d.Record(40, 25) = 4;
  FileBus to;
  ASSERT_TRUE(test::Told(to.prompt, OpenSystemFileBytes(to.bus, d.file)).loaded);
  EXPECT_EQ(to.prompt.Texts(),
            (std::vector<std::string>{
                "Прибор: адрес - 3, тип - Ралеф-ДЕНА\nНеизвестный тип прибора!",
                "Прибор: адрес - 5, тип - Ралеф-ДЕНА\nЗапись прибора в файле конфигурации недопустима!",
                "Прибор: адрес - 7, тип - Ралеф-ДЕНА\nИмя прибора в файле конфигурации запорчено!",
                "Прибор: адрес - 40, тип - \nЗапись прибора в файле конфигурации недопустима!"}));
  EXPECT_EQ(to.events.found, (std::vector<uint8_t>{7, 9}));
  EXPECT_EQ(to.bus.Module(0).Address, 0);
  EXPECT_EQ(to.bus.Module(3).Address, 0);
  EXPECT_EQ(to.bus.Module(5).Address, 0);
  EXPECT_EQ(to.bus.Module(40).Address, 0);
  EXPECT_EQ(std::string(to.bus.Module(7).Name, 10), "\xD0\xE0\xEB\xE5\xF4-\xC4\xC5\xCD\xC0");
  EXPECT_EQ(to.Current(7), d.f.Current(7));
  EXPECT_EQ(to.Current(9), d.f.Current(9));
  EXPECT_EQ(to.bus.deviceCount, 2);
}

TEST(SystemFile, SeveralSpoiledRecordsStillFindTheEntriesBetweenThem) {
  ThreeDevices d;
  d.Record(3, 0) = 9;    // spoiled after saving: its entry is there
  d.Record(7, 3) = 102;  // saved so: no entry
  d.file.erase(d.file.begin() + kTable + 36, d.file.begin() + kTable + 54);
  d.Record(9, 1) = 0;    // spoiled after saving: its entry is there
  FileBus to;
  const files::OpenedSystem opened = test::Told(to.prompt, OpenSystemFileBytes(to.bus, d.file));
  ASSERT_TRUE(opened.loaded);
  // The rest loaded, and the file is still not sound: the tool's exit code is a file error.
  EXPECT_EQ(opened.code, OutcomeCode::FileError);
  EXPECT_EQ(opened.notices.size(), 2u);
  EXPECT_EQ(to.prompt.Texts(),
            (std::vector<std::string>{
                "Прибор: адрес - 3, тип - Ралеф-ДЕНА\nНеизвестный тип прибора!",
                "Прибор: адрес - 7, тип - Ралеф-ДЕНА\nВерсия прибора не поддерживается программой!"}));
  EXPECT_EQ(to.events.found, std::vector<uint8_t>{5});
  EXPECT_TRUE(to.bus.Module(5).ConfigLoaded);
  EXPECT_EQ(to.Current(5), d.f.Current(5));
  for (uint8_t a : {3, 7, 9}) EXPECT_EQ(to.bus.Module(a).Address, 0) << int{a};
}

TEST(SystemFile, TruncatedEntriesLeaveTheirDevicesNotRead) {
  ThreeDevices d;
  d.file.resize(kTable + 18 + 10);  // address 5 cut short, 7 and 9 missing
  FileBus to;
  ASSERT_TRUE(test::Told(to.prompt, OpenSystemFileBytes(to.bus, d.file)).loaded);
  EXPECT_TRUE(to.bus.Module(3).ConfigLoaded);
  for (uint8_t a : {5, 7, 9}) {
    EXPECT_FALSE(to.bus.Module(a).ConfigLoaded);
    EXPECT_EQ(to.bus.Module(a).Address, a);
  }
  EXPECT_EQ(to.prompt.shown.size(), 3u);
  EXPECT_EQ(to.events.found, (std::vector<uint8_t>{3, 5, 7, 9}));
}

}  // namespace
}  // namespace vestrel
