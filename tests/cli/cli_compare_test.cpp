// vestrel-cli diff, write --verify and --trace against the simulator on a pseudo-terminal: a
// device compared with the file written into it, a device that stores a byte wrong, and the
// trace of a read whose replies are spoiled one way after another.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "app/edition.h"
#include "app/i18n.h"
#include "central/image.h"
#include "central/image100.h"
#include "cli/cli_helpers.h"
#include "devices/family.h"
#include "devices/fields.h"
#include "devices/relay/dena.h"
#include "files/device_file.h"
#include "files/new_config.h"
#include "files/system_file.h"

namespace vestrel::test {
namespace {

ProgramResult BusCli(const TempDir& dir, const SimHarness& h, std::vector<std::string> args,
                     const std::string& repeat = "1") {
  args.insert(args.begin(), {"--port", h.port(), "--timeout", "30", "--repeat", repeat});
  return Cli(dir, args);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CliCompare, DeviceComparedWithTheFileWrittenIntoItIsEqualAndAChangeIsOneLine) {
  SimHarness h({sim::MakeDevice(5, kTypeDena, 101, 0)});
  ASSERT_FALSE(h.port().empty());
  TempDir dir;
  // Saved at address 1: the device keeps its own address in the block, which is no difference.
  WriteAll(dir.Path("f.dmp"), NewFile(kTypeDena, 101, [](uint8_t* p) {
             p[dena::Program101(1)] = 9;
             p[dena::Program101(3)] = 2;
           }));
  ProgramResult r = BusCli(dir, h, {"write", "5", "f.dmp"});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  r = BusCli(dir, h, {"diff", "device:5", "f.dmp"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");

  WriteAll(dir.Path("g.dmp"), NewFile(kTypeDena, 101, [](uint8_t* p) {
             p[dena::Program101(1)] = 9;
             p[dena::Program101(3)] = 10;
           }));
  r = BusCli(dir, h, {"diff", "device:5", "g.dmp"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, "005 Relay 4, Initial relay state: 2 - Turn Off (open) -> 10 - CMC\n") << r.out;

  // Nobody at the address: the exit code every device command gives, not "different".
  r = BusCli(dir, h, {"diff", "device:9", "g.dmp"});
  EXPECT_EQ(r.exitCode, 4) << r.err;
  EXPECT_EQ(r.out, "");

  r = BusCli(dir, h, {"diff", "--json", "f.dmp", "g.dmp"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(JsonFailures(dir, r.out,
                         {"d['equal'] is False", "len(d['devices']) == 1",
                          "d['devices'][0]['fields'][0]['group'] == 'relays'",
                          "d['devices'][0]['fields'][0]['record'] == 3", "d['devices'][0]['bytes'] == []"}),
            "");
}

TEST(CliCompare, WhatCannotBeComparedIsRefused) {
  TempDir dir;
  WriteAll(dir.Path("relay100.dmp"), NewFile(kTypeDena, 100));
  WriteAll(dir.Path("relay101.dmp"), NewFile(kTypeDena, 101));
  WriteAll(dir.Path("fan.dmp"), NewFile(kTypeRFan, 100));
  WriteAll(dir.Path("short.dmp"), std::vector<uint8_t>{3, 101});
  struct Case {
    std::vector<std::string> args;
    int exit;
    std::string err;
  };
  const Case cases[] = {
      {{"diff", "relay100.dmp", "relay101.dmp"}, 2, "1.00 and 1.01"},
      {{"diff", "relay101.dmp", "fan.dmp"}, 2, "Different device types"},
      {{"diff", "relay101.dmp", "short.dmp"}, 5, "The configuration file is corrupted!"},
      {{"diff", "relay101.dmp", "missing.dmp"}, 5, "missing.dmp"},
      {{"diff", "relay101.dmp", "device:200"}, 2, "200"},
  };
  for (const Case& c : cases) {
    const ProgramResult r = Cli(dir, c.args);
    EXPECT_EQ(r.exitCode, c.exit) << c.args[2] << ": " << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args[2] << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.args[2];
  }
}

// A device file carries no address: with a system file it takes the device --address names, or
// the system's one device of its type.
TEST(CliCompare, ADeviceFileWithASystemFileTakesTheDeviceOfItsTypeOrTheAddressGiven) {
  TempDir dir;
  FileBus one;
  one.Declare(5, kTypeDena, 101);
  ASSERT_TRUE(files::NewConfiguration(one.bus, 5));
  one.Current(5)[dena::Program101(3)] = 10;
  one.Declare(20, kTypeRFan, 100);
  ASSERT_TRUE(files::NewConfiguration(one.bus, 20));
  WriteAll(dir.Path("one.sdmp"), files::SystemFileContent(one.bus));
  one.Declare(6, kTypeDena, 101);
  ASSERT_TRUE(files::NewConfiguration(one.bus, 6));
  WriteAll(dir.Path("two.sdmp"), files::SystemFileContent(one.bus));
  WriteAll(dir.Path("relay.dmp"), NewFile(kTypeDena, 101));
  WriteAll(dir.Path("valve.dmp"), NewFile(kTypeRValve, 100));
  const std::string changed = "005 Relay 4, Initial relay state: ";
  struct Case {
    std::vector<std::string> args;
    int exit;
    std::string out, err;
  };
  const Case cases[] = {
      {{"diff", "relay.dmp", "one.sdmp"}, 1, changed, ""},
      {{"diff", "one.sdmp", "relay.dmp"}, 1, changed, ""},
      {{"diff", "relay.dmp", "two.sdmp"}, 2, "", "several devices of this type"},
      {{"diff", "relay.dmp", "two.sdmp", "--address", "6"}, 0, "", ""},
      {{"diff", "relay.dmp", "two.sdmp", "--address", "5"}, 1, changed, ""},
      {{"diff", "valve.dmp", "two.sdmp"}, 2, "", "holds no device of this type"},
      {{"diff", "relay.dmp", "two.sdmp", "--address", "9"}, 2, "", "no device at this address"},
  };
  for (const Case& c : cases) {
    const ProgramResult r = Cli(dir, c.args);
    SCOPED_TRACE(c.args[1] + " " + c.args[2] + (c.args.size() > 3 ? " --address " + c.args[4] : ""));
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

TEST(CliCompare, WriteVerifyNamesTheByteTheDeviceStoredWrong) {
  // A fan cabinet keeps no check value, so the wrong byte reads back as it is stored.
  const Layout* layout = DeviceLayout(kTypeRFan, 100);
  ASSERT_NE(layout, nullptr);
  const FieldGroup& timers = *FindGroup(*layout->fields, "timers");
  const Field* field = nullptr;
  for (const Field& f : timers.fields)
    if (f.encoding == Encoding::Byte && f.mask == 0xFF && f.count == 0) field = field ? field : &f;
  ASSERT_NE(field, nullptr);
  const std::size_t cell = BitsOf(*field, 0).front().byte;

  sim::Fault wrong;
  wrong.kind = sim::FaultKind::StoreWrong;
  wrong.address = 7;
  wrong.at = static_cast<long>(cell);
  SimHarness h({sim::MakeDevice(7, kTypeRFan, 100, 0)}, {wrong});
  ASSERT_FALSE(h.port().empty());
  TempDir dir;
  WriteAll(dir.Path("fan.dmp"), NewFile(kTypeRFan, 100));

  const ProgramResult r = BusCli(dir, h, {"write", "7", "fan.dmp", "--verify"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("the device does not hold what was written"), std::string::npos) << r.err;
  // One line, naming the field by its caption.
  UseLanguage("EN");
  const std::string caption = _(field->caption);
  UseLanguage("");
  std::istringstream lines(r.err);
  std::string line;
  int named = 0;
  while (std::getline(lines, line))
    if (line.rfind("  007 ", 0) == 0) {
      ++named;
      EXPECT_NE(line.find(caption.substr(0, caption.find(':'))), std::string::npos) << line;
    }
  EXPECT_EQ(named, 1) << r.err;

  // Without the fault the same write is verified.
  h.sim().WithBus([](sim::BusModel& b) { b.ClearFaults(); });
  const ProgramResult good = BusCli(dir, h, {"write", "7", "fan.dmp", "--verify"});
  EXPECT_EQ(good.exitCode, 0) << good.err;
  EXPECT_NE(good.err.find("Write verified"), std::string::npos) << good.err;
}

// Devices that keep a check value over their memory: a byte stored wrong makes the read-back
// fail it, and the verification still names the field and says that the check value failed.
TEST(CliCompare, WriteVerifyNamesTheDamageWhenTheReadBackFailsItsCheckValue) {
  struct Case {
    uint8_t type, version, address;
    std::size_t cell;        // the cell stored wrong, in the device's memory
    std::string named;       // the line that names it
  };
  const Case cases[] = {
      {kTypeDena, 101, 5, dena::Program101(1) - dena::kArea101, "  005 Relay 2, Initial relay state: "},
      {kTypeCentral, 200, 127, central::kZoneType + 511, "  127 Zone: 004, Zone type: "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.type));
    sim::Fault wrong;
    wrong.kind = sim::FaultKind::StoreWrong;
    wrong.address = k.address;
    wrong.at = static_cast<long>(k.cell);
    SimHarness h({sim::MakeDevice(k.address, k.type, k.version, 0)}, {wrong});
    ASSERT_FALSE(h.port().empty());
    TempDir dir;
    FileBus f;
    f.Declare(1, k.type, k.version);
    ASSERT_TRUE(files::NewConfiguration(f.bus, 1));
    if (k.type == kTypeCentral) {
      central::ImageView v(f.Current(1).data());
      v.SetZoneNumber(511, 4);
      v.bytes()[central::kZoneType + 511] = 2;
    } else {
      f.Current(1)[dena::Program101(1)] = 9;
    }
    WriteAll(dir.Path("f.dmp"), files::DeviceFileContent(f.bus, 1));
    const ProgramResult r = BusCli(dir, h, {"write", std::to_string(k.address), "f.dmp", "--verify"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("the device does not hold what was written"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(k.named), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("The checksum of the configuration read back does not match."), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("not read"), std::string::npos) << r.err;
  }
}

// The 1.052 edition's central unit, firmware 1.00: compared in its own 49,096 bytes, its file with
// the unit it was written into, and a byte it stored wrong named by its field (it keeps no check
// value).
TEST(CliCompare, AFirmware100CentralUnitIsComparedAndVerifiedInItsOwnLayout) {
  std::vector<uint8_t> plain, zone5;
  {
    EditionScope early(Edition::V1052);
    FileBus f;
    f.Declare(127, kTypeCentral, 100);
    ASSERT_TRUE(files::NewConfiguration(f.bus, 127));
    plain = files::DeviceFileContent(f.bus, 127);
    central::ImageView(f.Current(127).data()).SetZoneNumber(511, 5);
    zone5 = files::DeviceFileContent(f.bus, 127);
  }
  ASSERT_EQ(zone5.size(), 2 + central::kImage100Size);
  TempDir dir;
  WriteAll(dir.Path("plain.dmp"), plain);
  WriteAll(dir.Path("zone5.dmp"), zone5);
  ProgramResult r = Cli(dir, {"--edition", "1052", "diff", "plain.dmp", "zone5.dmp"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, "Zone: 005: added\n") << r.out;

  sim::Fault wrong;
  wrong.kind = sim::FaultKind::StoreWrong;
  wrong.address = 127;
  wrong.at = 0x0940 + 511;  // the zone's number in the 1.00 memory
  SimHarness h({sim::MakeDevice(127, kTypeCentral, 100, 0)}, {wrong});
  ASSERT_FALSE(h.port().empty());
  r = BusCli(dir, h, {"--edition", "1052", "write", "127", "zone5.dmp", "--verify"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("  127 Zone: 005: removed"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("  127 Zone: 004: added"), std::string::npos) << r.err;

  h.sim().WithBus([](sim::BusModel& b) { b.ClearFaults(); });
  r = BusCli(dir, h, {"--edition", "1052", "write", "127", "zone5.dmp", "--verify"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  r = BusCli(dir, h, {"--edition", "1052", "diff", "device:127", "zone5.dmp"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST(CliCompare, TraceOfAReadShowsEachVerdict) {
  // Replies 2, 4 and 6 to the device are spoiled, each its own way; three attempts per request
  // keep the read going without a question.
  auto nth = [](sim::FaultKind kind, int n) {
    sim::Fault f;
    f.kind = kind;
    f.address = 5;
    f.every = n;
    f.first = n;
    return f;
  };
  SimHarness h({sim::MakeDevice(5, kTypeDena, 101, 0)},
               {nth(sim::FaultKind::Checksum, 2), nth(sim::FaultKind::Length, 4), nth(sim::FaultKind::Silent, 6)});
  ASSERT_FALSE(h.port().empty());
  TempDir dir;
  const ProgramResult r = BusCli(dir, h, {"--trace", dir.Path("trace.txt"), "read", "5", "--hex"}, "3");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string trace = ReadText(dir.Path("trace.txt"));
  for (const char* verdict : {" -> 005 cmd 13  sent  05 06 00 0D", " <- 005 cmd 13  good  05", " repeated ",
                              " bad checksum  ", " wrong length  ", " no reply"})
    EXPECT_NE(trace.find(verdict), std::string::npos) << verdict << "\n" << trace;
  // Every frame is a line of its own: requests and replies alternate after the first.
  std::istringstream lines(trace);
  std::string line;
  int sent = 0, received = 0;
  while (std::getline(lines, line)) (line.find(" -> ") != std::string::npos ? sent : received)++;
  EXPECT_EQ(sent, received);
  EXPECT_GT(sent, 20);
}

// --trace takes a regular file only, replaces an existing one at the first frame and no sooner,
// and asks before replacing a read-only one.
TEST(CliCompare, TheTraceFileIsTouchedOnlyByAFrameAndOnlyWhenItMayBe) {
  SimHarness h({sim::MakeDevice(5, kTypeDena, 101, 0)});
  ASSERT_FALSE(h.port().empty());
  TempDir dir;
  WriteAll(dir.Path("f.dmp"), NewFile(kTypeDena, 101));
  const std::string trace = dir.Path("trace.txt");
  const std::vector<uint8_t> old{'o', 'l', 'd', '\n'};

  // A FIFO would block the run before anything is sent; it is refused at once.
  ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  ProgramResult r = BusCli(dir, h, {"--trace", dir.Path("fifo"), "read", "5"});
  EXPECT_EQ(r.exitCode, 5);
  EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;

  // A command that never reaches the bus, or is refused, leaves the file as it was.
  WriteAll(trace, old);
  r = Cli(dir, {"--trace", trace, "show", "f.dmp"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  r = BusCli(dir, h, {"--trace", trace, "read", "999"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(ReadAll(trace), old);

  // A read-only file: No keeps it and fails the run; Yes replaces it with the frames.
  ASSERT_EQ(::chmod(trace.c_str(), 0444), 0);
  r = BusCli(dir, h, {"--no", "--trace", trace, "read", "5"});
  EXPECT_EQ(r.exitCode, 5);
  EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
  EXPECT_EQ(ReadAll(trace), old);
  r = BusCli(dir, h, {"--yes", "--trace", trace, "read", "5", "--hex"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(ReadText(trace).find(" -> 005 cmd 13"), std::string::npos) << ReadText(trace);
}

}  // namespace
}  // namespace vestrel::test
