// Outcomes under faults, as vestrel-cli reports them: every failure ends with its message and a
// non-zero exit, and no file that held something good is replaced by less. The simulator runs
// in-process where faults are enough, and as its own program (killed by its pid) where the link
// must be lost in the middle of an operation.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <thread>

#include "central/image.h"
#include "cli/cli_helpers.h"
#include "files/device_file.h"
#include "files/new_config.h"
#include "files/system_file.h"
#include "link/commands.h"

namespace vestrel::test {
namespace {

using namespace std::chrono_literals;
constexpr auto npos = std::string::npos;

ProgramResult BusCli(const TempDir& dir, const std::string& port, std::vector<std::string> args) {
  args.insert(args.begin(), {"--port", port, "--timeout", "30", "--repeat", "1"});
  return Cli(dir, args);
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

sim::Fault MakeFault(sim::FaultKind kind, int address, int command, int first = 0) {
  sim::Fault f;
  f.kind = kind;
  f.address = address;
  f.command = command;
  f.first = first;
  return f;
}

// The file the core saves for a new configuration of one device, or of a whole system.
std::vector<uint8_t> NewDeviceFile(uint8_t address, uint8_t type, uint8_t version, uint8_t panels = 0) {
  FileBus f;
  f.Declare(address, type, version, panels);
  EXPECT_TRUE(files::NewConfiguration(f.bus, address));
  return files::DeviceFileContent(f.bus, address);
}

std::vector<uint8_t> NewSystemFile(const std::vector<std::pair<uint8_t, uint8_t>>& devices) {
  FileBus f;
  for (const auto& [address, type] : devices) {
    f.Declare(address, type, type == 0 ? 200 : 101);
    EXPECT_TRUE(files::NewConfiguration(f.bus, address));
  }
  return files::SystemFileContent(f.bus);
}

// The vestrel-sim program with its frames traced to a file, so that a test can kill it by its
// pid at a chosen moment of an exchange.
class TracedSim {
 public:
  TracedSim(const TempDir& dir, std::vector<std::string> args) : trace_(dir.Path("trace.txt")) {
    args.insert(args.end(), {"--trace", trace_});
    process_ = std::make_unique<SimProcess>(args);
  }
  bool running() const { return process_->running(); }
  const std::string& link() const { return process_->link(); }
  void Kill() { process_->Terminate(SIGKILL); }

  // Requests the simulator received: address and command byte of each.
  std::vector<std::pair<int, int>> Requests() const {
    std::vector<std::pair<int, int>> out;
    std::ifstream in(trace_);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("rx ", 0) != 0) continue;
      std::istringstream bytes(line.substr(3));
      std::vector<int> b;
      std::string hex;
      while (b.size() < 4 && bytes >> hex) b.push_back(std::stoi(hex, nullptr, 16));
      if (b.size() == 4) out.emplace_back(b[0], b[3]);
    }
    return out;
  }
  int CountRequests(int address, int command) const {
    const auto r = Requests();
    return static_cast<int>(std::count(r.begin(), r.end(), std::make_pair(address, command)));
  }
  // Waits until `done` holds; false after `limit`.
  static bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return done();
  }

 private:
  std::string trace_;
  std::unique_ptr<SimProcess> process_;
};

// ---- Failures that end as success ----------------------------------------------------------

TEST(CliFailures, ASearchCutShortSaysWhereAndSavesNothingUnlessAPartialSaveIsAsked) {
  // The cabinet at 20 answers the identify with a garbled frame: the question about it gets No
  // (no terminal) and the search ends there, before 20, 21 and 30.
  SimHarness h({sim::MakeDevice(127, 0, 200, 0), sim::MakeDevice(5, 3, 101, 0), sim::MakeDevice(20, 20, 100, 0),
                sim::MakeDevice(30, 3, 101, 0)});
  ASSERT_FALSE(h.port().empty());
  auto garble = [&] {
    h.sim().WithBus([](sim::BusModel& b) {
      b.ClearFaults();
      b.AddFault(MakeFault(sim::FaultKind::Length, 20, kCmdIdentify, 1));
    });
  };
  TempDir dir;
  const std::string stopped = "Device search: The device search stopped at address 20. Devices found: 2.";

  garble();
  ProgramResult r = BusCli(dir, h.port(), {"search"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "127\t0\t200\t0\t127 Ралеф-УЛМА ver.200\n5\t3\t101\t0\t005 Ралеф-ДЕНА ver.101\n");
  EXPECT_NE(r.err.find("Interference in the traffic flow! Continue?\n-> no (no terminal to ask on)\n" + stopped),
            npos)
      << r.err;

  // A system save over a complete file keeps it.
  const std::vector<uint8_t> good = NewSystemFile({{127, 0}, {5, 3}, {30, 3}});
  WriteAll(dir.Path("s.sdmp"), good);
  garble();
  r = BusCli(dir, h.port(), {"system", "save", "-o", "s.sdmp"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(stopped), npos) << r.err;
  EXPECT_NE(r.err.find("The system file is not written: not the whole system was read"), npos) << r.err;
  EXPECT_EQ(ReadAll(dir.Path("s.sdmp")), good);
  EXPECT_EQ(Entries(dir.dir()), std::vector<std::string>{"s.sdmp"});

  // Asked for explicitly, the partial save writes what was found, and still exits 1.
  garble();
  r = BusCli(dir, h.port(), {"system", "save", "-o", "s.sdmp", "--partial"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(stopped), npos) << r.err;
  const ProgramResult open = Cli(dir, {"system", "open", "s.sdmp"});
  EXPECT_EQ(open.exitCode, 0) << open.err;
  EXPECT_EQ(open.out, "5\t3\t101\t0\tloaded\t005 Ралеф-ДЕНА ver.101\n127\t0\t200\t0\tloaded\t127 Ралеф-УЛМА ver.200\n");

  // Without the fault the same save is complete.
  h.sim().WithBus([](sim::BusModel& b) { b.ClearFaults(); });
  r = BusCli(dir, h.port(), {"system", "save", "-o", "s.sdmp"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Count(Cli(dir, {"system", "open", "s.sdmp"}).out, "\tloaded\t"), 4);
}

TEST(CliFailures, ALostLinkLeavesTheSavedSystemFileAsItWas) {
  TempDir dir;
  const std::vector<uint8_t> good = NewSystemFile({{127, 0}, {5, 3}});
  WriteAll(dir.Path("demo.sdmp"), good);
  // Paced, so that reading the central unit takes seconds; killed at its first block.
  TracedSim sim(dir, {"--device", "127:0:200", "--device", "5:3:101", "--pace", "--baud", "115200"});
  ASSERT_TRUE(sim.running());
  auto save = std::async(std::launch::async, [&] {
    return Cli(dir, {"--port", sim.link(), "--timeout", "20", "--repeat", "1", "system", "save", "-o", "demo.sdmp"});
  });
  ASSERT_TRUE(TracedSim::WaitFor([&] { return sim.CountRequests(127, kCmdBlockRead) > 0; }, 60s));
  sim.Kill();
  const ProgramResult r = save.get();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("The connection to the port is lost: the port was disconnected or is gone.\n" + sim.link()),
            npos)
      << r.err;
  EXPECT_EQ(Count(r.err, "connection to the port is lost"), 1);
  EXPECT_NE(r.err.find("Not read: device 127 Ралеф-УЛМА ver.200"), npos) << r.err;
  EXPECT_NE(r.err.find("Not read: device 005 Ралеф-ДЕНА ver.101"), npos) << r.err;
  EXPECT_NE(r.err.find("The system file is not written"), npos) << r.err;
  EXPECT_EQ(ReadAll(dir.Path("demo.sdmp")), good);
  EXPECT_EQ(Entries(dir.dir()), (std::vector<std::string>{"demo.sdmp", "trace.txt"}));
}

TEST(CliFailures, AnEndOfWriteGivenUpIsAFailedWrite) {
  SimHarness h({sim::MakeDevice(5, 3, 101, 0)}, {MakeFault(sim::FaultKind::Silent, 5, kCmdEndOfWrite)});
  TempDir dir;
  WriteAll(dir.Path("5.dmp"), NewDeviceFile(5, 3, 101));
  const ProgramResult r = BusCli(dir, h.port(), {"write", "5", "5.dmp"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("The device does not respond. Continue?\n-> no (no terminal to ask on)\n"
                       "Write to device: Error writing changes."),
            npos)
      << r.err;
  EXPECT_EQ(r.err.find("successfully"), npos) << r.err;
  EXPECT_EQ(h.TraceLines("rx 05 06 00 17").size(), 1u) << "the end of write was sent and not answered";
}

TEST(CliFailures, CtrlCAndSigtermWaitForTheEndOfAWrite) {
  TempDir dir;
  // A configuration that differs from the unit's own up to its last block (the passwords).
  WriteAll(dir.Path("u.dmp"), NewFile(0, 200, [](uint8_t* image) {
    std::memcpy(image + central::kPasswords, "1234", 4);
    image[central::kModbusAddress] = 17;
  }));
  // Paced, so that the write of the central unit takes seconds.
  TracedSim sim(dir, {"--device", "127:0:200", "--pace", "--baud", "115200"});
  ASSERT_TRUE(sim.running());
  std::vector<std::string> argv{"/usr/bin/env", "LANGUAGE=en", BinaryPath("vestrel-cli"), "--port", sim.link(),
                                "--timeout", "100", "write", "127", "u.dmp"};
  int blocksAtSignal = 0;
  const ProgramResult r = RunProgramMeanwhile(argv, dir.dir(), [&](pid_t pid) {
    // One second into the transfer of the blocks: Ctrl+C, then SIGTERM.
    if (!TracedSim::WaitFor([&] { return sim.CountRequests(127, kCmdBlockWrite) > 0; }, 60s)) return;
    std::this_thread::sleep_for(1s);
    blocksAtSignal = sim.CountRequests(127, kCmdBlockWrite);
    ::kill(pid, SIGINT);
    std::this_thread::sleep_for(300ms);
    ::kill(pid, SIGTERM);
  });
  ASSERT_GT(blocksAtSignal, 0) << r.err;
  // The write went on to its end (far more blocks than at the signal), then the first signal
  // ended the program as it would have.
  EXPECT_EQ(r.exitCode, 128 + SIGINT) << r.err;
  EXPECT_GT(sim.CountRequests(127, kCmdBlockWrite), blocksAtSignal + 10);
  const std::string said = "vestrel-cli: The device write is not interrupted: the program ends when the write is complete (about ";
  EXPECT_EQ(Count(r.err, said), 2) << r.err;
  EXPECT_NE(r.err.find("Changes writed successfully."), npos) << r.err;
  // The unit reads back with a good checksum and holds the file.
  const ProgramResult back = Cli(dir, {"--port", sim.link(), "--timeout", "100", "diff", "u.dmp", "device:127"});
  EXPECT_EQ(back.exitCode, 0) << back.out << back.err;
}

TEST(CliFailures, ALinkLostDuringAPanelsSettleWaitFailsTheWrite) {
  TempDir dir;
  WriteAll(dir.Path("4.dmp"), NewDeviceFile(4, 2, 104, 2));
  TracedSim sim(dir, {"--device", "4:2:104:2"});
  ASSERT_TRUE(sim.running());
  auto write = std::async(std::launch::async, [&] {
    return Cli(dir, {"--port", sim.link(), "--timeout", "30", "--repeat", "1", "write", "4", "4.dmp"});
  });
  // The blocks go quickly, then the panel is given seconds to store them: the link goes then.
  ASSERT_TRUE(TracedSim::WaitFor([&] { return sim.CountRequests(4, kCmdBlockWrite) > 0; }, 20s));
  int blocks = 0;
  ASSERT_TRUE(TracedSim::WaitFor(
      [&] {
        const int now = sim.CountRequests(4, kCmdBlockWrite);
        const bool still = now == blocks;
        blocks = now;
        if (still) std::this_thread::sleep_for(300ms);
        return still && sim.CountRequests(4, kCmdBlockWrite) == now;
      },
      20s));
  sim.Kill();
  const ProgramResult r = write.get();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("The connection to the port is lost"), npos) << r.err;
  EXPECT_NE(r.err.find("Write to device: Error writing changes."), npos) << r.err;
  EXPECT_EQ(r.err.find("successfully"), npos) << r.err;
  EXPECT_EQ(sim.CountRequests(4, kCmdEndOfWrite), 0);
}

TEST(CliFailures, ARefusedSerialInterfaceWriteIsReportedWithWhatTheUnitHolds) {
  // The unit refuses the RS485 pause and takes the session pause.
  sim::Fault refuse = MakeFault(sim::FaultKind::Refuse, 127, kCmdUartWrite);
  refuse.argLow = refuse.argHigh = 20;
  SimHarness h({sim::MakeDevice(127, 0, 200, 0)}, {refuse});
  TempDir dir;
  const ProgramResult r = BusCli(dir, h.port(), {"uart", "set", "127", "rs485_pause=10", "session_pause=7"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Writing UART settings: The device did not accept the parameters:\n"
                       "Pause before reply over RS485:\n"),
            npos)
      << r.err;
  EXPECT_EQ(r.err.find("successfully"), npos) << r.err;
  // What the unit holds: the factory 2 ms it kept, the 7 ms it took.
  EXPECT_NE(r.out.find("rs485_pause\t20\t2\tms"), npos) << r.out;
  EXPECT_NE(r.out.find("session_pause\t22\t7\tms"), npos) << r.out;
  h.sim().WithBus([](sim::BusModel& b) {
    EXPECT_EQ(b.Find(127)->uart[0].value, 16);
    EXPECT_EQ(b.Find(127)->uart[2].value, 56);
  });
}

TEST(CliFailures, AfterALostAddressChangeReplyBothAddressesAreAsked) {
  struct Case {
    const char* name;
    std::vector<sim::Fault> faults;
    int exit;
    int answersAt;  // where the device is afterwards, 0: nowhere
    std::string out, err;
  };
  // Refused and unanswered: the request never reached the device.
  const Case cases[] = {
      {"moved, reply lost", {MakeFault(sim::FaultKind::Silent, 5, kCmdChangeAddress)}, 0, 30,
       "030 Ралеф-ДЕНА ver.101\n",
       "Attention: The reply to the address change was lost, but the device answers at the new address 30."},
      {"not moved",
       {MakeFault(sim::FaultKind::Refuse, 5, kCmdChangeAddress), MakeFault(sim::FaultKind::Silent, 5, kCmdChangeAddress)},
       1, 5, "", "vestrel-cli: The device did not take the new address"},
      {"answers nowhere",
       {MakeFault(sim::FaultKind::Silent, 5, kCmdChangeAddress), MakeFault(sim::FaultKind::Silent, 30, -1)}, 1, 0, "",
       "Attention: The device answers neither at the old address 5 nor at the new address 30."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimHarness h({sim::MakeDevice(5, 3, 101, 0)}, c.faults);
    TempDir dir;
    const ProgramResult r = BusCli(dir, h.port(), {"set-address", "5", "30"});
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_NE(r.err.find(c.err), npos) << r.err;
    h.sim().WithBus([&](sim::BusModel& b) {
      EXPECT_EQ(b.Find(5) != nullptr, c.answersAt == 5);
      EXPECT_EQ(b.Find(30) != nullptr, c.answersAt == 0 || c.answersAt == 30);
    });
  }
}

// ---- Answers that never end ------------------------------------------------------------------

TEST(CliFailures, APortThatIsGoneEndsTheOperationEvenWithYes) {
  TempDir dir;
  TracedSim sim(dir, {"--device", "127:0:200", "--pace", "--baud", "115200"});
  ASSERT_TRUE(sim.running());
  const auto start = std::chrono::steady_clock::now();
  auto read = std::async(std::launch::async, [&] {
    return Cli(dir, {"--port", sim.link(), "--timeout", "30", "--repeat", "1", "--yes", "read", "127"});
  });
  ASSERT_TRUE(TracedSim::WaitFor([&] { return sim.CountRequests(127, kCmdBlockRead) > 0; }, 20s));
  sim.Kill();
  const ProgramResult r = read.get();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "Communication error: The connection to the port is lost: the port was disconnected or is gone.\n" +
                       sim.link() + "\n");
  EXPECT_TRUE(r.out.empty());
}

TEST(CliFailures, YesAnswersABoundedNumberOfQuestions) {
  SimHarness h({sim::MakeDevice(5, 3, 101, 0)}, {MakeFault(sim::FaultKind::Silent, 5, kCmdReadByte)});
  TempDir dir;
  const ProgramResult r = BusCli(dir, h.port(), {"--yes", "read", "5"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(Count(r.err, "The device does not respond. Continue?"), 21);
  EXPECT_EQ(Count(r.err, "-> yes\n"), 20);
  EXPECT_NE(r.err.find("-> no (the answer yes was given 20 times already)"), npos) << r.err;
  EXPECT_NE(Cli(dir, {"--help"}).out.find("--yes answers yes to at most 20 questions per command, then no"), npos);
}

TEST(CliFailures, OnlyRegularFilesAreOpened) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.Path("fifo.sdmp").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(dir.Path("fifo.dmp").c_str(), 0600), 0);
  WriteAll(dir.Path("5.dmp"), NewDeviceFile(5, 3, 101));
  // A program that waits on a FIFO is ended by the time limit: 124.
  auto run = [&](const TempDir& where, const std::vector<std::string>& args) {
    std::vector<std::string> argv{"/usr/bin/timeout", "10", "/usr/bin/env", "LANGUAGE=en", BinaryPath("vestrel-cli")};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, nullptr, where.dir());
  };
  const std::vector<std::string> refused[] = {
      {"show", "fifo.dmp"}, {"show", "fifo.sdmp"}, {"system", "open", "fifo.sdmp"},
      {"write", "5", "fifo.dmp"}, {"csv", "fifo.sdmp", "-o", "t.csv"}, {"show", "."}};
  for (const auto& args : refused) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    const ProgramResult r = run(dir, args);
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_NE(r.err.find("The configuration file is not a regular file!"), npos) << r.err;
  }
  EXPECT_EQ(Entries(dir.dir()), (std::vector<std::string>{"5.dmp", "fifo.dmp", "fifo.sdmp"}));

  // A settings file that is a FIFO: every command still runs, on the default settings.
  TempDir start;
  ASSERT_EQ(::mkfifo(start.Path("VestrelML.ini").c_str(), 0600), 0);
  WriteAll(start.Path("5.dmp"), NewDeviceFile(5, 3, 101));
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"show", "5.dmp"}}) {
    SCOPED_TRACE(args[0]);
    const ProgramResult r = run(start, args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "vestrel-cli: The settings file is not a regular file; the default settings are used: "
                     "VestrelML.ini\n");
    EXPECT_FALSE(r.out.empty());
  }
}

// ---- Two central units -----------------------------------------------------------------------

TEST(CliFailures, ASecondCentralUnitIsReportedAndLeftOut) {
  SimHarness h({sim::MakeDevice(127, 0, 200, 0), sim::MakeDevice(126, 0, 200, 0), sim::MakeDevice(5, 3, 101, 0)});
  TempDir dir;
  const std::string second =
      "Device search: A second Ралеф-УЛМА device was found at address 126; it is left out: a configuration "
      "holds one central unit (at address 127).";
  ProgramResult r = BusCli(dir, h.port(), {"search"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "127\t0\t200\t0\t127 Ралеф-УЛМА ver.200\n5\t3\t101\t0\t005 Ралеф-ДЕНА ver.101\n");
  EXPECT_NE(r.err.find(second), npos) << r.err;

  r = BusCli(dir, h.port(), {"system", "save", "-o", "two.sdmp"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(second), npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.Path("two.sdmp")));
  r = BusCli(dir, h.port(), {"system", "save", "-o", "two.sdmp", "--partial"});
  EXPECT_EQ(r.exitCode, 1);
  const std::vector<uint8_t> saved = ReadAll(dir.Path("two.sdmp"));
  EXPECT_EQ(saved.size(), files::kModuleTableSize + 2 + 65536 + 18) << "one central unit, one relay module";

  // A file with two central units (as an earlier save wrote it): the first is kept.
  FileBus f;
  f.Declare(5, 3, 101);
  f.Declare(126, 0, 200);
  f.Declare(127, 0, 200);
  ASSERT_TRUE(files::NewConfiguration(f.bus, 5));
  ASSERT_TRUE(files::NewConfiguration(f.bus, 126));
  ASSERT_TRUE(files::NewConfiguration(f.bus, 127));
  WriteAll(dir.Path("both.sdmp"), files::SystemFileContent(f.bus));
  r = Cli(dir, {"system", "open", "both.sdmp"});
  EXPECT_EQ(r.exitCode, 5);
  EXPECT_EQ(r.out, "5\t3\t101\t0\tloaded\t005 Ралеф-ДЕНА ver.101\n126\t0\t200\t0\tloaded\t126 Ралеф-УЛМА ver.200\n");
  EXPECT_NE(r.err.find("Attention: Device: address - 127, type - Ралеф-УЛМА\nA second Ралеф-УЛМА device is not "
                       "loaded: a configuration holds one central unit."),
            npos)
      << r.err;
}

// ---- Saving ----------------------------------------------------------------------------------

TEST(CliFailures, TheTwoTablesAreSavedTogetherOrNotAtAll) {
  TempDir dir;
  WriteAll(dir.Path("c.dmp"), NewDeviceFile(127, 0, 200));
  WriteAll(dir.Path("plan.csv"), {'o', 'l', 'd'});
  WriteAll(dir.Path("plan.csv_mdb"), {'o', 'l', 'd', '2'});
  ASSERT_EQ(::chmod(dir.Path("plan.csv_mdb").c_str(), 0444), 0);
  // The second table is read-only and nobody is there to agree to replacing it.
  ProgramResult r = Cli(dir, {"csv", "c.dmp", "-o", "plan.csv"});
  EXPECT_EQ(r.exitCode, 5);
  EXPECT_NE(r.err.find("Attention: The file is read-only. Replace it?\nplan.csv_mdb\n-> no (no terminal to ask on)\n"
                       "Attention: The configuration file could not be saved!\nplan.csv_mdb: " +
                       std::string(std::strerror(EACCES))),
            npos)
      << r.err;
  EXPECT_EQ(ReadAll(dir.Path("plan.csv")), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(ReadAll(dir.Path("plan.csv_mdb")), (std::vector<uint8_t>{'o', 'l', 'd', '2'}));
  EXPECT_EQ(Entries(dir.dir()), (std::vector<std::string>{"c.dmp", "plan.csv", "plan.csv_mdb"}));

  // Agreed to, both are replaced, and the read-only one stays read-only.
  r = Cli(dir, {"--yes", "csv", "c.dmp", "-o", "plan.csv"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_GT(ReadAll(dir.Path("plan.csv")).size(), 3u);
  EXPECT_GT(ReadAll(dir.Path("plan.csv_mdb")).size(), 4u);
  struct stat st {};
  ASSERT_EQ(::stat(dir.Path("plan.csv_mdb").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(Entries(dir.dir()), (std::vector<std::string>{"c.dmp", "plan.csv", "plan.csv_mdb"}));
}

TEST(CliFailures, OutputThatCannotBeWrittenFails) {
  TempDir dir;
  WriteAll(dir.Path("5.dmp"), NewDeviceFile(5, 3, 101));
  // A second file that differs: `diff` of the two ends with 1 when its output is written, and
  // the output that could not be written decides over that.
  WriteAll(dir.Path("a.dmp"), NewFile(0, 200));
  WriteAll(dir.Path("b.dmp"), NewFile(0, 200, [](uint8_t* image) { std::memcpy(image + central::kPasswords, "1234", 4); }));
  ASSERT_EQ(Cli(dir, {"diff", "a.dmp", "b.dmp"}).exitCode, 1);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"show", "5.dmp"}, {"--help"}, {"diff", "a.dmp", "b.dmp"}}) {
    SCOPED_TRACE(args[0]);
    std::vector<std::string> argv{"/bin/sh", "-c", "exec /usr/bin/env LANGUAGE=en \"$@\" > /dev/full", "sh",
                                  BinaryPath("vestrel-cli")};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProgramResult r = RunProgram(argv, nullptr, dir.dir());
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_EQ(r.err, std::string("vestrel-cli: The output could not be written: ") + std::strerror(ENOSPC) + "\n");
  }
}

// ---- Untrusted text --------------------------------------------------------------------------

TEST(CliFailures, TextsFromAFileReachTheTerminalWithTheirControlCharactersVisible) {
  FileBus f;
  f.Declare(5, 3, 101);
  ASSERT_TRUE(files::NewConfiguration(f.bus, 5));
  // A name that would set the terminal's title and ring its bell, and a version byte that does
  // not match, so that a message names the device too.
  const char crafted[] = "\x1b]0;owned\x07\x7f";
  std::memcpy(f.bus.Module(5).Name, crafted, sizeof crafted);
  std::vector<uint8_t> bytes = files::SystemFileContent(f.bus);
  bytes[files::kModuleTableSize + 1] = 100;
  TempDir dir;
  WriteAll(dir.Path("x.sdmp"), bytes);
  const ProgramResult r = Cli(dir, {"system", "open", "x.sdmp"});
  EXPECT_EQ(r.exitCode, 5);
  for (const std::string* text : {&r.out, &r.err}) {
    EXPECT_EQ(text->find('\x1b'), npos) << *text;
    EXPECT_EQ(text->find('\x07'), npos) << *text;
    EXPECT_EQ(text->find('\x7f'), npos) << *text;
  }
  EXPECT_EQ(r.out, "5\t3\t101\t0\tnot read\t005 \\x1b]0;owned\\x07\\x7f ver.101\n");
  EXPECT_NE(r.err.find("Device: address - 5, type - \\x1b]0;owned\\x07\\x7f\n"), npos) << r.err;

  const ProgramResult json = Cli(dir, {"show", "x.sdmp"});
  EXPECT_EQ(json.out.find('\x1b'), npos);
  EXPECT_EQ(json.out.find('\x7f'), npos);
  EXPECT_NE(json.out.find("\\u001b]0;owned\\u0007\\u007f"), npos) << json.out;
}

}  // namespace
}  // namespace vestrel::test
