// The bus commands of vestrel-cli run as a program against the simulator on a pseudo-terminal:
// search, identify, read, write, address change, clock, serial-interface parameters and the
// system save, with the frames they send taken from the simulator's trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "central/uart.h"
#include "cli/cli_helpers.h"
#include "devices/panel/panel_image.h"
#include "devices/relay/dena.h"
#include "files/device_file.h"
#include "files/new_config.h"
#include "files/system_file.h"

namespace vestrel::test {
namespace {

// Prepends the simulator's pseudo-terminal, a timeout of 30 and one attempt per request to the
// command's own arguments, so each bus command in this file talks only to the harness `h`.
ProgramResult BusCli(const TempDir& dir, const SimHarness& h, std::vector<std::string> args) {
  args.insert(args.begin(), {"--port", h.port(), "--timeout", "30", "--repeat", "1"});
  return Cli(dir, args);
}

// The command byte of every request to `address` in the trace (clock frames: 256).
std::vector<int> Commands(const SimHarness& h, int address) {
  std::vector<int> out;
  for (const std::string& line : h.TraceLines("rx ")) {
    std::istringstream in(line.substr(3));
    std::vector<int> b;
    std::string hex;
    while (in >> hex && hex != "#") b.push_back(std::stoi(hex, nullptr, 16));
    if (b.size() < 5 || b[0] != address) continue;
    // 256 lies outside the byte range, so a clock frame (0x0B in byte 2, 0x29 in byte 3) can never
    // be mistaken for an ordinary command byte in the returned list.
    out.push_back(b[2] == 0x0B && b[3] == 0x29 ? 256 : b[3]);
  }
  return out;
}

// Copies the simulated device's memory while the bus is held by WithBus; when no device sits at
// `address` the result stays empty, which the size checks then catch.
std::vector<uint8_t> Memory(SimHarness& h, uint8_t address) {
  std::vector<uint8_t> m;
  h.sim().WithBus([&](sim::BusModel& b) {
    if (sim::Device* d = b.Find(address)) m = d->memory;
  });
  return m;
}

// Keeps only the text after each line's first ':' and reads it as hex bytes in order. A line
// without ':' is taken whole, because npos + 1 wraps to 0.
std::vector<uint8_t> ParseHexDump(const std::string& text) {
  std::vector<uint8_t> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream row(line.substr(line.find(':') + 1));
    std::string hex;
    while (row >> hex) out.push_back(static_cast<uint8_t>(std::stoi(hex, nullptr, 16)));
  }
  return out;
}

TEST(CliBus, SearchListsTheDevicesInSearchOrderAndSkipsWhatItDoesNotKnow) {
  // Six devices, but only four are listed: type 9 at 10 and version 103 at 11 are not known. The
  // type-2 device with version 102 is shown as version 100, variant 2 (version − 100), the same
  // mapping the read test declares.
  SimHarness h({sim::MakeDevice(127, 0, 200, 0), sim::MakeDevice(3, 1, 101, 0), sim::MakeDevice(9, 2, 102, 0),
                sim::MakeDevice(12, 5, 200, 3), sim::MakeDevice(10, 9, 100, 0), sim::MakeDevice(11, 1, 103, 0)});
  ASSERT_FALSE(h.port().empty());
  TempDir dir;
  const ProgramResult r = BusCli(dir, h, {"search"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "127\t0\t200\t0\t127 Ралеф-УЛМА ver.200\n"
            "3\t1\t101\t0\t003 Ралеф-ВЕЛА ver.101\n"
            "9\t2\t100\t2\t009 Ралеф-ГИРА/192 ver.100\n"
            "12\t5\t200\t3\t012 Ралеф-СИРА/184 ver.200\n");
  // Every address was asked once, 127 first.
  const auto rx = h.TraceLines("rx ");
  ASSERT_EQ(rx.size(), 127u);
  // rfind with position 0 is a starts-with test: address 0x7F is 127, and command 0x0D is 13, the
  // same command identify sends.
  EXPECT_EQ(rx[0].rfind("rx 7F 06 00 0D", 0), 0u) << rx[0];

  // Identify: who answers, and the ones that do not count as a device.
  struct Case {
    std::string address;
    int exit;
    std::string out;
  };
  // Exit codes: 0 for a known device; 1 when something answers but its type or version is unknown,
  // with its line still printed; 4 when nobody answers at 50; 2 for an address argument that is
  // refused (0, or not a number).
  const Case cases[] = {
      {"9", 0, "9\t2\t100\t2\t009 Ралеф-ГИРА/192 ver.100\n"},
      {"12", 0, "12\t5\t200\t3\t012 Ралеф-СИРА/184 ver.200\n"},
      {"10", 1, "10\t9\t100\t0\tunknown device\n"},
      {"11", 1, "11\t1\t103\t0\tunknown device\n"},
      {"50", 4, ""},
      {"0", 2, ""},
      {"abc", 2, ""},
  };
  // The same harness and folder serve every case, so each identify also adds to the simulator's
  // trace.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const ProgramResult id = BusCli(dir, h, {"identify", c.address});
    EXPECT_EQ(id.exitCode, c.exit) << id.err;
    EXPECT_EQ(id.out, c.out);
  }
}

TEST(CliBus, NothingOnTheBusOrNoPort) {
  SimHarness h({});
  TempDir dir;
  // With an empty bus, search and the system save both end with 4, and the save leaves no file
  // behind.
  EXPECT_EQ(BusCli(dir, h, {"search"}).exitCode, 4);
  EXPECT_EQ(BusCli(dir, h, {"system", "save", "-o", "s.sdmp"}).exitCode, 4);
  EXPECT_FALSE(std::filesystem::exists(dir.Path("s.sdmp")));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"search"}, {"identify", "5"}, {"read", "5"}, {"set-clock", "5"}, {"uart", "get", "127"}}) {
    // A port path that does not exist gives exit 3 and an error text for every bus command, before
    // any argument past the address is used.
    std::vector<std::string> a{"--port", dir.Path("no-such-tty")};
    a.insert(a.end(), args.begin(), args.end());
    const ProgramResult r = Cli(dir, a);
    EXPECT_EQ(r.exitCode, 3) << args[0] << r.err;
    EXPECT_FALSE(r.err.empty());
  }
  // Without --port the settings file of the current folder names the port.
  h.sim().ClearTrace();
  // The settings file holds the port followed by space-separated numbers and a closing '|'; only
  // the last number changes between this line and the Ukrainian one below, 0 here and 2 there.
  const std::string ini = h.port() + " 9600 30 30 1 1 2 0|";
  WriteAll(dir.Path("VestrelML.ini"), {ini.begin(), ini.end()});
  EXPECT_EQ(Cli(dir, {"identify", "5"}).exitCode, 4);
  // Only one identify frame reached the simulator, which proves the port was taken from the
  // settings file.
  EXPECT_EQ(Commands(h, 5), std::vector<int>{13});
  // Its language field chooses the texts over the environment's.
  const std::string ukrainian = h.port() + " 9600 30 30 1 1 2 2|";
  WriteAll(dir.Path("VestrelML.ini"), {ukrainian.begin(), ukrainian.end()});
  EXPECT_NE(Cli(dir, {"identify", "5"}).err.find("Немає відповіді за адресою 5"), std::string::npos);
}

TEST(CliBus, ReadGivesTheSimulatedMemoryOfEveryDeviceType) {
  const sim::Device devices[] = {
      sim::MakeDevice(127, 0, 200, 0), sim::MakeDevice(1, 1, 100, 0), sim::MakeDevice(2, 1, 101, 0),
      sim::MakeDevice(3, 2, 102, 0),   sim::MakeDevice(4, 2, 104, 2), sim::MakeDevice(5, 3, 100, 0),
      sim::MakeDevice(6, 3, 101, 0),   sim::MakeDevice(7, 4, 100, 0), sim::MakeDevice(8, 5, 200, 2),
      sim::MakeDevice(20, 20, 100, 0), sim::MakeDevice(21, 21, 100, 0), sim::MakeDevice(22, 22, 100, 0)};
  // Every known type and several versions are read in turn from one shared bus.
  SimHarness h(std::vector<sim::Device>(std::begin(devices), std::end(devices)));
  TempDir dir;
  for (const sim::Device& d : devices) {
    SCOPED_TRACE(testing::Message() << "address " << int{d.address} << " type " << int{d.type});
    const ProgramResult r = BusCli(dir, h, {"read", std::to_string(d.address), "--hex", "-o", "r.dmp"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto dump = ParseHexDump(r.out), memory = Memory(h, d.address);
    ASSERT_EQ(dump.size(), memory.size());
    // A type-2 device below 104 only transfers the ranges Gira100TransferRanges gives for its
    // variant (version − 100). Bytes outside them are zeroed in both the dump and the memory, so
    // only the moved bytes are compared.
    if (d.type == 2 && d.version < 104) {
      // A first-generation panel 1.00 moves the bytes of the panels it has, nothing else.
      std::vector<bool> moved(memory.size());
      for (const auto& [from, to] : Gira100TransferRanges(d.version - 100))
        for (int i = from; i <= to; ++i) moved[static_cast<std::size_t>(i)] = true;
      for (std::size_t i = 0; i < memory.size(); ++i)
        if (!moved[i]) dump[i] = memory[i] = 0;
    }
    EXPECT_TRUE(dump == memory);
    // The saved file opens as the device's configuration.
    FileBus f;
    // Declared the way search reports it: version 102 becomes version 100 with variant 2; other
    // devices keep their own version and variant.
    f.Declare(d.address, d.type, d.type == 2 && d.version < 104 ? 100 : d.version,
              d.type == 2 && d.version < 104 ? static_cast<uint8_t>(d.version - 100) : d.variant);
    // On failure the prompt's collected texts are printed, showing why the saved dump was not
    // accepted.
    EXPECT_TRUE(files::OpenDeviceFile(f.bus, d.address, dir.Path("r.dmp"))) << testing::PrintToString(f.prompt.Texts());
  }
  // Without --hex the configuration is printed by field.
  const ProgramResult r = BusCli(dir, h, {"read", "6"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::size_t eol = r.out.find('\n');
  EXPECT_EQ(r.out.substr(0, eol), "006 Ралеф-ДЕНА ver.101");
  // The rest of the output after the heading line goes to JsonFailures, which returns an empty
  // string when every expression holds.
  EXPECT_EQ(JsonFailures(dir, r.out.substr(eol + 1), {"d['relays'][0] == {'relay': 1, 'program': 2, 'time': 255}"}), "");
}

TEST(CliBus, ReadRefusesAMemoryWhoseChecksumFails) {
  sim::Fault bad;
  bad.kind = sim::FaultKind::MemoryChecksum;
  bad.address = 127;
  // The fault makes the central unit's memory fail its checksum; the read must end with 1 and an
  // error, and must not create the output file.
  SimHarness h({sim::MakeDevice(127, 0, 200, 0)}, {bad});
  TempDir dir;
  const ProgramResult r = BusCli(dir, h, {"read", "127", "-o", "u.dmp"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(r.err.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.Path("u.dmp")));
}

TEST(CliBus, WriteSendsEveryByteOrWithChangesOnlyWhatDiffers) {
  SimHarness h({sim::MakeDevice(6, 3, 101, 0)});
  TempDir dir;
  // A fresh type-3 version-101 configuration with the byte at Program101(4) set to 9; NewFile
  // fills the rest.
  const auto file = NewFile(3, 101, [](uint8_t* p) { p[dena::Program101(4)] = 9; });
  WriteAll(dir.Path("d.dmp"), file);

  ProgramResult r = BusCli(dir, h, {"write", "6", "d.dmp"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The tool's identification of the address, then the write routine's own.
  std::vector<int> expected{13, 13};
  expected.insert(expected.end(), dena::kSize101, 9);
  expected.push_back(23);
  EXPECT_EQ(Commands(h, 6), expected);
  // The device holds the file with its own address in byte 2.
  std::vector<uint8_t> memory = Memory(h, 6);
  ASSERT_EQ(memory.size(), dena::kSize101);
  // Memory offsets are file offsets minus kArea101, so the byte written at Program101(4) lands at
  // Program101(4) − kArea101.
  EXPECT_EQ(memory[dena::Program101(4) - dena::kArea101], 9);
  EXPECT_EQ(memory[2], 6);

  // One more change: with --changes the device is read and one byte goes.
  h.sim().ClearTrace();
  const auto second = NewFile(3, 101, [](uint8_t* p) {
    p[dena::Program101(4)] = 9;
    p[dena::Time101(0)] = 17;
  });
  WriteAll(dir.Path("d2.dmp"), second);
  r = BusCli(dir, h, {"write", "6", "d2.dmp", "--changes"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // With --changes the device is read first: two identifies, then kSize101 frames with command 5,
  // one for each byte.
  expected = {13, 13};
  expected.insert(expected.end(), dena::kSize101, 5);
  std::vector<int> got = Commands(h, 6);
  ASSERT_GE(got.size(), expected.size());
  EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
  // Everything after the read is the write phase; it must start with an identify and end with 23.
  const std::vector<int> writes(got.begin() + static_cast<std::ptrdiff_t>(expected.size()), got.end());
  EXPECT_EQ(writes.front(), 13);
  EXPECT_EQ(writes.back(), 23);
  EXPECT_LE(std::count(writes.begin(), writes.end(), 9), 3);  // the byte and its two checksum bytes
  EXPECT_GE(std::count(writes.begin(), writes.end(), 9), 1);
  EXPECT_EQ(Memory(h, 6)[dena::Time101(0) - dena::kArea101], 17);

  // The same file again with --changes: identify, the read, identify, command 23, nothing else.
  h.sim().ClearTrace();
  // Same file again: the device already holds it, so no byte is written and no command 9 appears.
  ASSERT_EQ(BusCli(dir, h, {"write", "6", "d2.dmp", "--changes"}).exitCode, 0);
  got = Commands(h, 6);
  EXPECT_EQ(std::count(got.begin(), got.end(), 9), 0);
  EXPECT_EQ(got.back(), 23);

  // A file of another version: the question, and No leaves the device alone.
  h.sim().ClearTrace();
  WriteAll(dir.Path("old.dmp"), NewFile(3, 100));
  // A version-100 file for a version-101 device raises a question; --no answers it, so the run
  // ends with 1 after the tool's own identify, and --yes lets the write go through.
  r = Cli(dir, {"--port", h.port(), "--timeout", "30", "--repeat", "1", "--no", "write", "6", "old.dmp"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(Commands(h, 6), std::vector<int>{13});
  r = Cli(dir, {"--port", h.port(), "--timeout", "30", "--repeat", "1", "--yes", "write", "6", "old.dmp"});
  EXPECT_EQ(r.exitCode, 0) << r.err;

  // A file of another type is refused before anything is written.
  h.sim().ClearTrace();
  WriteAll(dir.Path("vela.dmp"), NewFile(1, 101));
  // A type-1 file is refused with 5 after only the identify; a missing file also gives 5, and a
  // missing file argument gives 2.
  EXPECT_EQ(BusCli(dir, h, {"write", "6", "vela.dmp"}).exitCode, 5);
  EXPECT_EQ(Commands(h, 6), std::vector<int>{13});
  EXPECT_EQ(BusCli(dir, h, {"write", "6", "missing.dmp"}).exitCode, 5);
  EXPECT_EQ(BusCli(dir, h, {"write", "6"}).exitCode, 2);
}

TEST(CliBus, SetAddressMovesTheDeviceOrIsRefused) {
  SimHarness h({sim::MakeDevice(5, 1, 101, 0), sim::MakeDevice(7, 4, 100, 0)});
  TempDir dir;
  // On success the device line is printed with the new address, 009.
  ProgramResult r = BusCli(dir, h, {"set-address", "5", "9"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "009 Ралеф-ВЕЛА ver.101\n");
  EXPECT_EQ(BusCli(dir, h, {"identify", "9"}).exitCode, 0);
  EXPECT_EQ(BusCli(dir, h, {"identify", "5"}).exitCode, 4);

  // The new address answers: refused, the device stays.
  r = BusCli(dir, h, {"set-address", "9", "7"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("7"), std::string::npos);
  EXPECT_EQ(BusCli(dir, h, {"identify", "9"}).exitCode, 0);
  // The same address again: the system's own message (here in English), naming the device itself.
  r = BusCli(dir, h, {"set-address", "9", "9"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("New address already occupied by the device: address - 9, type - Ралеф-ВЕЛА\n"
                       "You can not change the address of the device!"),
            std::string::npos)
      << r.err;
  // 127 and 200 are refused as arguments (2) whatever is on the bus; an empty source address 30
  // gives 4.
  EXPECT_EQ(BusCli(dir, h, {"set-address", "9", "127"}).exitCode, 2);
  EXPECT_EQ(BusCli(dir, h, {"set-address", "9", "200"}).exitCode, 2);
  EXPECT_EQ(BusCli(dir, h, {"set-address", "30", "31"}).exitCode, 4);
}

TEST(CliBus, SetClockSendsTheGivenOrTheLocalTime) {
  SimHarness h({sim::MakeDevice(127, 0, 200, 0)});
  TempDir dir;
  ProgramResult r = BusCli(dir, h, {"set-clock", "127", "--at", "2024-02-29 13:05:09"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "29.02.2024 13:05:09\n");
  h.sim().WithBus([](sim::BusModel& b) {
    const sim::Device* d = b.Find(127);
    EXPECT_EQ(d->clockSets, 1);
    // The clock bytes are hour, minute, second, day, month and the year's last two digits:
    // "2024-02-29 13:05:09" gives {13, 5, 9, 29, 2, 24}.
    EXPECT_EQ(d->clock, (std::array<uint8_t, 6>{13, 5, 9, 29, 2, 24}));
  });
  // Without --at the local time is sent, which the second clock set shows.
  r = BusCli(dir, h, {"set-clock", "127"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  h.sim().WithBus([](sim::BusModel& b) { EXPECT_EQ(b.Find(127)->clockSets, 2); });
  // A non-leap 29 February, month 13, hour 24, a word, a 'T' separator, trailing text and a
  // one-digit month are each refused with 2. clockSets staying at 2 shows that none of them
  // reached the device.
  for (const char* bad : {"2023-02-29 10:00:00", "2024-13-01 00:00:00", "2024-01-01 24:00:00", "yesterday",
                          "2024-01-01T10:00:00", "2024-01-01 10:00:00x", "2024-1-01 10:00:00"}) {
    EXPECT_EQ(BusCli(dir, h, {"set-clock", "127", "--at", bad}).exitCode, 2) << bad;
  }
  h.sim().WithBus([](sim::BusModel& b) { EXPECT_EQ(b.Find(127)->clockSets, 2); });
}

TEST(CliBus, SerialInterfaceParametersAreReadWrittenAndReset) {
  SimHarness h({sim::MakeDevice(127, 0, 200, 0), sim::MakeDevice(6, 3, 101, 0)});
  TempDir dir;
  const auto& table = central::UartParameterTable();
  ProgramResult r = BusCli(dir, h, {"uart", "get", "127"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    const auto& info = table[static_cast<std::size_t>(n)];
    // Millisecond parameters travel in eighths of a millisecond, so they are shown divided by 8: a
    // factory value of 24 on the wire prints as 3.
    const int shown = info.milliseconds ? info.factoryWire / 8 : info.factoryWire;
    std::ostringstream columns;
    // Each output line is matched in table order and must contain tab, id, tab, shown value, tab.
    columns << '\t' << static_cast<int>(info.id) << '\t' << shown << '\t';
    EXPECT_NE(line.find(columns.str()), std::string::npos) << line;
    ++n;
  }
  EXPECT_EQ(n, central::kUartParameters);

  h.sim().ClearTrace();
  // A parameter can be named or given by its numeric id; two assignments give exactly two
  // command-61 frames, and id 28 ends up in slot 8 of the device.
  r = BusCli(dir, h, {"uart", "set", "127", "rs485_pause=3", "28=4"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto commands = Commands(h, 127);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), 61), 2);
  h.sim().WithBus([](sim::BusModel& b) {
    const sim::Device* d = b.Find(127);
    EXPECT_EQ(d->uart[0].value, 24);  // 3 ms in eighths
    EXPECT_EQ(d->uart[8].value, 4);
  });

  h.sim().ClearTrace();
  // Defaults writes every parameter once (one 61 each) without asking for any (no 63), leaving
  // each at its factoryWire value.
  ASSERT_EQ(BusCli(dir, h, {"uart", "defaults", "127"}).exitCode, 0);
  commands = Commands(h, 127);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), 61), central::kUartParameters);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), 63), 0);
  h.sim().WithBus([&](sim::BusModel& b) {
    for (int i = 0; i < central::kUartParameters; ++i)
      EXPECT_EQ(b.Find(127)->uart[static_cast<std::size_t>(i)].value, table[static_cast<std::size_t>(i)].factoryWire);
  });

  // Each of these is a usage error with exit 2: no assignment, an unknown name, an out-of-range
  // value, a missing '=', an unknown subcommand, an assignment to get, and no address.
  const std::vector<std::vector<std::string>> usage = {
      {"uart", "set", "127"}, {"uart", "set", "127", "nosuch=1"}, {"uart", "set", "127", "rs485_pause=1001"},
      {"uart", "set", "127", "poll_attempts=11"}, {"uart", "set", "127", "poll_attempts"}, {"uart", "frob", "127"},
      {"uart", "get", "127", "x=1"}, {"uart", "get"}};
  for (const auto& args : usage) EXPECT_EQ(BusCli(dir, h, args).exitCode, 2) << args.back();
  // Device 6 is type 3, and uart get on it ends with 1.
  EXPECT_EQ(BusCli(dir, h, {"uart", "get", "6"}).exitCode, 1);
}

TEST(CliBus, UartSetWritesNothingWhenAParameterDidNotAnswer) {
  sim::Fault refuse;
  refuse.kind = sim::FaultKind::Refuse;
  refuse.address = 127;
  refuse.command = 63;
  refuse.argLow = refuse.argHigh = 25;
  // The fault makes the central unit refuse command 63 when both argument bytes are 25, the query
  // behind events_timeout.
  SimHarness h({sim::MakeDevice(127, 0, 200, 0)}, {refuse});
  TempDir dir;
  const ProgramResult r = BusCli(dir, h, {"uart", "set", "127", "rs485_pause=3"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("events_timeout"), std::string::npos) << r.err;
  const auto commands = Commands(h, 127);
  // One query failing stops the whole set before any 61 is sent; supplying that parameter's value
  // too removes the need to ask for it.
  EXPECT_EQ(std::count(commands.begin(), commands.end(), 61), 0);
  // Giving the missing value as well is enough.
  EXPECT_EQ(BusCli(dir, h, {"uart", "set", "127", "rs485_pause=3", "events_timeout=300"}).exitCode, 0);
}

TEST(CliBus, SystemSaveReadsEveryDeviceIntoOneFile) {
  SimHarness h({sim::MakeDevice(127, 0, 200, 0), sim::MakeDevice(5, 3, 101, 0), sim::MakeDevice(9, 2, 102, 0)});
  TempDir dir;
  ProgramResult r = BusCli(dir, h, {"system", "save", "-o", "s.sdmp"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Expected size: the module table plus the three terms written here for the three devices'
  // blocks.
  EXPECT_EQ(std::filesystem::file_size(dir.Path("s.sdmp")),
            files::kModuleTableSize + (2 + 65536) + 18 + (2 + 632));
  // Opening the saved file needs no port; devices are listed by ascending address, and the type-2
  // device again shows as version 100, variant 2.
  r = Cli(dir, {"system", "open", "s.sdmp"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "5\t3\t101\t0\tloaded\t005 Ралеф-ДЕНА ver.101\n"
            "9\t2\t100\t2\tloaded\t009 Ралеф-ГИРА/192 ver.100\n"
            "127\t0\t200\t0\tloaded\t127 Ралеф-УЛМА ver.200\n");
}

}  // namespace
}  // namespace vestrel::test
