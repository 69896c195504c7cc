// The simulator's port side: a pseudo-terminal (or an existing tty) served by a BusModel,
// with pacing at a baud rate and a trace of the frames. Runs in the calling thread (Run) or
// on a thread of its own (Start/Stop), so tests can use it in-process.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bus_model.h"

namespace vestrel::sim {

struct RunOptions {
  int baud = 9600;
  bool pace = false;         // send at the baud rate and not before the request took its time
  int usbBurstMs = 0;        // > 0: hand the sent bytes over in bursts, as a USB adapter does
  std::string traceFile;     // empty: no trace file (the in-memory trace is kept anyway)
  bool exitOnHangup = false; // pty: stop when the last client closes the port after one opened it
};

using Clock = std::chrono::steady_clock;

// A USB serial adapter's packet holds 62 bytes of data.
constexpr std::size_t kUsbPacketBytes = 62;

// One hand-over of a reply to the port: at `at`, the bytes up to `upTo` (exclusive).
struct Release {
  Clock::time_point at;
  std::size_t upTo = 0;
};
// When the bytes of a reply of `count` bytes starting at `start` are handed over: all at once,
// at the start or (paced) when the last byte has crossed the line; through an imitated USB
// adapter, in the bursts that its latency timer (`burstMs`) or a full packet releases as the
// bytes come in.
std::vector<Release> ReleaseSchedule(std::size_t count, Clock::time_point start, Clock::duration byteTime, bool pace,
                                     int burstMs);

// One hand-over of a reply's bytes to the port as it happened: the time taken just before the
// bytes were written (the far end cannot have them earlier), how many of the reply's bytes had
// then been handed over, of how many, and whether the trace notes the reply (a fault changed
// it, a request was refused).
struct Handover {
  Clock::time_point at;
  std::size_t upTo = 0;
  std::size_t size = 0;
  bool altered = false;
};

class Simulator {
 public:
  Simulator(BusModel bus, RunOptions options);
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Creates a pseudo-terminal in raw mode; `link`, when given, becomes a symlink to its slave
  // (an existing symlink there is replaced) and is removed again by the destructor.
  bool OpenPty(const std::string& link, std::string& error);
  // Serves an existing terminal device (8N1, raw, at the baud rate of the options).
  bool OpenPort(const std::string& tty, std::string& error);
  // The path clients open: the pty slave or the tty.
  const std::string& SlavePath() const { return slavePath_; }

  // Serves until Stop/RequestStop, a hangup that ends the run, or a port error.
  void Run();
  void Start();  // Run on a thread
  void Stop();   // ends Run and joins the thread
  // Async-signal-safe request to end Run.
  void RequestStop();

  // Frames seen so far, one line each: "rx"/"tx", the bytes in hex, and "# note" when the
  // request went unanswered or a fault changed the answer.
  std::vector<std::string> Trace() const;
  void ClearTrace();
  // Work on the bus (devices, faults) while the simulator runs.
  void WithBus(const std::function<void(BusModel&)>& f);

  // Bytes the simulator received and sent.
  uint64_t bytesReceived() const { return received_; }
  uint64_t bytesSent() const { return sent_; }
  // The hand-overs of the replies so far, oldest first (the most recent ones of a long run).
  std::vector<Handover> Handovers() const;

 private:
  void HandleFrame(const std::vector<uint8_t>& frame, Clock::time_point firstByte);
  void Send(const std::vector<uint8_t>& bytes, Clock::time_point notBefore, bool altered);
  bool WriteAll(const uint8_t* data, std::size_t count);
  void AddTrace(const std::string& line);
  Clock::duration ByteTime() const;

  BusModel bus_;
  RunOptions options_;
  int fd_ = -1;          // pty master or the tty
  int ownSlave_ = -1;    // a slave descriptor we hold so clients can come and go
  bool isPty_ = false;
  std::string slavePath_, link_;
  int stopPipe_[2] = {-1, -1};
  std::thread thread_;
  mutable std::mutex mutex_;  // bus_ and trace_
  std::vector<std::string> trace_;
  std::vector<Handover> handovers_;
  FILE* traceFile_ = nullptr;
  std::atomic<uint64_t> received_{0}, sent_{0};
};

// The command line of vestrel-sim, parsed.
struct CommandLine {
  std::string port, pty;
  std::vector<Device> devices;
  std::vector<Fault> faults;
  RunOptions run;
  bool demo = false;
  bool help = false;
};
extern const char* const kUsage;
// False with a message on a malformed command line. Devices of --demo, --device and --image
// are all in `devices`.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);
// The devices of --demo: a central unit at 127 and one device of every type and version.
std::vector<Device> DemoDevices();

}  // namespace vestrel::sim
