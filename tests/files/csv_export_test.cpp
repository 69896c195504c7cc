// CSV export: both tables read back by an independent reader (Python's csv module), and the
// export command's files and refusals.
#include <gtest/gtest.h>

#include <cstring>

#include "app/cp1251.h"
#include "central/image.h"
#include "files/csv_export.h"
#include "support/files_fixture.h"
#include "support/sim_harness.h"

namespace vestrel {
namespace {

using namespace central;

// Stores the UTF-8 text through StoreCp1251 into a field of kNameSize bytes, one byte per Cyrillic
// letter.
void Name(uint8_t* field, const char* utf8) { StoreCp1251(reinterpret_cast<char*>(field), kNameSize, utf8); }

// A central unit image in its compacted layout.
std::vector<uint8_t> SampleImage() {
  // v and p both point into this vector, so it must not grow or be replaced while they are in use.
  // Every record the sample leaves alone keeps its DefaultImage value.
  std::vector<uint8_t> image = DefaultImage();
  ImageView v(image.data());
  uint8_t* p = image.data();
  // Loops 0 and 1; loop 0's name fills its 16 bytes.
  p[kLoopAddress + 0] = 5, p[kLoopNumber + 0] = 3, p[kLoopKind + 0] = 1;
  // Loop 0 points at zone 511, and the expected table lists that under the zone index column. Loop
  // 1 is listed with 300.
  v.SetLoopZone(0, 511);
  Name(v.LoopName(0), "Склад готовой пр");
  p[kLoopAddress + 1] = 5, p[kLoopNumber + 1] = 4, p[kLoopKind + 1] = 0;
  v.SetLoopZone(1, 300);
  Name(v.LoopName(1), "Коридор");
  // Relays 0 and 2; relay 1 has a program but no module address.
  auto relay = [&](int r, uint8_t prog, uint8_t addr, uint8_t num, uint8_t out, uint8_t delay, int time) {
    uint8_t* rec = v.Relay(r);
    rec[kRelayProgram] = prog, rec[kRelayAddress] = addr, rec[kRelayNumber] = num;
    rec[kRelaySystemOutput] = out, rec[kRelayDelay] = delay;
    // The control time takes two bytes, low byte first. The expected rows show 80 as 10 and 2007
    // as 250, which is the stored value divided by eight and rounded down.
    rec[kRelayControlTime] = static_cast<uint8_t>(time & 0xFF);
    rec[kRelayControlTime + 1] = static_cast<uint8_t>(time >> 8);
  };
  relay(0, 3, 7, 2, 1, 10, 80);
  // Relay 1 has module address 0, and no row with index 1 appears in either relay table. Relays 0
  // and 2 keep their own indices there.
  relay(1, 1, 0, 4, 0, 0, 16);
  relay(2, 12, 9, 6, 0, 0, 2007);
  // Zones 511 to 509; 509 belongs to no group.
  const char* zoneNames[] = {"Зона 1", "Зона 2", "Зона 3"};
  for (int k = 0; k < 3; ++k) {
    // Zones 511, 510 and 509 get numbers 1, 2 and 3 and types 2, 1 and 0. Their expected registers
    // run 16385, 16386 and 16387 as the index falls.
    v.SetZoneNumber(511 - k, k + 1);
    p[kZoneType + 511 - k] = static_cast<uint8_t>(2 - k);
    Name(v.ZoneName(511 - k), zoneNames[k]);
  }
  // Group 127 holds zone 511; group 5 (below the scanned groups) holds zone 510.
  v.SetGroupNumber(127, 1);
  p[kGroupType + 127] = 2;
  Name(v.GroupName(127), "Группа 1");
  // This bit puts 127 in zone 511's group index column. Zone 509 belongs to no group and shows 128
  // there.
  SetBit(v.GroupZones(127), 511);
  v.SetGroupNumber(5, 3);
  SetBit(v.GroupZones(5), 510);
  return image;
}

TEST(CsvExport, TablesReadBackWithAnIndependentReader) {
  const files::CsvTables t = files::BuildCsvTables(SampleImage().data());
  test::TempDir dir;
  // The files use tabs between fields and CR LF at row ends. The expected printout below shows the
  // reader's rows joined with '|', with each file after a '== name' line.
  test::WriteAll(dir.Path("plan.csv"), {t.values.begin(), t.values.end()});
  test::WriteAll(dir.Path("plan.csv_mdb"), {t.registers.begin(), t.registers.end()});
  const test::ProgramResult r =
      test::RunProgram({"/usr/bin/env", "python3", std::string(VESTREL_SOURCE_DIR) + "/tests/files/csv_read.py",
                        dir.Path("plan.csv"), dir.Path("plan.csv_mdb")});
  // The reader's stderr goes into the failure message.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "== plan.csv\n"
            "Индекс ШС|Регистр ШС|Прибор|Номер ШС|Тип ШС|Индекс зоны|Имя ШС\n"
            "0|34051|5|3|1|511|Склад готовой пр\n"
            "1|34052|5|4|0|300|Коридор\n"
            "Индекс РЕЛЕ|Регистр РЕЛЕ|Прибор|Номер РЕЛЕ|Системный выход|Программа управления|"
            "Время управления|Время задержки\n"
            "0|898|7|2|1|3|10|10\n"
            "2|1158|9|6|0|12|250|0\n"
            "Индекс зоны|Регистр зоны|Тип зоны|Номер зоны|Имя зоны|Индекс группы\n"
            "511|16385|2|1|Зона 1|127\n"
            "510|16386|1|2|Зона 2|5\n"
            "509|16387|0|3|Зона 3|128\n"
            "Индекс группы|Регистр группы|Тип группы|Номер группы|Имя группы\n"
            "127|16385|2|1|Группа 1\n"
            "== plan.csv_mdb\n"
            "Индекс ШС|Функция|Регистр|Делитель|Формат|    //|Прибор|Номер ШС|Имя ШС\n"
            "0|4|34051|0|INT16|        //|5|3|Склад готовой пр\n"
            "1|4|34052|0|INT16|        //|5|4|Коридор\n"
            "Индекс РЕЛЕ|Функция|Регистр|Делитель|Формат|    //|Прибор|Номер РЕЛЕ\n"
            "0|4|898|0|INT16|        //|7|2\n"
            "2|4|1158|0|INT16|        //|9|6\n"
            "Индекс зоны|Функция|Регистр|Делитель|Формат|    //|Номер зоны|Имя зоны\n"
            "511|4|16385|0|INT16|        //|1|Зона 1\n"
            "510|4|16386|0|INT16|        //|2|Зона 2\n"
            "509|4|16387|0|INT16|        //|3|Зона 3\n"
            "Индекс группы|Функция|Регистр|Делитель|Формат|    //|Номер группы|Имя группы\n"
            "127|4|16385|0|INT16|        //|1|Группа 1\n");
}

TEST(CsvExport, EmptyCentralUnitHasFourHeadersAndNamesStayInTheirColumn) {
  std::vector<uint8_t> image = DefaultImage();
  const files::CsvTables empty = files::BuildCsvTables(image.data());
  // With no records, each file holds just the four section header lines, one line end apiece.
  EXPECT_EQ(std::count(empty.values.begin(), empty.values.end(), '\n'), 4);
  EXPECT_EQ(std::count(empty.registers.begin(), empty.registers.end(), '\n'), 4);
  // A tab or a line end inside a name would move the columns after it.
  ImageView v(image.data());
  // Gives loop 0 an address and a number so that it gets a row.
  image[kLoopAddress] = 1, image[kLoopNumber] = 1;
  std::memcpy(v.LoopName(0), "a\tb\r\nc", 6);
  const files::CsvTables t = files::BuildCsvTables(image.data());
  // The tab became one space and the CR LF became two spaces. The name still sits between a column
  // tab and the row's CR LF, as the last column.
  EXPECT_NE(t.values.find("\ta b  c\r\n"), std::string::npos);
}

TEST(CsvExport, CommandWritesBothFilesForTheCentralUnitOnly) {
  test::FileBus f;
  f.Declare(127, 0, 200);
  f.Declare(3, 3, 101);
  f.bus.central.current = SampleImage();
  test::TempDir dir;
  // Address 3 is a relay module, so the export is refused and relay.csv is expected to hold no
  // bytes.
  EXPECT_FALSE(test::Told(f.prompt, files::ExportCsv(f.bus, 3, dir.Path("relay.csv"))));
  EXPECT_TRUE(test::ReadAll(dir.Path("relay.csv")).empty());
  // Nothing written is not nothing said: the person learns which device the tables come from.
  EXPECT_EQ(f.prompt.Texts(), std::vector<std::string>{
                                  "Таблица CSV сохраняется только для центрального прибора. Выберите его в дереве приборов."});
  // Given plan.csv, the export also writes the register table to the same path with _mdb appended.
  ASSERT_TRUE(test::Told(f.prompt, files::ExportCsv(f.bus, 127, dir.Path("plan.csv"))));
  const std::vector<uint8_t> values = test::ReadAll(dir.Path("plan.csv"));
  const std::vector<uint8_t> registers = test::ReadAll(dir.Path("plan.csv_mdb"));
  // Compaction dropped the relay without an address before the export.
  const files::CsvTables t = files::BuildCsvTables(f.bus.central.current.data());
  EXPECT_EQ(std::string(values.begin(), values.end()), t.values);
  EXPECT_EQ(std::string(registers.begin(), registers.end()), t.registers);
  // The former relay 2 now appears as index 1 and keeps register 1158 and the rest of its row.
  EXPECT_NE(t.values.find("\r\n1\t1158\t9\t6\t0\t12\t250\t0\r\n"), std::string::npos);
}

}  // namespace
}  // namespace vestrel
