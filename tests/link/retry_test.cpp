// How each exchange repeats a request: for scripted sequences of replies, the whole course of
// the exchange in one line — every send and read, every wait for quiet, every purge and every
// byte thrown away, every question with its answer — and how the exchange ended.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "link/checksum.h"
#include "link/commands.h"
#include "link/link.h"
#include "support/scripted_port.h"

namespace vestrel {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes WithChecksum(Bytes frame) {
  frame.push_back(FrameChecksum(frame.data(), frame.size()));
  return frame;
}

// The scripted port, with a line behind it: bytes that arrive after a read has ended wait
// there until the link takes them, waits for quiet or purges the receive buffer. Every step
// of the link, and every question and discarded frame, goes into one log.
class LinePort : public test::ScriptedPort {
 public:
  // One read and the bytes that arrive on the line after it.
  void Step(Bytes reply, Bytes late = {}) {
    if (reply.empty())
      Silence();
    else
      Reply(std::move(reply));
    tails_.push_back(std::move(late));
  }

  int Read(uint8_t* buffer, int count) override {
    const bool scripted = !reads.empty();
    const int n = ScriptedPort::Read(buffer, count);
    if (scripted) {
      line_.insert(line_.end(), tails_.front().begin(), tails_.front().end());
      tails_.pop_front();
    }
    ++readsDone_;
    if (readsDone_ == cancelAtRead && cancel) cancel->store(true);
    if (readsDone_ == lostAtRead) lost_ = true;
    return n;
  }
  void TakeWaiting(std::vector<uint8_t>& out) override {
    if (line_.empty()) return;
    log.push_back("take(" + std::to_string(line_.size()) + ")");
    out.insert(out.end(), line_.begin(), line_.end());
    line_.clear();
  }
  void AwaitQuiet(std::vector<uint8_t>& out) override {
    log.push_back(line_.empty() ? "quiet" : "quiet(" + std::to_string(line_.size()) + ")");
    out.insert(out.end(), line_.begin(), line_.end());
    line_.clear();
  }
  void PurgeReceive() override {
    line_.clear();
    ScriptedPort::PurgeReceive();
  }
  bool Lost() const override { return lost_; }

  int cancelAtRead = 0;  // the read (from 1) during which the person stops the transfer
  int lostAtRead = 0;    // the read during which the adapter is pulled
  std::atomic<bool>* cancel = nullptr;

 private:
  std::deque<Bytes> tails_;
  Bytes line_;
  int readsDone_ = 0;
  bool lost_ = false;
};

// Answers from a script and writes each question into the port's log: which question
// ("silence", "checksum", "noise" for the wrong length of the 7-byte and block frames, "length"
// for that of the serial-interface frames), "?" when it carries the question icon, the answer.
class LoggingPrompt : public Prompt {
 public:
  explicit LoggingPrompt(std::vector<std::string>& log) : log_(log) {}
  void Message(const std::string& caption, const std::string&, PromptIcon) override {
    log_.push_back("message:" + caption);
  }
  bool Question(const std::string&, const std::string& text, PromptIcon icon) override {
    std::string kind = text;
    if (text == "Прибор не отвечает. Продолжать?") kind = "silence";
    if (text == "Контрольная сумма не совпадает. Продолжать?") kind = "checksum";
    if (text == "В потоке обмена ПОМЕХИ! Продолжать?") kind = "noise";
    if (text == "Длина пакета не совпадает. Продолжать?") kind = "length";
    if (text == "Немогу послать команду. Продолжать?") kind = "send";
    const bool yes = !answers.empty() && answers.front() == 'y';
    if (!answers.empty()) answers.erase(0, 1);
    log_.push_back("ask:" + kind + (icon == PromptIcon::Question ? "?" : "") +
                   (yes ? "=yes" : "=no"));
    return yes;
  }
  std::string answers;  // 'y' and 'n' in order; a question beyond them is answered No

 private:
  std::vector<std::string>& log_;
};

class DiscardLog : public LinkObserver {
 public:
  explicit DiscardLog(std::vector<std::string>& log) : log_(log) {}
  void Frame(const FrameEvent& e) override {
    if (e.verdict == FrameVerdict::Discarded)
      log_.push_back("discarded(" + std::to_string(e.count) + ")");
  }

 private:
  std::vector<std::string>& log_;
};

enum class Exchange { Paket, Identify, Data, Time, Uart };

struct Row {
  const char* name;
  Exchange exchange;
  int repeat;           // attempts before a question
  const char* replies;  // one letter a read, see Script()
  const char* answers;
  int cancelAtRead;
  int lostAtRead;
  const char* course;  // the log, then "=> ok", "=> no" or "=> empty" (nobody at the address)
};

// G a good reply; N silence; C a bad checksum; L one byte too many; X three bytes of garbage
// with two more arriving after the read; Z silence, then the reply arrives late.
void Script(LinePort& port, const std::string& replies) {
  const Bytes good = WithChecksum({20, 6, 0, 5, 1, 0x2A});
  Bytes badSum = good;
  if (!badSum.empty()) badSum.back() ^= 1;  // (never empty: it carries its checksum)
  Bytes tooLong = good;
  tooLong.push_back(0);
  for (const char c : replies) {
    // clang-format off
    switch (c) {
      case 'G': port.Step(good); break;
      case 'N': port.Step({}); break;
      case 'C': port.Step(badSum); break;
      case 'L': port.Step(tooLong); break;
      case 'X': port.Step({0x55, 0xAA, 0x13}, {0x77, 0x01}); break;
      case 'Z': port.Step({}, good); break;
      default: ADD_FAILURE() << "unknown reply letter " << c;
    }
    // clang-format on
  }
}

// clang-format off
const Row kRows[] = {
    // The 7-byte frame: a failure before the limit purges, the last one asks (silence with the
    // question icon), Yes starts a new series; silence needs no wait for quiet.
    {"paket good at once", Exchange::Paket, 2, "G", "", 0, 0, "send read => ok"},
    {"paket bad then good", Exchange::Paket, 2, "CG", "", 0, 0,
     "send read quiet purge-rx purge-tx send read => ok"},
    {"paket silence, Yes, silence, No", Exchange::Paket, 3, "NNNNNN", "yn", 0, 0,
     "send read purge-rx purge-tx send read purge-rx purge-tx send read ask:silence?=yes purge-rx purge-tx "
     "send read purge-rx purge-tx send read purge-rx purge-tx send read ask:silence?=no purge-rx purge-tx => no"},
    {"paket garbage then good", Exchange::Paket, 2, "XG", "", 0, 0,
     "send read quiet(2) discarded(2) purge-rx purge-tx send read => ok"},
    {"paket late reply after silence", Exchange::Paket, 2, "ZG", "", 0, 0,
     "send read take(7) discarded(7) purge-rx purge-tx send read => ok"},
    {"paket wrong length at the limit", Exchange::Paket, 1, "LG", "y", 0, 0,
     "send read quiet ask:noise=yes purge-rx purge-tx send read => ok"},
    {"paket cancel mid-way", Exchange::Paket, 3, "CG", "", 1, 0, "send read quiet purge-rx purge-tx => no"},
    {"paket port lost", Exchange::Paket, 2, "NG", "", 0, 1, "send read message:Ошибка связи => no"},

    // Identify: silence or a bad checksum after the last attempt means nobody is there; a
    // reply of the wrong length is asked about.
    {"identify silence", Exchange::Identify, 2, "NN", "", 0, 0,
     "send read purge-rx purge-tx send read => empty"},
    {"identify bad checksum", Exchange::Identify, 1, "C", "", 0, 0, "send read quiet => empty"},
    {"identify wrong length", Exchange::Identify, 1, "LG", "y", 0, 0,
     "send read quiet ask:noise=yes purge-rx purge-tx send read => ok"},

    // Block frames: every failed reply purges, the last one also after the question.
    {"data good at once", Exchange::Data, 2, "G", "", 0, 0, "send read => ok"},
    {"data bad then good", Exchange::Data, 2, "CG", "", 0, 0,
     "send read quiet purge-rx purge-tx send read => ok"},
    {"data silence, Yes, silence, No", Exchange::Data, 2, "NNNN", "yn", 0, 0,
     "send read purge-rx purge-tx send read purge-rx purge-tx ask:silence=yes purge-rx purge-tx "
     "send read purge-rx purge-tx send read purge-rx purge-tx ask:silence=no purge-rx purge-tx => no"},
    {"data garbage then good", Exchange::Data, 2, "XG", "", 0, 0,
     "send read quiet(2) discarded(2) purge-rx purge-tx send read => ok"},
    {"data late reply after silence", Exchange::Data, 2, "ZG", "", 0, 0,
     "send read take(7) discarded(7) purge-rx purge-tx send read => ok"},
    {"data cancel mid-way", Exchange::Data, 2, "CC", "", 2, 0,
     "send read quiet purge-rx purge-tx send read quiet purge-rx purge-tx purge-rx purge-tx => no"},
    {"data port lost", Exchange::Data, 2, "CG", "", 0, 1, "send read message:Ошибка связи => no"},

    // Clock frames: no purge before a repeat; the wrong length is asked about at once; only Yes
    // to silence starts a new series, Yes to a bad checksum allows one more send.
    {"time good at once", Exchange::Time, 2, "G", "", 0, 0, "send read => ok"},
    {"time bad then good", Exchange::Time, 2, "CG", "", 0, 0, "send read quiet send read => ok"},
    {"time silence, Yes, silence, No", Exchange::Time, 2, "NNNN", "yn", 0, 0,
     "send read send read ask:silence=yes purge-rx purge-tx "
     "send read send read ask:silence=no purge-rx purge-tx => no"},
    {"time checksum, Yes, one more send", Exchange::Time, 2, "CCCG", "yy", 0, 0,
     "send read quiet send read quiet ask:checksum=yes purge-rx purge-tx send read quiet ask:checksum=yes "
     "purge-rx purge-tx send read => ok"},
    {"time wrong length asked at once", Exchange::Time, 3, "LG", "y", 0, 0,
     "send read quiet ask:noise=yes purge-rx purge-tx send read => ok"},
    {"time garbage asked at once", Exchange::Time, 3, "XG", "n", 0, 0,
     "send read quiet(2) discarded(2) ask:noise=no purge-rx purge-tx => no"},
    {"time late reply after silence", Exchange::Time, 2, "ZG", "", 0, 0,
     "send read take(7) quiet discarded(7) send read => ok"},
    {"time cancel mid-way", Exchange::Time, 3, "NG", "", 1, 0, "send read => no"},

    // Serial-interface frames: no purge before a repeat, the counter never starts again, after
    // a question only the receive buffer is purged, and No to silence purges only what waits
    // to be sent.
    {"uart good at once", Exchange::Uart, 2, "G", "", 0, 0, "send read => ok"},
    {"uart bad then good", Exchange::Uart, 2, "CG", "", 0, 0, "send read quiet send read => ok"},
    {"uart silence, Yes, silence, No", Exchange::Uart, 2, "NNNN", "yn", 0, 0,
     "send read send read ask:silence=yes purge-rx send read ask:silence=no purge-tx => no"},
    {"uart checksum, No", Exchange::Uart, 2, "CC", "n", 0, 0,
     "send read quiet send read quiet ask:checksum=no purge-rx => no"},
    {"uart wrong length, Yes", Exchange::Uart, 1, "LG", "y", 0, 0,
     "send read quiet ask:length=yes purge-rx send read => ok"},
    {"uart garbage then good", Exchange::Uart, 2, "XG", "", 0, 0,
     "send read quiet(2) discarded(2) send read => ok"},
    // What came late is purged here without being shown as discarded.
    {"uart late reply after silence, Yes", Exchange::Uart, 1, "ZG", "y", 0, 0,
     "send read ask:silence=yes purge-rx send read => ok"},
    {"uart cancel mid-way at the question", Exchange::Uart, 1, "NG", "", 1, 0, "send read purge-tx => no"},
    {"uart port lost", Exchange::Uart, 2, "XG", "", 0, 1, "send read message:Ошибка связи => no"},
};
// clang-format on

TEST(LinkRetries, EachExchangeFollowsItsCourse) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    LinePort port;
    LoggingPrompt prompt(port.log);
    SystemSettings settings;
    Link link(port, prompt, settings);
    DiscardLog discards(port.log);
    link.observer = &discards;
    std::atomic<bool> cancel{false};
    link.cancel = &cancel;
    port.cancel = &cancel;
    port.cancelAtRead = row.cancelAtRead;
    port.lostAtRead = row.lostAtRead;
    link.activeRepeat = static_cast<uint8_t>(row.repeat);
    Script(port, row.replies);
    prompt.answers = row.answers;

    uint8_t reply[300] = {0x5A};
    const uint8_t data[2] = {1, 2};
    bool ok = false;
    switch (row.exchange) {
      case Exchange::Paket:
        ok = link.in_out_paket(20, 5, 1, 0, reply);
        break;
      case Exchange::Identify:
        ok = link.in_out_paket(20, kCmdIdentify, 255, 255, reply);
        break;
      case Exchange::Data:
        ok = link.in_out_data(20, 67, 8, reply, 1, data, 0, 0);
        break;
      case Exchange::Time:
        ok = link.in_out_time(20, 0x290B, 8, reply, 2, data);
        break;
      case Exchange::Uart:
        ok = link.in_out_uart(20, 61, 8, reply, 2, data, 20);
        break;
    }
    std::string course;
    for (const std::string& step : port.log) course += step + " ";
    course += !ok ? "=> no" : reply[0] == 0 ? "=> empty" : "=> ok";
    EXPECT_EQ(course, row.course);
    EXPECT_EQ(prompt.answers, "") << "answers left unused";
    // A good reply is the one in the buffer: the last read of the script.
    if (ok && reply[0] != 0) {
      EXPECT_EQ(reply[1], 6);
    }
  }
}

}  // namespace
}  // namespace vestrel
