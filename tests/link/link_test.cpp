// The frame checksum, the port time-outs and the four exchanges: their frames, their retries,
// purges and questions, against a scripted port and against the simulator on a real pty.
#include "link/link.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/edition.h"
#include "link/checksum.h"
#include "support/files_fixture.h"
#include "support/scripted_port.h"
#include "support/sim_harness.h"

namespace vestrel {
namespace {

using test::ScriptedPort;
using test::ScriptedPrompt;
using Bytes = std::vector<uint8_t>;

Bytes WithChecksum(Bytes frame) {
  frame.push_back(FrameChecksum(frame.data(), frame.size()));
  return frame;
}

TEST(FrameChecksum, KnownValuesAndTheE8Rule) {
  const char* digits = "123456789";
  EXPECT_EQ(FrameChecksum(reinterpret_cast<const uint8_t*>(digits), 9), 0xA1);
  const uint8_t f9 = 0xF9;
  EXPECT_EQ(FrameChecksum(&f9, 1), 0xFC);  // plain CRC-8/MAXIM gives 0xE8 here
  EXPECT_EQ(FrameChecksum(nullptr, 0), 0);
}

TEST(FrameChecksum, WorkedFrames) {
  const std::vector<Bytes> frames = {
      {0x01, 0x06, 0x00, 0x0D, 0xFF, 0xFF, 0x0F}, {0x1C, 0x06, 0x00, 0x0D, 0xFF, 0xFF, 0xE2},
      {0x6E, 0x06, 0x00, 0x0D, 0xFF, 0xFF, 0xFC}, {0x14, 0x06, 0x00, 0x05, 0x01, 0x00, 0xEA},
      {0x14, 0x06, 0x00, 0x09, 0x01, 0x2A, 0x0C}, {0x14, 0x06, 0x00, 0x17, 0x00, 0x00, 0xD7},
      {0x05, 0x0A, 0x0B, 0x29, 0x0C, 0x1E, 0x00, 0x0B, 0x0C, 0x1A, 0xD1},
  };
  for (const Bytes& f : frames) EXPECT_EQ(FrameChecksum(f.data(), f.size() - 1), f.back()) << int(f[0]);
}

TEST(LinkTimeouts, FollowTheBaudRate) {
  struct Case {
    int32_t baud;
    uint32_t m;
  };
  for (const Case c : {Case{1200, 45}, Case{2400, 22}, Case{4800, 11}, Case{9600, 5}, Case{19200, 2},
                       Case{38400, 1}, Case{57600, 0}, Case{115200, 0}}) {
    const PortTimeouts t = LinkTimeouts(c.baud, 200, 150);
    EXPECT_EQ(t.readInterval, 5 * c.m) << c.baud;
    EXPECT_EQ(t.readPerByte, c.m) << c.baud;
    EXPECT_EQ(t.writePerByte, c.m) << c.baud;
    EXPECT_EQ(t.readConstant, 200u) << c.baud;
    EXPECT_EQ(t.writeConstant, 150u) << c.baud;
  }
  // The constants are at least m, compared as signed numbers.
  const PortTimeouts slow = LinkTimeouts(1200, 10, -5);
  EXPECT_EQ(slow.readConstant, 45u);
  EXPECT_EQ(slow.writeConstant, 45u);
  // A nonsense baud rate from the settings file does not divide by zero.
  EXPECT_EQ(LinkTimeouts(0, 200, 200).readInterval, 0u);
}

// The interval time-out never ends a read before a USB adapter can hand over its next burst.
TEST(ReadInterval, HasAFloorThatCoversTheAdaptersLatencyTimer) {
  struct Case {
    uint32_t interval;
    std::optional<uint32_t> latency;
    uint32_t effective;
  } cases[] = {
      {10, std::nullopt, 32},  // 19200 baud: five characters are 10 ms
      {5, std::nullopt, 32},   // 38400 baud
      {25, std::nullopt, 32},  // 9600 baud
      {55, std::nullopt, 55},  // 1200 baud: already longer
      {10, 1, 32},             // a low-latency adapter still gets the floor
      {10, 16, 32},
      {10, 40, 80},            // a longer latency timer raises the floor
      {100, 40, 100},
      {0, 16, 0},              // no interval time-out stays none
  };
  for (const Case& c : cases)
    EXPECT_EQ(EffectiveReadInterval(c.interval, ReadIntervalFloor(c.latency)), c.effective)
        << c.interval << " ms with a latency timer of " << c.latency.value_or(0);
}

TEST(ReadInterval, TheLatencyTimerIsFoundWhereUsbSerialDriversPublishIt) {
  test::TempDir root;
  const std::string device = root.dir() + "/sys/class/tty/ttyUSB0/device";
  std::filesystem::create_directories(device);
  std::filesystem::create_directories(root.dir() + "/sys/class/tty/ttyS0");
  std::ofstream(device + "/latency_timer") << "32\n";
  EXPECT_EQ(PortLatencyTimerMs("/dev/ttyUSB0", root.dir()), 32u);
  EXPECT_EQ(PortLatencyTimerMs("/dev/ttyS0", root.dir()), std::nullopt);  // not a USB adapter
  EXPECT_EQ(PortLatencyTimerMs("/dev/pts/3", root.dir()), std::nullopt);
  std::ofstream(device + "/latency_timer") << "many\n";
  EXPECT_EQ(PortLatencyTimerMs("/dev/ttyUSB0", root.dir()), std::nullopt);
}

TEST(PortDevicePath, MapsTheNames) {
  EXPECT_EQ(PortDevicePath("COM1"), "/dev/ttyS0");
  EXPECT_EQ(PortDevicePath("COM12"), "/dev/ttyS11");
  EXPECT_EQ(PortDevicePath("ttyUSB0"), "/dev/ttyUSB0");
  EXPECT_EQ(PortDevicePath("pts/3"), "/dev/pts/3");
  EXPECT_EQ(PortDevicePath("/tmp/sim/link"), "/tmp/sim/link");
  EXPECT_EQ(PortDevicePath("COM0"), "/dev/COM0");
}

struct LinkFixture : ::testing::Test {
  ScriptedPort port;
  ScriptedPrompt prompt;
  SystemSettings settings;
  Link link{port, prompt, settings};
  uint8_t reply[300] = {};

  Bytes IdentifyReply(uint8_t address) { return WithChecksum({address, 6, 0, 3, 101, 0}); }
  int Sends() const { return static_cast<int>(port.sent.size()); }
};

TEST_F(LinkFixture, OpenPortMessagesAndTimeouts) {
  // A port that does not open ends as a port error whose notice is the port message; the link
  // itself shows nothing.
  std::vector<Result> failed;
  port.openResult = SerialPort::OpenResult::CannotOpen;
  failed.push_back(link.OpenPort("ttyUSB7", 9600));
  port.openResult = SerialPort::OpenResult::CannotReadLineSettings;
  failed.push_back(link.OpenPort("ttyUSB7", 9600));
  EXPECT_FALSE(port.IsOpen());
  port.openResult = SerialPort::OpenResult::PermissionDenied;
  failed.push_back(link.OpenPort("ttyUSB7", 9600));
  EXPECT_FALSE(port.IsOpen());
  EXPECT_TRUE(prompt.shown.empty());
  for (const Result& r : failed) {
    EXPECT_EQ(r.code, OutcomeCode::PortError);
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_EQ(r.notices[0].caption, "Тут эта :");
    EXPECT_EQ(r.notices[0].icon, PromptIcon::Error);
  }
  EXPECT_EQ(failed[0].notices[0].text, "Порт надо пологать: Занят.Отсутствует.Выведен из строя.");
  EXPECT_EQ(failed[1].notices[0].text, "Фигня какаято не смог GetCommState(ComPort, &dcb)");
  EXPECT_NE(failed[2].notices[0].Text().find("dialout"), std::string::npos)
      << failed[2].notices[0].Text();
  EXPECT_EQ(link.OpenError(), failed[2].notices[0].Text());

  port.openResult = SerialPort::OpenResult::Ok;
  settings.TimeOutRead = 300;
  ASSERT_TRUE(link.OpenPort("COM2", 2400));
  EXPECT_EQ(port.openedName, "COM2");
  EXPECT_EQ(port.timeouts.readInterval, 110u);
  EXPECT_EQ(port.timeouts.readConstant, 300u);
  link.ClosePort();
  EXPECT_FALSE(port.IsOpen());
  const std::vector<std::string> tail(port.log.end() - 3, port.log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"purge-rx", "purge-tx", "close"}));
  link.ClosePort();  // closing twice is harmless
}

TEST_F(LinkFixture, PaketSendsTheFrameAndAcceptsAGoodReply) {
  link.activeRepeat = 2;
  port.Reply(IdentifyReply(28));
  ASSERT_TRUE(link.in_out_paket(28, 13, 255, 255, reply));
  ASSERT_EQ(Sends(), 1);
  EXPECT_EQ(port.sent[0], (Bytes{0x1C, 0x06, 0x00, 0x0D, 0xFF, 0xFF, 0xE2}));
  EXPECT_EQ(port.readSizes[0], 8);
  EXPECT_EQ(reply[3], 3);
  EXPECT_EQ(reply[4], 101);
  // No reply buffer: true right after sending.
  EXPECT_TRUE(link.in_out_paket(20, 23, 0, 0, nullptr));
  EXPECT_EQ(port.readSizes.size(), 1u);
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(LinkFixture, PaketEmptyIdentifyReplyAfterSilenceOrBadChecksum) {
  for (uint8_t repeat : {0, 1, 3}) {
    port.sent.clear();
    port.reads.clear();
    link.activeRepeat = repeat;
    reply[0] = 0x55;
    ASSERT_TRUE(link.in_out_paket(9, 13, 255, 255, reply));
    EXPECT_EQ(reply[0], 0);
    EXPECT_EQ(Sends(), std::max<int>(1, repeat)) << int(repeat);
  }
  // A reply whose checksum was made by plain CRC-8 where the running value hits 0xE8 is bad.
  link.activeRepeat = 1;
  port.Reply({0x6E, 0x06, 0x00, 0x0D, 0xFF, 0xFF, 0xE8});
  reply[0] = 0x6E;
  ASSERT_TRUE(link.in_out_paket(110, 13, 255, 255, reply));
  EXPECT_EQ(reply[0], 0);
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(LinkFixture, PaketQuestionsAfterTheLastAttempt) {
  struct Case {
    const char* name;
    Bytes bad;  // empty: silence
    uint8_t command;
    const char* caption;
    const char* text;
  };
  const Bytes good = WithChecksum({20, 6, 0, 5, 1, 0x2A});
  Bytes badSum = good;
  badSum.back() ^= 1;
  Bytes tooLong = good;
  tooLong.push_back(0);
  Bytes tooLongL8 = WithChecksum({20, 8, 0, 5, 1, 0, 0, 0});
  const Case cases[] = {
      {"silence", {}, 5, "Ошибка связи при приеме", "Прибор не отвечает. Продолжать?"},
      {"checksum", badSum, 5, "Ошибка данных при приеме", "Контрольная сумма не совпадает. Продолжать?"},
      {"one byte too many", tooLong, 5, "Ошибка данных при приеме", "В потоке обмена ПОМЕХИ! Продолжать?"},
      {"cut at eight bytes", tooLongL8, 5, "Ошибка данных при приеме", "В потоке обмена ПОМЕХИ! Продолжать?"},
      // No empty identify reply on the wrong-length path.
      {"identify too long", tooLong, 13, "Ошибка данных при приеме", "В потоке обмена ПОМЕХИ! Продолжать?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    port.sent.clear();
    port.reads.clear();
    port.log.clear();
    prompt.Clear();
    link.activeRepeat = 2;
    for (int i = 0; i < 2; ++i) port.reads.push_back({c.bad, false});
    port.Reply(good);
    prompt.answers = {true};  // both attempts fail, Yes, the next send is answered
    ASSERT_TRUE(link.in_out_paket(20, c.command, 1, 0, reply));
    EXPECT_EQ(Sends(), 3);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].caption, c.caption);
    EXPECT_EQ(prompt.shown[0].text, c.text);
  }
}

TEST_F(LinkFixture, PaketAnswerNoGivesUpAndYesStartsANewSeries) {
  link.activeRepeat = 3;
  port.Silence(6);
  prompt.answers = {true, false};
  EXPECT_FALSE(link.in_out_paket(20, 5, 1, 0, reply));
  EXPECT_EQ(Sends(), 6);  // three sends, Yes, three more sends, No
  EXPECT_EQ(prompt.shown.size(), 2u);
  EXPECT_EQ(port.log.back(), "purge-tx");
}

TEST_F(LinkFixture, PaketFailedSendAsksAndKeepsTheAttemptCount) {
  link.activeRepeat = 2;
  port.writeFailures = {3, -1};
  port.Silence(2);
  prompt.answers = {true, true, false};
  EXPECT_FALSE(link.in_out_paket(20, 5, 1, 0, reply));
  ASSERT_EQ(prompt.shown.size(), 3u);
  EXPECT_EQ(prompt.shown[0].caption, "Ошибка связи при передаче");
  EXPECT_EQ(prompt.shown[0].text, "Немогу послать команду. Продолжать?");
  EXPECT_EQ(prompt.shown[1].text, "Немогу послать команду. Продолжать?");
  EXPECT_EQ(prompt.shown[2].text, "Прибор не отвечает. Продолжать?");
  EXPECT_EQ(Sends(), 4);  // two failed sends, then the two attempts of the series
}

TEST_F(LinkFixture, DataFrameLayoutAndRetries) {
  link.activeRepeat = 2;
  const uint8_t payload[3] = {0xAA, 0xBB, 0xCC};
  ASSERT_TRUE(link.in_out_data(127, 65, 20, nullptr, 3, payload, 7, 0x1234));
  EXPECT_EQ(port.sent[0], WithChecksum({127, 10, 0, 65, 0x34, 0x12, 7, 0xAA, 0xBB, 0xCC}));

  // A block read reply one byte short of its own length byte: retried, then asked about.
  Bytes block = WithChecksum({127, 7, 0x44, 2, 1, 2, 3});
  Bytes shortBlock(block.begin(), block.end() - 1);
  port.sent.clear();
  port.log.clear();
  port.Reply(shortBlock);
  port.Reply(shortBlock);
  port.Reply(block);
  prompt.answers = {true};
  const uint8_t want = 2;
  ASSERT_TRUE(link.in_out_data(127, 67, 12, reply, 1, &want, 1, 0));
  EXPECT_EQ(port.readSizes.back(), 12);
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, "В потоке обмена ПОМЕХИ! Продолжать?");
  EXPECT_EQ(Sends(), 3);
  EXPECT_EQ(std::memcmp(reply, block.data(), block.size()), 0);
  // Every failed reply purged the buffers before the next send.
  EXPECT_EQ(port.log[2], "purge-rx");
  EXPECT_EQ(port.log[3], "purge-tx");
}

TEST_F(LinkFixture, TimeFrameAsksAtOnceOnWrongLength) {
  link.activeRepeat = 3;
  const uint8_t clock[6] = {12, 30, 0, 11, 12, 26};
  port.Reply({5, 9, 0});
  prompt.answers = {false};
  EXPECT_FALSE(link.in_out_time(5, 0x290B, 8, reply, 6, clock));
  EXPECT_EQ(port.sent[0], (Bytes{0x05, 0x0A, 0x0B, 0x29, 0x0C, 0x1E, 0x00, 0x0B, 0x0C, 0x1A, 0xD1}));
  EXPECT_EQ(Sends(), 1);
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, "В потоке обмена ПОМЕХИ! Продолжать?");

  // Silence is retried; after Yes to "no reply" the counter starts again.
  port.sent.clear();
  prompt.Clear();
  port.Silence(6);
  prompt.answers = {true, false};
  EXPECT_FALSE(link.in_out_time(5, 0x290B, 8, reply, 6, clock));
  EXPECT_EQ(Sends(), 6);
}

TEST_F(LinkFixture, TimeFrameKeepsTheCounterAfterAChecksumQuestion) {
  link.activeRepeat = 3;
  const uint8_t clock[6] = {1, 2, 3, 4, 5, 6};
  Bytes bad = WithChecksum({5, 4, 0, 0});
  bad.back() ^= 0x40;
  for (int i = 0; i < 5; ++i) port.Reply(bad);
  prompt.answers = {true, false};
  EXPECT_FALSE(link.in_out_time(5, 0x290B, 8, reply, 6, clock));
  EXPECT_EQ(Sends(), 4);  // three attempts, Yes, one more send at the limit, No
}

// The 1.052 edition asks nothing of its own about a reply of the wrong length: it is retried
// like one whose checksum fails and asked about with that question; a garbled identify reply
// means nobody is there.
TEST_F(LinkFixture, EarlyEditionTakesAWrongLengthForABadChecksum) {
  EditionScope edition(Edition::V1052);
  const Bytes tooLong = {20, 5, 0, 5, 1, 0x2A, 0};
  const uint8_t data[2] = {1, 2};
  struct Case {
    const char* name;
    std::function<bool()> exchange;
    int sends;           // before the question (or the empty identify reply)
    const char* asked;   // null: no question
  };
  const Case cases[] = {
      {"paket", [&] { return link.in_out_paket(20, 5, 1, 0, reply); }, 2,
       "Контрольная сумма не совпадает. Продолжать?"},
      {"identify", [&] { return link.in_out_paket(20, 13, 255, 255, reply); }, 2, nullptr},
      {"data", [&] { return link.in_out_data(20, 67, 12, reply, 1, data, 0, 0); }, 2,
       "Контрольная сумма не совпадает. Продолжать?"},
      {"time: retried, not asked at once", [&] { return link.in_out_time(20, 0x290B, 8, reply, 2, data); }, 2,
       "Контрольная сумма не совпадает. Продолжать?"},
      {"uart", [&] { return link.in_out_uart(20, 61, 8, reply, 2, data, 20); }, 2,
       "Контрольная сумма не совпадает. Продолжать?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    port.sent.clear();
    port.reads.clear();
    prompt.Clear();
    link.activeRepeat = 2;
    for (int i = 0; i < 2; ++i) port.Reply(tooLong);
    prompt.answers = {false};
    const bool ok = c.exchange();
    EXPECT_EQ(Sends(), c.sends);
    if (c.asked) {
      EXPECT_FALSE(ok);
      ASSERT_EQ(prompt.shown.size(), 1u);
      EXPECT_EQ(prompt.shown[0].caption, "Ошибка данных при приеме");
      EXPECT_EQ(prompt.shown[0].text, c.asked);
    } else {
      EXPECT_TRUE(ok);
      EXPECT_EQ(reply[0], 0);
      EXPECT_TRUE(prompt.shown.empty());
      prompt.answers.clear();
    }
  }
}

TEST_F(LinkFixture, UartCounterStaysAtItsLimit) {
  link.activeRepeat = 2;
  const uint8_t value[2] = {0x80, 0x25};
  Bytes bad = WithChecksum({127, 5, 0x3E, 20, 0});
  bad.back() ^= 1;
  for (int i = 0; i < 5; ++i) port.Reply(bad);
  prompt.answers = {true, true, false};
  EXPECT_FALSE(link.in_out_uart(127, 61, 10, reply, 2, value, 20));
  EXPECT_EQ(port.sent[0], WithChecksum({127, 7, 0, 61, 20, 0x80, 0x25}));
  EXPECT_EQ(Sends(), 4);  // two attempts, then one send after each Yes
  ASSERT_EQ(prompt.shown.size(), 3u);
  EXPECT_EQ(prompt.shown[0].text, "Контрольная сумма не совпадает. Продолжать?");

  // Wrong length has its own text; No after "no reply" discards only the transmit buffer.
  port.sent.clear();
  port.reads.clear();
  port.log.clear();
  prompt.Clear();
  port.Reply({127, 9, 1});
  port.Reply({127, 9, 1});
  port.Silence(2);
  prompt.answers = {true, false};
  EXPECT_FALSE(link.in_out_uart(127, 61, 10, reply, 2, value, 20));
  ASSERT_EQ(prompt.shown.size(), 2u);
  EXPECT_EQ(prompt.shown[0].text, "Длина пакета не совпадает. Продолжать?");
  EXPECT_EQ(prompt.shown[1].text, "Прибор не отвечает. Продолжать?");
  EXPECT_EQ(port.log.back(), "purge-tx");
}

// Against the simulator over a real pseudo-terminal with the POSIX port.
struct PtyLink : ::testing::Test {
  std::unique_ptr<SerialPort> port = MakePosixSerialPort();
  ScriptedPrompt prompt;
  SystemSettings settings;
  Link link{*port, prompt, settings};
  uint8_t reply[300] = {};
};

TEST_F(PtyLink, IdentifiesReadsAndWritesBytes) {
  test::SimHarness sim({sim::MakeDevice(20, 4, 100, 0)});
  ASSERT_FALSE(sim.port().empty());
  ASSERT_TRUE(link.OpenPort(sim.port(), 9600));
  link.activeRepeat = 2;
  ASSERT_TRUE(link.in_out_paket(20, 13, 255, 255, reply));
  EXPECT_EQ(reply[0], 20);
  EXPECT_EQ(reply[3], 4);
  EXPECT_EQ(reply[4], 100);
  ASSERT_TRUE(link.in_out_paket(20, 9, 3, 0x5A, reply));
  ASSERT_TRUE(link.in_out_paket(20, 5, 3, 0, reply));
  EXPECT_EQ(reply[4], 0x5A);
  // Nobody at address 21: the empty identify reply, no question.
  ASSERT_TRUE(link.in_out_paket(21, 13, 255, 255, reply));
  EXPECT_EQ(reply[0], 0);
  EXPECT_TRUE(prompt.shown.empty());
  link.ClosePort();
}

TEST_F(PtyLink, AReplyEndsWhenItsLengthByteSaysSoNotAtTheTimeOut) {
  test::SimHarness sim({sim::MakeDevice(20, 4, 100, 0)});
  settings.TimeOutRead = 2000;
  ASSERT_TRUE(link.OpenPort(sim.port(), 9600));
  link.activeRepeat = 1;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(link.in_out_paket(20, 5, 1, 0, reply));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // Waiting for the 2 s read time-out even once would be far beyond this.
  EXPECT_LT(elapsed, std::chrono::milliseconds(1500));
  link.ClosePort();
}

TEST_F(PtyLink, InjectedFaultsAreRetriedThenAsked) {
  sim::Fault garbage;
  garbage.kind = sim::FaultKind::Length;
  garbage.address = 20;
  garbage.first = 1;
  sim::Fault silent;
  silent.kind = sim::FaultKind::Silent;
  silent.address = 30;
  test::SimHarness sim({sim::MakeDevice(20, 4, 100, 0), sim::MakeDevice(30, 4, 100, 0)}, {garbage, silent});
  settings.TimeOutRead = 50;
  ASSERT_TRUE(link.OpenPort(sim.port(), 19200));
  link.activeRepeat = 2;
  ASSERT_TRUE(link.in_out_paket(20, 5, 1, 0, reply));  // the wrong length once, then good
  EXPECT_TRUE(prompt.shown.empty());
  prompt.answers = {false};
  EXPECT_FALSE(link.in_out_paket(30, 5, 1, 0, reply));
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, "Прибор не отвечает. Продолжать?");
  link.ClosePort();
}

TEST_F(PtyLink, APortThatIsGoneEndsEveryExchangeAtOnceWithOneMessage) {
  // The simulator as a program, killed by its pid: the other end of the pty goes, as a pulled
  // USB adapter does.
  test::SimProcess sim({"--device", "20:4:100"});
  ASSERT_TRUE(sim.running());
  ASSERT_TRUE(link.OpenPort(sim.link(), 9600));
  link.activeRepeat = 2;
  ASSERT_TRUE(link.in_out_paket(20, 13, 255, 255, reply));
  EXPECT_FALSE(link.PortLost());
  sim.Terminate(SIGKILL);
  const uint8_t data[2] = {1, 2};
  const auto start = std::chrono::steady_clock::now();
  // Not the empty identify reply of a silent address: nothing can be known about the bus.
  EXPECT_FALSE(link.in_out_paket(20, 13, 255, 255, reply));
  EXPECT_FALSE(link.in_out_paket(20, 5, 1, 0, reply));
  EXPECT_FALSE(link.in_out_data(20, 67, 20, reply, 1, data, 0, 0));
  EXPECT_FALSE(link.in_out_time(20, 0x290B, 255, reply, 2, data));
  EXPECT_FALSE(link.in_out_uart(20, 61, 8, reply, 2, data, 20));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_TRUE(link.PortLost());
  // Told once, nothing asked (a scripted prompt fails the test on a question it was not given).
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_FALSE(prompt.shown[0].question);
  EXPECT_EQ(prompt.shown[0].caption, "Ошибка связи");
  EXPECT_EQ(prompt.shown[0].text, "Связь с портом потеряна: порт отключён или пропал.\n" + sim.link());
  link.ClosePort();
  EXPECT_FALSE(port->IsOpen());
}

TEST(PosixSerialPort, RefusesWhatIsNotATerminal) {
  auto port = MakePosixSerialPort();
  EXPECT_EQ(port->Open("/nonexistent/ttyS9", 9600), SerialPort::OpenResult::CannotOpen);
  EXPECT_EQ(port->Open("/dev/null", 9600), SerialPort::OpenResult::CannotReadLineSettings);
  EXPECT_FALSE(port->IsOpen());
}

// A device that exists but that the user may not open is told apart from one that is absent,
// so that the message can name the group. Root opens anything, so as root the check runs in a
// child that has given its rights up.
TEST(PosixSerialPort, TellsADeniedPortFromAnAbsentOne) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("vestrel-denied-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::permissions(dir, std::filesystem::perms::all);
  const std::string denied = (dir / "ttyUSB9").string();
  std::ofstream(denied).put('x');
  std::filesystem::permissions(denied, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  auto check = [&] {
    auto port = MakePosixSerialPort();
    return port->Open(denied, 9600) == SerialPort::OpenResult::PermissionDenied &&
           port->Open((dir / "ttyUSB8").string(), 9600) == SerialPort::OpenResult::CannotOpen;
  };
  bool ok = false;
  if (::geteuid() != 0) {
    std::filesystem::permissions(denied, std::filesystem::perms::none);
    ok = check();
  } else {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(::setgid(65534) == 0 && ::setuid(65534) == 0 && check() ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  std::filesystem::remove_all(dir);
  EXPECT_TRUE(ok);
}

}  // namespace
}  // namespace vestrel
