// The port state of the main window and the four exchanges with the devices on the bus.
// Every exchange blocks its caller, retries and asks the person through the Prompt, and
// returns false only when the person gave up.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "app/outcome.h"
#include "app/prompt.h"
#include "app/settings.h"
#include "link/commands.h"
#include "link/serial_port.h"

namespace vestrel {

// How a reply was judged: whole by its own length byte and with the right checksum, or what
// was wrong with it.
enum class ReplyVerdict { Good, Nothing, WrongLength, BadChecksum };

// What became of a frame: a request sent for the first time or again, a reply judged, the
// silence where a reply was awaited, or bytes received out of step and thrown away (the rest
// of a broken reply, bytes that waited before a request).
enum class FrameVerdict : uint8_t { Sent, Repeated, Good, NoReply, WrongLength, BadChecksum, Discarded };

// One frame as it crossed the link (`count` 0 for a reply that never came).
struct FrameEvent {
  bool sent = false;
  const uint8_t* bytes = nullptr;
  int count = 0;
  FrameVerdict verdict = FrameVerdict::Sent;
};

// Sees every frame of the link as it goes (the bus monitor, the trace of the command-line
// tool). Called on the thread of the exchange; with no observer the link pays one test a frame.
class LinkObserver {
 public:
  virtual ~LinkObserver() = default;
  virtual void Frame(const FrameEvent& event) = 0;
};

// How an exchange repeats a request whose reply failed; the four exchanges differ only in this.
// The attempts of a series are `Link::activeRepeat`; after the last one the person is asked.
struct RetryPolicy {
  // Where the buffers are purged (what waits shown as discarded first) after a failed reply:
  // never, only before a repeat within the series, or after every failure, the last one too
  // (before its question).
  enum class FailurePurge : uint8_t { Never, BeforeRepeat, Always };
  // Which Yes to the question starts a new series of attempts. After any other Yes the count
  // stays at its limit: one more send, then the question again.
  enum class Restart : uint8_t { EveryYes, AfterSilence, Never };
  // What is purged after the question: both buffers, or one side only (the transmit buffer
  // when the person gave up after silence, the receive buffer otherwise; nothing shown).
  enum class AnswerPurge : uint8_t { Both, OneSide };

  FailurePurge failurePurge = FailurePurge::Never;
  Restart restart = Restart::EveryYes;
  AnswerPurge answerPurge = AnswerPurge::Both;
  // A reply of the wrong length is asked about at once, not repeated.
  bool askWrongLengthAtOnce = false;
  // Silence or a bad checksum after the last attempt means nobody is at the address: the
  // exchange succeeds with reply[0] = 0 and asks nothing.
  bool silenceMeansNobody = false;
  // The icon of the question about silence, and the text of the one about a wrong length.
  PromptIcon noReplyIcon = PromptIcon::None;
  const char* wrongLengthText = nullptr;
};

class Link {
 public:
  Link(SerialPort& port, Prompt& prompt, const SystemSettings& settings);

  // Opens and configures the port. On failure the result (PortError) carries the port message
  // for its caller to show; the port's timeouts refused, it carries none.
  Result OpenPort(const std::string& portName, int32_t baudRate);
  // Why the last OpenPort failed (the text of its message, translated), empty after one that
  // succeeded.
  const std::string& OpenError() const { return openError_; }
  void ForgetOpenError() { openError_.clear(); }
  // Purges and closes the port; safe when it is already closed.
  void ClosePort();
  bool IsOpen() const { return port_.IsOpen(); }
  // The port reported that it is gone (a pulled adapter): the exchange that met it ended at once
  // with a message naming the port, asking nothing.
  bool PortLost() const { return port_.Lost(); }

  // How many times one request is sent before the person is asked; 0 behaves as 1.
  uint8_t activeRepeat = 0;
  // Frame scrambling: the flag exists, the program never turns it on.
  bool ScrambleFrames = false;
  // While it points to a raised flag, every exchange ends at its next send with false, sending
  // nothing and asking nothing: how a transfer that the person stopped comes to its end.
  const std::atomic<bool>* cancel = nullptr;
  bool Cancelled() const { return cancel && cancel->load(); }
  // May be set or cleared from another thread while an exchange runs (a monitor window opened
  // during a read); the observer must outlive every exchange that may still see it.
  std::atomic<LinkObserver*> observer{nullptr};

  // The 7-byte exchange. `reply` holds at least 8 bytes, or is null when no reply is wanted.
  bool in_out_paket(uint8_t address, uint8_t command, uint8_t a1, uint8_t a2, uint8_t* reply);
  // Block frames: n data bytes after a word argument (memory offset) and a byte argument.
  bool in_out_data(uint8_t address, uint8_t command, int toRead, uint8_t* reply, int n,
                   const uint8_t* data, uint8_t byteArg, uint16_t wordArg);
  // Clock frames: a 16-bit code word and n data bytes, no key byte.
  bool in_out_time(uint8_t address, uint16_t codeWord, int toRead, uint8_t* reply, int n,
                   const uint8_t* data);
  // Serial-interface frames of the central unit: a command, one argument and n data bytes.
  bool in_out_uart(uint8_t address, uint8_t command, int toRead, uint8_t* reply, int n,
                   const uint8_t* data, uint8_t argument);

  // After a reply judged broken (by the exchange, or by its caller: a reply to another command,
  // a mark that does not fit): waits until the line has been quiet for the read interval and
  // throws away what came meanwhile, so that the next reply is read in step.
  void Resynchronise();

  SerialPort& port() { return port_; }
  Prompt& prompt() { return prompt_; }

 private:
  int RepeatLimit() const;
  void Purge();  // the receive buffer, then the transmit buffer
  // Shows the bytes received out of step to the observer as discarded ones.
  void ReportDiscarded(const std::vector<uint8_t>& bytes);
  // Before a request: bytes that wait now came out of step (the tail of an over-long reply);
  // they are thrown away, after the line has gone quiet.
  void DropStale();
  bool Send(const uint8_t* frame, int count);
  // Reads a reply of up to `count` bytes and judges it; the observer sees it with its verdict.
  ReplyVerdict Hear(uint8_t* reply, int count);
  // Sends the request, asking after every failed send whether to go on; false when the
  // person gave up (the buffers are purged after each question).
  bool SendUntilGone(const std::vector<uint8_t>& request);
  // The question after the last attempt at a reply that failed; its answer.
  bool AskAboutReply(ReplyVerdict verdict, const RetryPolicy& policy);
  // The one repeat loop of every exchange: sends `request` and reads a reply of up to `toRead`
  // bytes into `reply` (none wanted when it is null), repeating and asking as `policy` says.
  bool Exchange(const std::vector<uint8_t>& request, uint8_t* reply, int toRead,
                const RetryPolicy& policy);
  // True when the port is gone; tells the person once per opening of the port.
  bool ReportIfLost();

  SerialPort& port_;
  Prompt& prompt_;
  const SystemSettings& settings_;
  std::string portName_;
  std::string openError_;
  bool lossReported_ = false;
  bool firstSend_ = true;  // the next send is the first of its exchange
};

}  // namespace vestrel
