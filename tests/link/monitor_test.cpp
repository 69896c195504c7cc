// The link's frames as the monitor sees them: each request and reply with its verdict (a request
// sent again is "repeated", silence is a reply of no bytes), the reply carrying the address and
// command of its request; the ring keeps the last frames and counts the ones it dropped.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/i18n.h"
#include "link/checksum.h"
#include "link/commands.h"
#include "link/link.h"
#include "link/monitor.h"
#include "support/files_fixture.h"
#include "support/scripted_port.h"

namespace vestrel {
namespace {

std::vector<uint8_t> Frame(std::vector<uint8_t> bytes) {
  bytes.insert(bytes.begin() + 1, static_cast<uint8_t>(bytes.size() + 1));
  bytes.push_back(FrameChecksum(bytes.data(), bytes.size()));
  return bytes;
}

TEST(Monitor, EveryFrameOfAnExchangeWithItsVerdict) {
  UseLanguage("");
  test::ScriptedPort port;
  test::ScriptedPrompt prompt;
  SystemSettings settings;
  Link link(port, prompt, settings);
  FrameMonitor monitor;
  link.observer = &monitor;
  link.activeRepeat = 4;
  port.open = true;
  const std::vector<uint8_t> good = Frame({9, 0, kCmdReadByte, 0x33, 7});
  std::vector<uint8_t> badSum = good;
  badSum.back() ^= 1;
  port.Silence();
  port.Reply({9, 6, 0});  // its length byte says more than came
  port.Reply(badSum);
  port.Reply(good);
  uint8_t reply[8] = {};
  ASSERT_TRUE(link.in_out_paket(9, kCmdReadByte, 7, 0, reply));

  const std::vector<FrameRecord> frames = monitor.Since(0);
  ASSERT_EQ(frames.size(), 8u);
  const FrameVerdict expected[] = {FrameVerdict::Sent,     FrameVerdict::NoReply,     FrameVerdict::Repeated,
                                   FrameVerdict::WrongLength, FrameVerdict::Repeated, FrameVerdict::BadChecksum,
                                   FrameVerdict::Repeated, FrameVerdict::Good};
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frames[i].verdict, expected[i]);
    EXPECT_EQ(frames[i].sent, i % 2 == 0);
    EXPECT_EQ(frames[i].address, 9);
    EXPECT_EQ(frames[i].command, kCmdReadByte);
    EXPECT_EQ(frames[i].sequence, i + 1);
  }
  EXPECT_TRUE(frames[1].bytes.empty());
  EXPECT_EQ(frames[7].bytes, good);
  EXPECT_EQ(frames[0].bytes, port.sent[0]);
  // The next exchange starts as sent again, not repeated.
  port.Reply(good);
  ASSERT_TRUE(link.in_out_paket(9, kCmdReadByte, 7, 0, reply));
  EXPECT_EQ(monitor.Since(8).front().verdict, FrameVerdict::Sent);

  char hex[32];
  std::snprintf(hex, sizeof hex, "%02X %02X 00 05", good[0], good[1]);
  const std::string line = FrameLine(frames[7]);
  EXPECT_NE(line.find(" <- 009 cmd 5   норма  " + std::string(hex)), std::string::npos) << line;
  EXPECT_NE(FrameLine(frames[1]).find(" <- 009 cmd 5   нет ответа"), std::string::npos) << FrameLine(frames[1]);

  // Nobody listening: the link tells nobody, and the monitor sees nothing more.
  link.observer = nullptr;
  port.Reply(good);
  ASSERT_TRUE(link.in_out_paket(9, kCmdReadByte, 7, 0, reply));
  EXPECT_EQ(monitor.Size(), 10u);
}

TEST(Monitor, TheRingKeepsTheLastFramesAndCountsTheDropped) {
  FrameMonitor monitor(3);
  uint8_t bytes[7] = {5, 6, 0, kCmdIdentify, 0, 0, 0};
  for (int i = 0; i < 5; ++i) {
    bytes[4] = static_cast<uint8_t>(i);
    monitor.Frame({true, bytes, 7, FrameVerdict::Sent});
  }
  EXPECT_EQ(monitor.Size(), 3u);
  EXPECT_EQ(monitor.Dropped(), 2u);
  std::vector<FrameRecord> kept = monitor.Since(0);
  ASSERT_EQ(kept.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(kept[i].sequence, i + 3);
    EXPECT_EQ(kept[i].bytes[4], i + 2);
  }
  EXPECT_EQ(monitor.Since(4).size(), 1u);

  monitor.Clear();
  EXPECT_EQ(monitor.Size(), 0u);
  EXPECT_EQ(monitor.Dropped(), 0u);
  // Sequences go on after a clear, so that a view that saw frame 5 takes frame 6 as new.
  monitor.Frame({true, bytes, 7, FrameVerdict::Sent});
  kept = monitor.Since(5);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].sequence, 6u);
}

// The trace file comes into being with its first frame; a file that cannot take the lines is
// reported by Close(), not lost.
TEST(Monitor, TheTraceFileIsOpenedAtTheFirstFrameAndItsFailureIsKept) {
  test::TempDir dir;
  const std::string path = dir.Path("trace.txt");
  test::WriteAll(path, {'o', 'l', 'd'});
  uint8_t bytes[7] = {5, 6, 0, kCmdIdentify, 0, 0, 0};
  FrameEvent event{true, bytes, static_cast<int>(sizeof bytes), FrameVerdict::Sent};
  {
    FrameTrace untouched(path);
    EXPECT_TRUE(untouched.Close());
    EXPECT_FALSE(untouched.Opened());
  }
  EXPECT_EQ(test::ReadAll(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
  {
    FrameTrace trace(path);
    trace.Frame(event);
    trace.Frame(event);
    EXPECT_TRUE(trace.Close()) << trace.Error();
  }
  const std::vector<uint8_t> written = test::ReadAll(path);
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 2);
  EXPECT_NE(std::string(written.begin(), written.end()).find(" -> 005 cmd 13"), std::string::npos);

  FrameTrace full("/dev/full");
  full.Frame(event);
  EXPECT_FALSE(full.Close());
  EXPECT_FALSE(full.Error().empty());
  FrameTrace nowhere(dir.Path("no-such-folder/trace.txt"));
  nowhere.Frame(event);
  EXPECT_FALSE(nowhere.Close());
}

}  // namespace
}  // namespace vestrel
