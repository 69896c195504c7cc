// The simulator over a real pseudo-terminal: in-process and as the vestrel-sim program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "support/sim_harness.h"

namespace vestrel::test {
namespace {

using namespace std::chrono;

// Identify request to address 20; its 7-byte reply has type 20 in byte 3.
const std::vector<uint8_t> kIdentify20 = Frame(20, {0, 13, 255, 255});

TEST(SimulatorPty, ServesClientsThatOpenAndCloseAgainAndAgain) {
  SimHarness h({sim::MakeDevice(20, 20, 100, 0)});
  ASSERT_FALSE(h.port().empty());
  for (int i = 0; i < 20; ++i) {
    // Each exchange opens and then closes the port, so the simulator must keep serving after each
    // client leaves.
    const auto r = RawExchange(h.port(), kIdentify20, 7);
    ASSERT_EQ(r.size(), 7u) << "open number " << i + 1;
    EXPECT_EQ(r[3], 20);
  }
  EXPECT_EQ(h.TraceLines("rx").size(), 20u);
  // Every reply is traced the same way: address 0x14 = 20, length 6, variant 0, type 0x14 and
  // version 0x64 = 100.
  EXPECT_EQ(h.TraceLines("tx 14 06 00 14 64 00").size(), 20u);
}

TEST(SimulatorPty, FramesSplitAcrossWritesAndBackToBackAreBothServed) {
  SimHarness h({sim::MakeDevice(20, 20, 100, 0), sim::MakeDevice(21, 21, 100, 0)});
  // Two requests in one write, then a request whose bytes come in two writes.
  auto two = kIdentify20;
  const auto id21 = Frame(21, {0, 13, 255, 255});
  two.insert(two.end(), id21.begin(), id21.end());
  EXPECT_EQ(RawExchange(h.port(), two, 14).size(), 14u);

  const int fd = open(h.port().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  // Sends the first 3 bytes, pauses 10 ms, then sends the other 4; the simulator must join them
  // into one frame.
  ASSERT_EQ(write(fd, kIdentify20.data(), 3), 3);
  std::this_thread::sleep_for(milliseconds(10));
  ASSERT_EQ(write(fd, kIdentify20.data() + 3, 4), 4);
  uint8_t reply[16];
  std::size_t got = 0;
  // Reads until the 7 reply bytes have arrived or 50 reads have passed.
  for (int i = 0; i < 50 && got < 7; ++i) {
    const ssize_t n = read(fd, reply + got, sizeof reply - got);
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  close(fd);
  EXPECT_EQ(got, 7u);
}

TEST(SimulatorPty, NoiseIsDroppedAndTheNextFrameAnswered) {
  SimHarness h({sim::MakeDevice(20, 20, 100, 0)});
  // A lone byte that starts no frame, then a frame cut short by a pause.
  EXPECT_TRUE(RawExchange(h.port(), {0x14, 0x01}, 1, 150).empty());
  EXPECT_TRUE(RawExchange(h.port(), {0x14, 0x06, 0x00}, 1, 150).empty());
  EXPECT_EQ(RawExchange(h.port(), kIdentify20, 7).size(), 7u);
  const auto trace = h.Trace();
  // The frame cut short by the pause is reported in the trace as incomplete.
  EXPECT_NE(std::find_if(trace.begin(), trace.end(), [](auto& l) { return l.find("incomplete") != std::string::npos; }),
            trace.end());
}

TEST(SimulatorPty, PacedRepliesTakeTheirWireTime) {
  // At 1200 baud a byte takes 8.33 ms: the 7-byte request plus the 7-byte reply take 117 ms.
  sim::RunOptions paced;
  paced.baud = 1200;
  paced.pace = true;
  SimHarness h({sim::MakeDevice(20, 20, 100, 0)}, {}, paced);
  const auto t0 = steady_clock::now();
  const auto r = RawExchange(h.port(), kIdentify20, 7, 2000);
  const auto elapsed = duration_cast<milliseconds>(steady_clock::now() - t0).count();
  EXPECT_EQ(r.size(), 7u);
  EXPECT_GE(elapsed, 116);
  EXPECT_LT(elapsed, 400);

  SimHarness fast({sim::MakeDevice(20, 20, 100, 0)});
  const auto t1 = steady_clock::now();
  EXPECT_EQ(RawExchange(fast.port(), kIdentify20, 7, 2000).size(), 7u);
  EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - t1).count(), 60) << "unpaced answers at once";
}

TEST(SimulatorProgram, ServesUntilTerminatedAndRemovesItsLink) {
  SimProcess p({"--device", "20:20:100"});
  ASSERT_TRUE(p.running());
  struct stat st{};
  // The program publishes its port through a symbolic link.
  ASSERT_EQ(lstat(p.link().c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RawExchange(p.link(), kIdentify20, 7).size(), 7u);
  // WaitExit gives -1 when the process is still running after the wait.
  EXPECT_EQ(p.WaitExit(100), -1) << "a client closing the port does not end the simulator";
  EXPECT_EQ(p.Terminate(SIGTERM), 0);
  EXPECT_NE(lstat(p.link().c_str(), &st), 0) << "the link is gone";
}

TEST(SimulatorProgram, ExitOnHangupEndsWhenTheClientCloses) {
  SimProcess p({"--device", "20:20:100", "--exit-on-hangup"});
  ASSERT_TRUE(p.running());
  EXPECT_EQ(p.WaitExit(150), -1) << "waits for a first client";
  EXPECT_EQ(RawExchange(p.link(), kIdentify20, 7).size(), 7u);
  // Once its only client closes the port, the program exits with status 0.
  EXPECT_EQ(p.WaitExit(2000), 0);
}

TEST(SimulatorProgram, CommandLineErrorsGiveUsageAndExitTwo) {
  // A device without a version is a command-line error.
  const auto bad = RunProgram({BinaryPath("vestrel-sim"), "--device", "5:20"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("usage: vestrel-sim"), std::string::npos);
  const auto help = RunProgram({BinaryPath("vestrel-sim"), "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--fault KIND:ADDR"), std::string::npos);
}

TEST(SimulatorProgram, TraceFileAndDemoBus) {
  const std::string trace = ::testing::TempDir() + "/sim-trace.txt";
  {
    SimProcess p({"--demo", "--trace", trace, "--fault", "silent:21"});
    ASSERT_TRUE(p.running());
    const auto central = RawExchange(p.link(), Frame(127, {0, 13, 255, 255}), 7);
    ASSERT_EQ(central.size(), 7u);
    EXPECT_EQ(central[3], 0);
    EXPECT_EQ(central[4], 200);
    EXPECT_TRUE(RawExchange(p.link(), Frame(21, {0, 13, 255, 255}), 7, 150).empty());
  }
  std::ifstream in(trace);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // Three lines: the central unit's request and reply, then the request to 21, which has no tx
  // line because the silent fault swallows it.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "rx 7F 06 00 0D FF FF 84");
  // The central unit answers as type 0, version 0xC8 = 200.
  EXPECT_EQ(lines[1].rfind("tx 7F 06 00 00 C8 00 ", 0), 0u);
  EXPECT_EQ(lines[2].rfind("rx 15 06 00 0D FF FF", 0), 0u);
  EXPECT_NE(lines[2].find("# fault silent"), std::string::npos);
  std::remove(trace.c_str());
}

}  // namespace
}  // namespace vestrel::test
