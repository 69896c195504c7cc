// The file commands of vestrel-cli run as a program: new, show, convert, csv and system open,
// each checked against the core routines that do the same work, and the refusals of bad input.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "app/cp1251.h"
#include "app/i18n.h"
#include "central/image.h"
#include "cli/cli_helpers.h"
#include "devices/cabinet/cabinet.h"
#include "devices/loop/vela.h"
#include "devices/panel/panel_image.h"
#include "files/csv_export.h"
#include "files/device_file.h"
#include "files/file_tools.h"
#include "files/new_config.h"
#include "files/system_file.h"

namespace vestrel::test {
namespace {

// The device file that the core makes for a new configuration of this device.
std::vector<uint8_t> CoreNewFile(uint8_t address, uint8_t type, uint8_t version, uint8_t panels) {
  // Declares the device on a file-backed bus, lets the core build its new configuration, then
  // serialises that device's file. Each `new` run's output is compared with this byte for byte.
  FileBus f;
  f.Declare(address, type, version, panels);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that return
  // void. A failed creation is recorded here, and the content is still returned so that the later
  // comparison fails.
  EXPECT_TRUE(files::NewConfiguration(f.bus, address));
  return files::DeviceFileContent(f.bus, address);
}

// One row of the `new` table: the type, version and panel count passed on the command line, the
// address given with --address, and what the written file and its `show` output must report.
struct NewCase {
  int type, version, panels, address;
  // The whole file length in bytes as written, header included; `show` must report the same figure
  // as both size and expected_size.
  std::size_t size;
  // What file[1] must hold, which can differ from the version asked for: type 2 asked as 100 with
  // two panels expects 102. In this table, byte2 is -1 exactly in the rows where block is false.
  int versionByte, byte2;  // byte2 -1: not checked
  // Selects the checksum_holds that `show` must report: True when set, None (JSON null) otherwise.
  bool block;              // checksum holds (block classes and the central unit)
};

// Each case writes n.dmp with `new`, compares it with the core's new file, then runs `show` on it.
// JsonFailures is expected to return an empty string, meaning every Python expression about the
// parsed `d` held.
TEST(CliFiles, NewWritesTheCoreDefaultFileOfEveryTypeAndShowReadsItBack) {
  // Type 5 appears twice, with 5 and with 0 panels. Both files are 1248 bytes while byte 2 follows
  // the panel count, so the count lands in the header without changing the size.
  const NewCase cases[] = {
      {0, 200, 0, 127, 65538, 200, 3, true},   {1, 100, 0, 5, 216, 100, -1, false},
      {1, 101, 0, 5, 220, 101, 0, true},       {2, 100, 2, 7, 634, 102, -1, false},
      {2, 104, 3, 8, 762, 104, 3, true},       {3, 100, 0, 9, 14, 100, -1, false},
      {3, 101, 0, 9, 18, 101, 0, true},        {4, 100, 0, 11, 785, 100, 0, true},
      {5, 200, 5, 12, 1248, 200, 5, true},     {5, 200, 0, 12, 1248, 200, 0, true},
      {20, 100, 0, 13, 216, 100, -1, false},   {21, 100, 0, 14, 128, 100, -1, false},
      {22, 100, 0, 15, 88, 100, -1, false},
  };
  TempDir dir;
  for (const NewCase& c : cases) {
    // All cases share one loop and one output file, so the trace is the only thing naming the
    // failing case.
    SCOPED_TRACE(testing::Message() << "type " << c.type << " version " << c.version << " panels " << c.panels);
    std::vector<std::string> args{"new", std::to_string(c.type), std::to_string(c.version), "--address",
                                  std::to_string(c.address), "-o", "n.dmp"};
    // --panels is passed only for a non-zero count, so the zero-panel cases check that leaving the
    // option out gives panel_count 0.
    if (c.panels) args.insert(args.end(), {"--panels", std::to_string(c.panels)});
    const ProgramResult r = Cli(dir, args);
    // ASSERT ends the case here, so a failed run is not followed by reading a missing or stale
    // n.dmp.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<uint8_t> file = ReadAll(dir.Path("n.dmp"));
    EXPECT_EQ(file.size(), c.size);
    EXPECT_EQ(file, CoreNewFile(static_cast<uint8_t>(c.address), static_cast<uint8_t>(c.type),
                                static_cast<uint8_t>(c.version), static_cast<uint8_t>(c.panels)));
    // Guards the reads of file[1] and file[2] below; a shorter file would otherwise be indexed out
    // of range.
    ASSERT_GE(file.size(), 3u);
    EXPECT_EQ(file[1], c.versionByte);
    if (c.byte2 >= 0) {
      EXPECT_EQ(file[2], c.byte2);
    }

    const ProgramResult s = Cli(dir, {"show", "n.dmp"});
    ASSERT_EQ(s.exitCode, 0) << s.err;
    // The expressions compare with `is True` or `is None`, so a checksum reported as False fails
    // both forms.
    const std::string checksum = c.block ? "True" : "None";
    EXPECT_EQ(JsonFailures(dir, s.out,
                           {"d['kind'] == 'device'", "d['header']['type'] == " + std::to_string(c.type),
                            "d['header']['version'] == " + std::to_string(c.versionByte),
                            "d['header']['size'] == " + std::to_string(c.size),
                            "d['header']['expected_size'] == " + std::to_string(c.size),
                            "d['header']['panel_count'] == " + std::to_string(c.panels),
                            "d['header']['checksum_holds'] is " + checksum,
                            "isinstance(d['config'], dict) and len(d['config']) > 0"}),
              "");
  }
  // The version may be written as the firmware shows it.
  EXPECT_EQ(Cli(dir, {"new", "1", "1.01", "--address", "3", "-o", "v.dmp"}).exitCode, 0);
  EXPECT_EQ(ReadAll(dir.Path("v.dmp")), CoreNewFile(3, 1, 101, 0));
}

// A file of the device at `address` after `edit` changed its new configuration.
std::vector<uint8_t> EditedFile(uint8_t address, uint8_t type, uint8_t version, uint8_t panels,
                                const std::function<void(uint8_t*)>& edit) {
  // Returns a file that differs from the device's new configuration only where `edit` wrote.
  FileBus f;
  f.Declare(address, type, version, panels);
  EXPECT_TRUE(files::NewConfiguration(f.bus, address));
  // The lambda gets a pointer to the first byte of the working image, and the offsets it writes to
  // are not range-checked here.
  edit(f.Current(address).data());
  return files::DeviceFileContent(f.bus, address);
}

// Each case edits a few fields through the device-class helpers and checks the JSON path `show`
// reports them at. JSON list indices are zero-based, while some reported numbers are one-based,
// e.g. loop index 2 shows as 'loop': 3.
TEST(CliFiles, ShowNamesTheFieldsOfEachDeviceClass) {
  TempDir dir;
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    std::vector<std::string> checks;
  };
  const Case cases[] = {
      {"vela101", EditedFile(5, 1, 101, 0, [](uint8_t* p) {
         // The value 4 ORed with the bits of relays 0 and 4; the check expects type 4 and relays
         // [1, 5], one-based.
         p[vela::LoopByte101(2)] = static_cast<uint8_t>(4 | vela::RelayBit(0) | vela::RelayBit(4));
         p[vela::LoopTime1_101(2)] = 33;
         p[vela::RelayProgram101(1)] = 12;
         // Relay index 3's delay for loop index 19, read back as delays_by_loop[19] == 77.
         p[vela::RelayDelay101(3, 19)] = 77;
         p[vela::kAnalysisDelay101] = 7;
       }),
       {"d['config']['loops'][2] == {'loop': 3, 'type': 4, 'relays': [1, 5], 'time1': 33, 'time2': 5, "
        "'flags': 255, 'dependence_a': True, 'auto_reset': True, 'dependence_b': True}",
        "d['config']['relays'][1]['program'] == 12", "d['config']['relays'][3]['delays_by_loop'][19] == 77",
        "d['config']['module']['analysis_delay'] == 7", "len(d['config']['loops']) == 20"}},
      {"central", EditedFile(127, 0, 200, 0, [](uint8_t* p) {
         // The central image is edited through ImageView for zones, groups, loops and relays. A
         // few bytes at fixed offsets are also written directly.
         central::ImageView v(p);
         v.SetZoneNumber(511, 5);
         // The name is stored in CP1251 in a 16-byte field, and `show` must decode it back to
         // 'Склад'.
         StoreCp1251(reinterpret_cast<char*>(v.ZoneName(511)), 16, "Склад");
         v.SetGroupNumber(127, 7);
         // Puts zone position 511 into group 127, which the check expects as zone_positions [511]
         // of the only group listed.
         central::SetBit(v.GroupZones(127), 511);
         // The comma operator makes both stores one statement; the pair becomes the address 9,
         // loop 2 of loop entry 0.
         p[central::kLoopAddress] = 9, p[central::kLoopNumber] = 2;
         v.SetLoopZone(0, 511);
         uint8_t* rec = v.Relay(0);
         // Relay record 0 gets program, address and number in one statement, and the check reads
         // back address 9 and relay 4.
         rec[central::kRelayProgram] = 3, rec[central::kRelayAddress] = 9, rec[central::kRelayNumber] = 4;
         rec[central::kRelayControlTime] = 80;
         // Only password slot 2 is set; the check expects the other two slots with the values the
         // new configuration already held.
         std::memcpy(v.Password(2), "1234", 4);
       }),
       {"d['config']['zones'][-1] == {'position': 511, 'number': 5, 'type': 0, 'name': 'Склад'}",
        "d['config']['groups'] == [{'position': 127, 'number': 7, 'type': 0, 'name': '', 'zone_positions': [511]}]",
        "d['config']['loops'] == [{'entry': 0, 'address': 9, 'loop': 2, 'zone_position': 511, 'zone': 5, "
        "'kind': 0, 'name': ''}]",
        "d['config']['relays'][0]['address'] == 9 and d['config']['relays'][0]['relay'] == 4",
        "d['config']['relays'][0]['control_time_eighths'] == 80", "len(d['config']['relays']) == 1",
        "d['config']['passwords'] == ['7305', '6148', '1234']"}},
      {"sira", EditedFile(12, 5, 200, 1, [](uint8_t* p) {
         SetGira200Type(p, 4, 2);
         SetGira200Indication(p, 4, (1u << GiraIndicationBit(kGiraRestored, kGiraRed)) |
                                        (1u << GiraIndicationBit(kGiraFaulty, kGiraBeep)));
         // Gira200InputByte returns a reference into the image, so this assignment writes input
         // 10's byte. The check expects it to read back as violation_time 3 with inversion set.
         Gira200InputByte(p, 10, 0) = 0x43;
       }),
       {"len(d['config']['indicators']) == 64",
        "d['config']['indicators'][4] == {'indicator': 4, 'panel': 1, 'zone': 1, 'type': 2, 'restored': ['red'], "
        "'violated': [], 'faulty': ['beep']}",
        "d['config']['inputs'][10]['violation_time'] == 3 and d['config']['inputs'][10]['inversion']",
        "d['config']['module']['signal_time'] == 255"}},
      {"pump", EditedFile(14, 21, 100, 0, [](uint8_t* p) {
         // Only the inversion flag is set, so the check also expects event to be false.
         p[cabinet::pump::InputFlags(2)] = cabinet::kFlagInversion;
         // The check expects a filter byte of 4 to be reported as filter_ms 200.
         p[cabinet::pump::InputFilter(2)] = 4;
         p[cabinet::pump::kSwitchOverTime] = 9;
       }),
       {"d['config']['inputs'][2]['inversion'] and not d['config']['inputs'][2]['event']",
        "d['config']['inputs'][2]['filter_ms'] == 200", "len(d['config']['states']) == 40",
        "d['config']['states'][0]['state'] == 21", "d['config']['timers']['switch_over_time'] == 9"}},
      {"gira100", EditedFile(7, 2, 100, 1, [](uint8_t* p) { SetGira100Zone(p, 61, 500); }),
       {"len(d['config']['indicators']) == 124", "d['config']['indicators'][61]['zone'] == 500",
        "d['config']['indicators'][61]['panel'] == 1", "d['header']['version'] == 101"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // f.dmp is overwritten by each case, so every `show` reads only that case's file.
    WriteAll(dir.Path("f.dmp"), c.file);
    const ProgramResult r = Cli(dir, {"show", "f.dmp"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(JsonFailures(dir, r.out, c.checks), "");
  }
}

TEST(CliFiles, TwoConfigurationsCompareLineByLine) {
  TempDir dir;
  // An empty edit gives the plain new file, so a.dmp and b.dmp differ only in loop index 6's
  // second time.
  WriteAll(dir.Path("a.dmp"), EditedFile(5, 1, 101, 0, [](uint8_t*) {}));
  WriteAll(dir.Path("b.dmp"), EditedFile(5, 1, 101, 0, [](uint8_t* p) { p[vela::LoopTime2_101(6)] = 9; }));
  const std::string a = Cli(dir, {"show", "a.dmp"}).out, b = Cli(dir, {"show", "b.dmp"}).out;
  WriteAll(dir.Path("a.json"), {a.begin(), a.end()});
  WriteAll(dir.Path("b.json"), {b.begin(), b.end()});
  // The system diff tool exits 1 when its inputs differ, and its output lists the changed lines.
  const ProgramResult d = RunProgram({"/usr/bin/env", "diff", dir.Path("a.json"), dir.Path("b.json")});
  EXPECT_EQ(d.exitCode, 1);
  // The header's byte 2 and checksum line plus the one loop line differ, nothing else.
  int changed = 0;
  // A '<' or '>' counts only at the start of the output or right after a newline. Those characters
  // inside a JSON value, and diff's change headers, are therefore not counted.
  for (std::size_t i = 0; i < d.out.size(); ++i)
    if ((i == 0 || d.out[i - 1] == '\n') && (d.out[i] == '<' || d.out[i] == '>')) ++changed;
  EXPECT_EQ(changed, 2) << d.out;
  // Loop index 6 is shown as loop 7, so the changed output must name it.
  EXPECT_NE(d.out.find("\"loop\": 7"), std::string::npos) << d.out;
}

// The file the core makes when `file` is opened into a device of `type` and `version`.
std::vector<uint8_t> CoreConverted(const std::vector<uint8_t>& file, uint8_t address, uint8_t type,
                                   uint8_t version, uint8_t panels) {
  FileBus f;
  f.Declare(address, type, version, panels);
  // Queues a single yes for the prompt the core may raise while opening a file of another type or
  // version, so the open goes on instead of being declined.
  f.prompt.answers = {true};
  EXPECT_TRUE(files::OpenDeviceFileBytes(f.bus, address, file));
  return files::DeviceFileContent(f.bus, address);
}

TEST(CliFiles, ConvertGivesTheCoreConversionAndRefusesWhatDoesNotExist) {
  TempDir dir;
  const auto vela101 = EditedFile(5, 1, 101, 0, [](uint8_t* p) { p[vela::LoopByte101(1)] = 5; });
  const auto vela100 = CoreNewFile(5, 1, 100, 0);
  // One non-default value, so the conversion has an edited byte to carry over and the comparison
  // can see it.
  const auto gira102 = EditedFile(7, 2, 100, 2, [](uint8_t* p) { SetGira100Type(p, 3, 7); });
  const auto gira104 = CoreNewFile(7, 2, 104, 3);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    std::string to;
    std::vector<uint8_t> expected;
  };
  // The expected files are built by the core at address 1 and compared whole. The 2.00 case
  // expects 4 panels: gira102's version byte is 102, and PanelsCoveringConversion(102) is 4.
  const Case cases[] = {
      {"vela 1.01 to 1.00", vela101, "1.00", CoreConverted(vela101, 1, 1, 100, 0)},
      {"vela 1.00 to 1.01", vela100, "101", CoreConverted(vela100, 1, 1, 101, 0)},
      {"gira 1.00 with two panels to 1.04", gira102, "104", CoreConverted(gira102, 1, 2, 104, 2)},
      {"gira 1.00 to the second generation", gira102, "200", CoreConverted(gira102, 1, 5, 200, 4)},
      {"gira 1.04 to 1.00", gira104, "100", CoreConverted(gira104, 1, 2, 100, 3)},
      {"dena 1.00 to 1.01", CoreNewFile(3, 3, 100, 0), "101", CoreConverted(CoreNewFile(3, 3, 100, 0), 1, 3, 101, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(dir.Path("in.dmp"), c.file);
    const ProgramResult r = Cli(dir, {"convert", "in.dmp", "--to", c.to, "-o", "out.dmp"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadAll(dir.Path("out.dmp")), c.expected);
    // out.dmp is removed so that no case can pass on the file the previous case wrote.
    std::remove(dir.Path("out.dmp").c_str());
  }
  // The second-generation panel has as many extension panels as show every indicator carried
  // over: the 188 indicators of a first-generation panel with two extensions become indicators
  // 4 to 191, which four panels of 60 after the base unit's 4 hold.
  WriteAll(dir.Path("in.dmp"), gira102);
  ASSERT_EQ(Cli(dir, {"convert", "in.dmp", "--to", "2.00", "-o", "sira.dmp"}).exitCode, 0);
  const auto sira = ReadAll(dir.Path("sira.dmp"));
  ASSERT_EQ(sira.size(), 1248u);
  // Byte 0 is the type (5); byte 2 holds the panel count, as in the new-file table, where type 5's
  // byte 2 follows its panels.
  EXPECT_EQ(sira[0], 5);
  EXPECT_EQ(sira[2], 4);
  // Maps each first-generation version byte to the number of second-generation panels needed; for
  // 102 that is 4, as worked out above.
  for (const auto& [versionByte, panels] : std::vector<std::pair<unsigned, unsigned>>{
           {100, 1}, {101, 3}, {102, 4}, {103, 5}, {104, 5}})
    EXPECT_EQ(PanelsCoveringConversion(versionByte), panels) << versionByte;

  // A central unit file of firmware 1.00 becomes a 2.00 image with a valid checksum.
  std::vector<uint8_t> old(2 + CentralStore::kLoad100Size, 0);
  old[1] = 100;
  old[2 + 0x80 + 5] = 1;  // a device of type 1 at address 5 in the device list
  WriteAll(dir.Path("old.dmp"), old);
  ASSERT_EQ(Cli(dir, {"convert", "old.dmp", "--to", "200", "-o", "new.dmp"}).exitCode, 0);
  const auto converted = ReadAll(dir.Path("new.dmp"));
  // 65538 is 2 header bytes plus 65536 image bytes, the same size as a new 2.00 central file.
  ASSERT_EQ(converted.size(), 65538u);
  // The checksum is checked over the image, which starts past the two header bytes.
  EXPECT_TRUE(central::ChecksumValid(converted.data() + 2));
  // The device-list byte must survive the conversion at the same offset.
  EXPECT_EQ(converted[2 + 0x80 + 5], 1);

  // Conversions that do not exist leave no file behind.
  const std::pair<std::vector<uint8_t>, std::string> refused[] = {
      {CoreNewFile(11, 4, 100, 0), "101"},
      {CoreNewFile(12, 5, 200, 1), "104"},
      {CoreNewFile(13, 20, 100, 0), "101"},
      {vela101, "200"},
      {CoreNewFile(127, 0, 200, 0), "100"},
  };
  // Each pair is a file and a target the CLI must refuse with exit 5: type 4 to 101, type 5 to
  // 104, type 20 to 101, a type 1 file of 1.01 to 200, and the central unit to 100.
  for (const auto& [file, to] : refused) {
    SCOPED_TRACE(to);
    WriteAll(dir.Path("in.dmp"), file);
    const ProgramResult r = Cli(dir, {"convert", "in.dmp", "--to", to, "-o", "none.dmp"});
    EXPECT_EQ(r.exitCode, 5) << r.err;
    // A refused conversion must not leave a partly written output file.
    EXPECT_FALSE(std::filesystem::exists(dir.Path("none.dmp")));
  }
}

// A system of a central unit at 127, a relay module 1.01 at 5, a panel 1.00 with two extension
// panels at 9, and a twenty-loop module at 12 that was never read.
std::vector<uint8_t> SampleSystem(std::vector<uint8_t>* centralImage = nullptr) {
  // Device 12 is declared but given no configuration; the tests below expect it as 'not read',
  // with entry and config None.
  FileBus f;
  f.Declare(127, 0, 200);
  EXPECT_TRUE(files::NewConfiguration(f.bus, 127));
  // The zone edit is made on the current central image, the one the system file content is built
  // from.
  central::ImageView v(f.bus.central.current.data());
  v.SetZoneNumber(511, 3);
  StoreCp1251(reinterpret_cast<char*>(v.ZoneName(511)), 16, "Коридор");
  f.Declare(5, 3, 101);
  EXPECT_TRUE(files::NewConfiguration(f.bus, 5));
  f.Declare(9, 2, 100, 2);
  EXPECT_TRUE(files::NewConfiguration(f.bus, 9));
  f.Declare(12, 1, 101);
  auto bytes = files::SystemFileContent(f.bus);
  // The central image is copied out for callers that build the CSV export from it directly.
  if (centralImage) *centralImage = f.bus.central.current;
  return bytes;
}

TEST(CliFiles, CsvFromADeviceFileOrASystemFileEqualsTheCoreExport) {
  TempDir dir;
  std::vector<uint8_t> image;
  WriteAll(dir.Path("sys.sdmp"), SampleSystem(&image));
  // The program runs in English: so are the column headers.
  UseLanguage("EN");
  const files::CsvTables expected = files::BuildCsvTables(image.data());
  UseLanguage("");
  ASSERT_EQ(Cli(dir, {"csv", "sys.sdmp", "-o", "s.csv"}).exitCode, 0);
  // The values table goes to the -o file, and the registers table to the same name with _mdb
  // appended.
  EXPECT_EQ(ReadAll(dir.Path("s.csv")), std::vector<uint8_t>(expected.values.begin(), expected.values.end()));
  EXPECT_EQ(ReadAll(dir.Path("s.csv_mdb")),
            std::vector<uint8_t>(expected.registers.begin(), expected.registers.end()));

  // A hand-built central unit file: byte 0 (type 0) left zero, byte 1 the version, then the image.
  // Its CSV must equal the one made from the system file.
  std::vector<uint8_t> file(2 + image.size());
  file[1] = 200;  // a central unit file: type 0, version 2.00, the image
  std::copy(image.begin(), image.end(), file.begin() + 2);
  WriteAll(dir.Path("c.dmp"), file);
  ASSERT_EQ(Cli(dir, {"csv", "c.dmp", "-o", "d.csv"}).exitCode, 0);
  EXPECT_EQ(ReadAll(dir.Path("d.csv")), ReadAll(dir.Path("s.csv")));
  EXPECT_EQ(ReadAll(dir.Path("d.csv_mdb")), ReadAll(dir.Path("s.csv_mdb")));

  // Nothing of a central unit: refused, nothing written.
  WriteAll(dir.Path("v.dmp"), CoreNewFile(5, 1, 101, 0));
  // A relay module file holds no central unit, so the export is refused with exit 5.
  EXPECT_EQ(Cli(dir, {"csv", "v.dmp", "-o", "v.csv"}).exitCode, 5);
  FileBus f;
  f.Declare(5, 3, 101);
  EXPECT_TRUE(files::NewConfiguration(f.bus, 5));
  // A system of only device 5 has no central image either.
  WriteAll(dir.Path("nc.sdmp"), files::SystemFileContent(f.bus));
  EXPECT_EQ(Cli(dir, {"csv", "nc.sdmp", "-o", "v.csv"}).exitCode, 5);
  // v.csv is the -o target of both refusals, so neither may have created it.
  EXPECT_FALSE(std::filesystem::exists(dir.Path("v.csv")));
}

TEST(CliFiles, SystemOpenReportsEachDeviceAndADamagedEntry) {
  TempDir dir;
  std::vector<uint8_t> bytes = SampleSystem();
  WriteAll(dir.Path("s.sdmp"), bytes);
  ProgramResult r = Cli(dir, {"system", "open", "s.sdmp"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Devices are listed by ascending address, with the central unit at 127 last. The tab-separated
  // fields are address, type, version, panels, load state and caption.
  EXPECT_EQ(r.out,
            "5\t3\t101\t0\tloaded\t005 Ралеф-ДЕНА ver.101\n"
            "9\t2\t100\t2\tloaded\t009 Ралеф-ГИРА/192 ver.100\n"
            "12\t1\t101\t0\tnot read\t012 Ралеф-ВЕЛА ver.101\n"
            "127\t0\t200\t0\tloaded\t127 Ралеф-УЛМА ver.200\n");

  // The relay module's entry (first after the table) gets a wrong byte: it is reported and not
  // read, the devices after it still load.
  bytes[files::kModuleTableSize + 5] ^= 0x55;
  WriteAll(dir.Path("bad.sdmp"), bytes);
  r = Cli(dir, {"system", "open", "bad.sdmp"});
  EXPECT_EQ(r.exitCode, 5);
  // A loose check: only that the address appears somewhere in the error output.
  EXPECT_NE(r.err.find("5"), std::string::npos);
  EXPECT_NE(r.out.find("5\t3\t101\t0\tnot read"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("9\t2\t100\t2\tloaded"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("127\t0\t200\t0\tloaded"), std::string::npos) << r.out;

  // `show` of the damaged file still prints JSON, while exiting 5.
  r = Cli(dir, {"show", "bad.sdmp"});
  EXPECT_EQ(r.exitCode, 5);
  // Device 9 was declared as 100 with two extension panels, yet its entry reports 102 and 188
  // indicators. Device 12 has no entry at all.
  EXPECT_EQ(JsonFailures(dir, r.out,
                         {"d['kind'] == 'system'", "[x['address'] for x in d['devices']] == [5, 9, 12, 127]",
                          "d['devices'][0]['entry']['checksum_holds'] is False",
                          "d['devices'][0]['loaded'] is False and d['devices'][0]['config'] is None",
                          "d['devices'][1]['entry']['version'] == 102",
                          "len(d['devices'][1]['config']['indicators']) == 188",
                          "d['devices'][2]['entry'] is None and d['devices'][2]['config'] is None",
                          "d['devices'][3]['config']['zones'][-1]['name'] == 'Коридор'"}),
            "");
}

TEST(CliFiles, BadInputIsRefusedWithItsExitCode) {
  TempDir dir;
  WriteAll(dir.Path("empty.dmp"), {});
  // Test inputs: an empty file, two bytes only, a relay module file cut to 150 bytes, an unknown
  // type 9, a sound file, and a directory.
  WriteAll(dir.Path("short.dmp"), {1, 101});
  auto vela = CoreNewFile(5, 1, 101, 0);
  vela.resize(150);
  WriteAll(dir.Path("cut.dmp"), vela);
  WriteAll(dir.Path("type9.dmp"), {9, 100, 0, 0, 0});
  WriteAll(dir.Path("v.dmp"), CoreNewFile(5, 1, 101, 0));
  std::filesystem::create_directory(dir.Path("folder"));
  struct Case {
    std::vector<std::string> args;
    int exit;
  };
  // In this table, 2 is for command-line mistakes and 5 for files that cannot be read or written;
  // the help text lists 5 as the read failure.
  const Case cases[] = {
      {{}, 2},
      {{"bogus"}, 2},
      {{"--frob", "show", "v.dmp"}, 2},
      {{"--baud", "fast", "show", "v.dmp"}, 2},
      {{"--baud", "1", "show", "v.dmp"}, 2},
      {{"--baud", "9601", "show", "v.dmp"}, 2},
      {{"--baud", "230400", "show", "v.dmp"}, 2},
      {{"--repeat", "-1", "show", "v.dmp"}, 2},
      {{"show"}, 2},
      {{"show", "v.dmp", "extra"}, 2},
      {{"show", "--frob", "v.dmp"}, 2},
      {{"show", "missing.dmp"}, 5},
      {{"show", "folder"}, 5},
      {{"show", "empty.dmp"}, 5},
      {{"show", "short.dmp"}, 5},
      {{"show", "cut.dmp"}, 5},
      {{"show", "type9.dmp"}, 5},
      {{"new", "1", "101", "--address", "x", "-o", "a.dmp"}, 2},
      {{"new", "1", "101", "--address", "0", "-o", "a.dmp"}, 2},
      {{"new", "1", "101", "--address", "128", "-o", "a.dmp"}, 2},
      {{"new", "1", "101", "--address", "+5", "-o", "a.dmp"}, 2},
      {{"new", "1", "101", "--address", "5"}, 2},
      {{"new", "1", "101", "--address"}, 2},
      {{"new", "1", "9999", "--address", "5", "-o", "a.dmp"}, 2},
      {{"new", "1", "1.5", "--address", "5", "-o", "a.dmp"}, 2},
      {{"new", "1", "102", "--address", "5", "-o", "a.dmp"}, 2},
      {{"new", "99", "100", "--address", "5", "-o", "a.dmp"}, 2},
      {{"new", "2", "100", "--address", "5", "--panels", "4", "-o", "a.dmp"}, 2},
      {{"new", "1", "101", "--address", "5", "--panels", "1", "-o", "a.dmp"}, 2},
      {{"new", "1", "101", "--address", "127", "-o", "a.dmp"}, 2},
      {{"new", "1", "101", "--address", "5", "-o", "folder/none/a.dmp"}, 5},
      {{"convert", "v.dmp", "--to", "abc", "-o", "a.dmp"}, 2},
      {{"convert", "v.dmp", "--to", "100"}, 2},
      {{"convert", "missing.dmp", "--to", "100", "-o", "a.dmp"}, 5},
      {{"convert", "cut.dmp", "--to", "100", "-o", "a.dmp"}, 5},
      {{"convert", "type9.dmp", "--to", "100", "-o", "a.dmp"}, 5},
      {{"csv", "missing.dmp"}, 2},
      {{"csv", "missing.dmp", "-o", "a.csv"}, 5},
      {{"csv", "empty.dmp", "-o", "a.csv"}, 5},
      {{"system"}, 2},
      {{"system", "frob"}, 2},
      {{"system", "open"}, 2},
      {{"system", "open", "missing.sdmp"}, 5},
      {{"system", "open", "short.dmp"}, 5},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const ProgramResult r = Cli(dir, c.args);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    // Every refusal must print a message on stderr.
    EXPECT_FALSE(r.err.empty());
    // If the binary is built with sanitizers, their reports would appear on stderr; none is
    // allowed.
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
  }
  // No case may leave a.dmp or a.csv, including the one whose -o path passes through a missing
  // folder.
  EXPECT_FALSE(std::filesystem::exists(dir.Path("a.dmp")));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("a.csv")));

  // A baud rate outside the settings dialog's list is refused with the list; the rates of the
  // list are taken.
  const ProgramResult slow = Cli(dir, {"--baud", "1", "show", "v.dmp"});
  // The message lists every accepted rate, which is why 9601 and 230400 in the table are refused.
  EXPECT_EQ(slow.err, "vestrel-cli: --baud: needs one of the rates: 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200\n");
  // Both ends of the list are accepted.
  for (const char* rate : {"1200", "115200"}) EXPECT_EQ(Cli(dir, {"--baud", rate, "show", "v.dmp"}).exitCode, 0) << rate;

  const ProgramResult help = Cli(dir, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* text : {"show FILE", "convert FILE", "Exit codes:", "  5  a file could not be read"})
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
}

TEST(CliFiles, RandomFilesNeverCrashShowOrSystemOpen) {
  TempDir dir;
  // A fixed seed makes the files the same on every run, so a failing round can be reproduced.
  std::mt19937 rng(20240611);
  const std::vector<uint8_t> valid = SampleSystem();
  for (int round = 0; round < 24; ++round) {
    std::vector<uint8_t> bytes;
    // Even rounds use random bytes. Every fourth round also sets the type byte to round % 6:
    // rounds 0, 4, 8 and 12 get 0, 4, 2 and 0.
    if (round % 2 == 0) {
      // Arbitrary bytes of an arbitrary length, with a known type byte now and then.
      bytes.resize(std::uniform_int_distribution<std::size_t>(0, 4000)(rng));
      for (auto& b : bytes) b = static_cast<uint8_t>(rng());
      if (!bytes.empty() && round % 4 == 0) bytes[0] = static_cast<uint8_t>(round % 6);
    } else {
      // A sound system file with a few bytes spoiled in its table and entries, cut short now and then.
      bytes = valid;
      // Eight bytes are overwritten at random positions, which may repeat.
      for (int k = 0; k < 8; ++k)
        bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(rng)] = static_cast<uint8_t>(rng());
      // Odd rounds divisible by 3 (3, 9, 15, 21) are cut to a random length between 3328 and the
      // full size.
      if (round % 3 == 0) bytes.resize(std::uniform_int_distribution<std::size_t>(3328, bytes.size())(rng));
    }
    const std::string name = round % 2 ? "r.sdmp" : "r.dmp";
    WriteAll(dir.Path(name), bytes);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"show", name}, std::vector<std::string>{"system", "open", name}}) {
      const ProgramResult r = Cli(dir, args);
      SCOPED_TRACE(testing::Message() << "round " << round << " " << args[0]);
      // Only 0 and 5 are allowed, so a crash, a signal or any other exit code fails the round.
      EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 5) << r.exitCode << r.err;
      EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
      // Whenever `show` prints anything, it must parse as JSON with a kind key.
      if (args[0] == "show" && !r.out.empty()) {
        EXPECT_EQ(JsonFailures(dir, r.out, {"'kind' in d"}), "");
      }
    }
  }
}

// An environment that names no language the program knows (the C locale of servers and
// containers) gets the Russian catalogue: its corrected captions, never the bare keys.
TEST(CliFiles, AnUnknownLanguageGivesTheRussianCatalogue) {
  TempDir dir;
  for (const char* lang : {"LANG=C.UTF-8", "LANG=fr_FR.UTF-8"}) {
    SCOPED_TRACE(lang);
    // env -u removes LANGUAGE, LC_ALL and LC_MESSAGES so that LANG alone decides. A port path that
    // does not exist makes `identify` fail with a communication error.
    const ProgramResult r = RunProgram({"/usr/bin/env", "-u", "LANGUAGE", "-u", "LC_ALL", "-u", "LC_MESSAGES", lang,
                                        BinaryPath("vestrel-cli"), "--port", dir.Path("no-such-port"),
                                        "identify", "5"},
                                       nullptr, dir.dir());
    EXPECT_NE(r.exitCode, 0);
    // The Russian caption for the communication error must appear, and the other text checked
    // below must not.
    EXPECT_NE(r.err.find("Ошибка связи :"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Тут эта"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace vestrel::test
