/*
 * Serves the bus model on a pseudo-terminal or a serial line. After OpenPty or OpenPort, Run polls
 * the port and a stop pipe, cuts the incoming bytes into frames by their length byte, and asks the
 * BusModel for each answer under the mutex. Send then writes the answer at the times
 * ReleaseSchedule gives. The mutex guards the bus, the trace and the handover log, which other
 * threads reach through WithBus, Trace and Handovers. RequestStop only writes one byte to the
 * pipe, so a signal handler may call it. ParseCommandLine turns the arguments into the devices,
 * faults and run options.
 */
#include "simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "app/command_line.h"
#include "demo_building.h"

namespace vestrel::sim {

namespace {

// A rate missing from the table maps to B9600.
speed_t SpeedOf(int baud) {
  static const std::map<int, speed_t> kSpeeds = {
      {300, B300},     {600, B600},     {1200, B1200},   {2400, B2400},     {4800, B4800},
      {9600, B9600},   {19200, B19200}, {38400, B38400}, {57600, B57600},   {115200, B115200},
      {230400, B230400}};
  auto it = kSpeeds.find(baud);
  return it == kSpeeds.end() ? B9600 : it->second;
}

// Raw mode: no echo, no line editing, eight-bit bytes. A read returns as soon as one byte is there
// (VMIN 1, VTIME 0). CLOCAL makes the line ignore the modem control lines.
bool MakeRaw(int fd, int baud) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, SpeedOf(baud));
  cfsetospeed(&t, SpeedOf(baud));
  return tcsetattr(fd, TCSANOW, &t) == 0;
}

// Upper-case hex with single spaces between bytes: {0x7F, 0x03} gives "7F 03".
std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string s;
  for (uint8_t b : bytes) {
    if (!s.empty()) s += ' ';
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

// Must run right after the failing call, before anything else can change errno.
std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

// If the pipe cannot be made, both ends are -1 and RequestStop does nothing. A baud of zero or
// less becomes 9600 because ByteTime divides by it. A trace file that does not open leaves
// traceFile_ null, and the trace is then kept in memory only.
Simulator::Simulator(BusModel bus, RunOptions options) : bus_(std::move(bus)), options_(std::move(options)) {
  if (pipe2(stopPipe_, O_CLOEXEC | O_NONBLOCK) != 0) stopPipe_[0] = stopPipe_[1] = -1;
  if (options_.baud <= 0) options_.baud = 9600;
  if (!options_.traceFile.empty()) traceFile_ = std::fopen(options_.traceFile.c_str(), "w");
}

// Stop joins a thread that Start launched before any descriptor is closed. The link is removed
// only while it still points at this pty.
Simulator::~Simulator() {
  Stop();
  if (ownSlave_ >= 0) close(ownSlave_);
  if (fd_ >= 0) close(fd_);
  if (!link_.empty()) {
    char target[PATH_MAX];
    // readlink writes no terminator, so the string is built from the returned length.
    const ssize_t n = readlink(link_.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == slavePath_) unlink(link_.c_str());
  }
  for (int fd : stopPipe_)
    if (fd >= 0) close(fd);
  if (traceFile_) std::fclose(traceFile_);
}

bool Simulator::OpenPty(const std::string& link, std::string& error) {
  // O_NOCTTY keeps the master from becoming the process's controlling terminal.
  fd_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0 || grantpt(fd_) != 0 || unlockpt(fd_) != 0) {
    error = Errno("cannot create a pseudo-terminal");
    return false;
  }
  char name[256];
  if (ptsname_r(fd_, name, sizeof name) != 0) {
    error = Errno("ptsname");
    return false;
  }
  slavePath_ = name;
  isPty_ = true;
  // With a non-blocking master, a read in Run returns EAGAIN instead of waiting.
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  // Holding a slave descriptor keeps the pty up while clients open and close it.
  ownSlave_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // The raw settings go through the slave, so they are what clients of the pty get.
  if (ownSlave_ < 0 || !MakeRaw(ownSlave_, options_.baud)) {
    error = Errno("cannot set up " + slavePath_);
    return false;
  }
  // An existing symlink at LINK is replaced; any other kind of file there is refused and left
  // untouched.
  if (!link.empty()) {
    struct stat st{};
    if (lstat(link.c_str(), &st) == 0) {
      if (!S_ISLNK(st.st_mode)) {
        error = link + " exists and is not a symlink";
        return false;
      }
      unlink(link.c_str());
    }
    if (symlink(slavePath_.c_str(), link.c_str()) != 0) {
      error = Errno("cannot create the link " + link);
      return false;
    }
    link_ = link;
  }
  return true;
}

// O_NONBLOCK keeps open from waiting for carrier detect; Run waits with poll instead.
bool Simulator::OpenPort(const std::string& tty, std::string& error) {
  fd_ = open(tty.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    error = Errno("cannot open " + tty);
    return false;
  }
  if (!MakeRaw(fd_, options_.baud)) {
    error = Errno("cannot configure " + tty);
    return false;
  }
  slavePath_ = tty;
  isPty_ = false;
  return true;
}

// At 9600 baud: 10,000,000,000 / 9600 = 1,041,666 ns, about 1.04 ms per byte.
Clock::duration Simulator::ByteTime() const {
  // Ten bits per byte: start, eight data bits, stop.
  return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(10'000'000'000LL / options_.baud));
}

// At 200,000 lines, the oldest 100,000 are dropped, so memory stays bounded. The file gets every
// line and is flushed after each one, so it can be followed while the simulator runs.
void Simulator::AddTrace(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (trace_.size() >= 200000) trace_.erase(trace_.begin(), trace_.begin() + 100000);
  trace_.push_back(line);
  if (traceFile_) {
    std::fprintf(traceFile_, "%s\n", line.c_str());
    std::fflush(traceFile_);
  }
}

// Returns a copy, so the caller can read it while Run keeps adding lines.
std::vector<std::string> Simulator::Trace() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return trace_;
}

void Simulator::ClearTrace() {
  std::lock_guard<std::mutex> lock(mutex_);
  trace_.clear();
}

std::vector<Handover> Simulator::Handovers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return handovers_;
}

// f runs under the same mutex that HandleFrame holds around BusModel::Handle. Since std::mutex is
// not recursive, f must not call Trace, Handovers or AddTrace.
void Simulator::WithBus(const std::function<void(BusModel&)>& f) {
  std::lock_guard<std::mutex> lock(mutex_);
  f(bus_);
}

// Stop, or the destructor through it, joins this thread.
void Simulator::Start() { thread_ = std::thread([this] { Run(); }); }

// One byte wakes Run's poll. The pipe is non-blocking, so a full pipe only drops this byte, and
// the bytes already in it still wake Run.
void Simulator::RequestStop() {
  if (stopPipe_[1] >= 0) {
    const char c = 1;
    [[maybe_unused]] ssize_t r = write(stopPipe_[1], &c, 1);
  }
}

// Does nothing when Start launched no thread; a Run called on the caller's own thread is ended
// with RequestStop.
void Simulator::Stop() {
  if (!thread_.joinable()) return;
  RequestStop();
  thread_.join();
}

// Each Release says which bytes may be written by its time: everything before index upTo. With
// pace off, every byte is due at start.
std::vector<Release> ReleaseSchedule(std::size_t count, Clock::time_point start, Clock::duration byteTime, bool pace,
                                     int burstMs) {
  // When byte i is due at the far end of the line: after its ten bits crossed it, or at once.
  auto due = [&](std::size_t i) { return pace ? start + byteTime * static_cast<long>(i + 1) : start; };
  std::vector<Release> out;
  if (burstMs <= 0) {
    // A device does not stall inside a frame, but this process may not be woken in time: a
    // stall between two bytes would open a gap the line never has. So a paced reply is handed
    // over whole when its last byte has crossed the line; a late wake-up delays the whole
    // reply, never a part of it.
    if (count > 0) out.push_back({due(count - 1), count});
    return out;
  }
  // A USB adapter holds what the line brought and hands it over when its latency timer,
  // started by the first byte held, runs out, or as soon as a USB packet is full.
  const auto latency = std::chrono::milliseconds(burstMs);
  // Example, with pace on at 9600 baud, a 16 ms burst and 5 bytes (fewer than a packet): byte 0 is
  // due at 1.04 ms, so the timer ends at 17.04 ms. Byte 4 is due at 5.2 ms, before the timer ends.
  // The single release is therefore {start + 17.04 ms, 5}.
  std::size_t held = 0;
  Clock::time_point timerEnd{};
  for (std::size_t i = 0; i < count; ++i) {
    const Clock::time_point at = due(i);
    // A byte due after the timer has run out starts a new burst, and the bytes held until then go
    // at the timer's end.
    if (held > 0 && at > timerEnd) {
      out.push_back({timerEnd, i});
      held = 0;
    }
    if (held == 0) timerEnd = at + latency;
    // A full packet leaves with the byte that filled it, without waiting for the timer.
    if (++held == kUsbPacketBytes) {
      out.push_back({at, i + 1});
      held = 0;
    }
  }
  if (held > 0) out.push_back({timerEnd, count});
  return out;
}

// Returns false on a write error, or when the port stays unwritable for a second; the unwritten
// rest is given up. sent_ counts only the bytes that were written.
bool Simulator::WriteAll(const uint8_t* data, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = write(fd_, data + done, count - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      sent_ += static_cast<uint64_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    pollfd p{fd_, POLLOUT, 0};
    if (poll(&p, 1, 1000) <= 0) return false;  // nobody reads: the rest is lost, as on a wire
  }
  return true;
}

// Sleeps on Run's thread, so no new bytes are read while a reply is paced out. Requests that
// arrive meanwhile wait in the descriptor.
void Simulator::Send(const std::vector<uint8_t>& bytes, Clock::time_point notBefore, bool altered) {
  const Clock::time_point start = std::max(Clock::now(), notBefore);
  const std::vector<Release> releases =
      ReleaseSchedule(bytes.size(), start, ByteTime(), options_.pace, options_.usbBurstMs);
  std::size_t done = 0;
  for (std::size_t k = 0; k < releases.size(); ++k) {
    std::this_thread::sleep_until(releases[k].at);
    // When this process woke late, everything that is already due leaves at once.
    const Clock::time_point now = Clock::now();
    while (k + 1 < releases.size() && releases[k + 1].at <= now) ++k;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (handovers_.size() >= 200000) handovers_.erase(handovers_.begin(), handovers_.begin() + 100000);
      // Records when the handover happened, how many of the reply's bytes are out by then, the
      // reply's size, and whether a fault altered it. The log is trimmed the same way as the
      // trace.
      handovers_.push_back({now, releases[k].upTo, bytes.size(), altered});
    }
    // A failed write abandons the rest of the reply, and it leaves no further handover records.
    if (!WriteAll(bytes.data() + done, releases[k].upTo - done)) return;
    done = releases[k].upTo;
  }
}

// Handle runs under the mutex, so a WithBus caller on another thread never sees the bus in the
// middle of a request. With no answer, only the rx line and its note are traced.
void Simulator::HandleFrame(const std::vector<uint8_t>& frame, Clock::time_point firstByte) {
  Answer a;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    a = bus_.Handle(frame);
  }
  AddTrace("rx " + Hex(frame) + (a.bytes.empty() && !a.note.empty() ? "  # " + a.note : ""));
  if (a.bytes.empty()) return;
  // A reply does not start before the request would have crossed the wire.
  const Clock::time_point notBefore =
      options_.pace ? firstByte + ByteTime() * static_cast<long>(frame.size()) : Clock::now();
  // Traced before it leaves, so that whoever has the reply also finds it in the trace.
  AddTrace("tx " + Hex(a.bytes) + (a.note.empty() ? "" : "  # " + a.note));
  // A reply counts as altered whenever the answer carries a note.
  Send(a.bytes, notBefore, !a.note.empty());
}

// Frames are cut by their length byte. A partial frame is dropped once no byte has come for `gap`:
// five byte times, but at least 50 ms.
void Simulator::Run() {
  if (fd_ < 0) return;
  std::vector<uint8_t> buffer;
  Clock::time_point firstByte{}, lastByte{};
  const auto gap = std::max<Clock::duration>(std::chrono::milliseconds(50), ByteTime() * 5);
  for (;;) {
    int timeout = -1;
    if (!buffer.empty()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(lastByte + gap - Clock::now());
      // poll gets the rest of the gap plus one millisecond, so it does not wake before the gap
      // ends. While nothing is buffered, -1 blocks until bytes or a stop byte arrive.
      timeout = static_cast<int>(std::max<long>(0, left.count() + 1));
    }
    pollfd p[2] = {{fd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    const int r = poll(p, 2, timeout);
    if (r < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // A stop byte ends the run, even with a partial frame still buffered.
    if (p[1].revents) return;
    if (r == 0) {
      if (!buffer.empty() && Clock::now() - lastByte >= gap) {
        AddTrace("rx " + Hex(buffer) + "  # incomplete frame, dropped");
        buffer.clear();
      }
      continue;
    }
    if (p[0].revents & POLLIN) {
      uint8_t chunk[512];
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n > 0) {
        const auto now = Clock::now();
        if (buffer.empty()) firstByte = now;
        lastByte = now;
        received_ += static_cast<uint64_t>(n);
        buffer.insert(buffer.end(), chunk, chunk + n);
        // With our own slave descriptor closed, the master reports a hangup once the client
        // closes, and the hangup check below then ends the run.
        if (options_.exitOnHangup && ownSlave_ >= 0) {
          // A client is there: from now on its last close ends the run.
          close(ownSlave_);
          ownSlave_ = -1;
        }
        for (;;) {
          const int whole = WholeFrameLength(buffer);
          // Drops only the first byte and tries again from the next one, so the stream can find a
          // frame start again at any byte.
          if (whole < 0) {
            AddTrace("rx " + Hex({buffer[0]}) + "  # not a frame start, dropped");
            buffer.erase(buffer.begin());
            firstByte = now;
            continue;
          }
          // 0 means the length byte is not there yet; in both cases Run waits for more bytes.
          if (whole == 0 || static_cast<int>(buffer.size()) < whole) break;
          std::vector<uint8_t> frame(buffer.begin(), buffer.begin() + whole);
          buffer.erase(buffer.begin(), buffer.begin() + whole);
          // Several frames from one read are handled in turn. The next frame's start time is taken
          // after this reply, because its real arrival time was not recorded.
          HandleFrame(frame, firstByte);
          firstByte = Clock::now();
        }
        continue;
      }
      // EAGAIN and EINTR are retried; any other read result goes on to the hangup check.
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      // EIO on a pty master: no slave is open.
    }
    // POLLIN is part of the test because a pty master with no slave open can report readable and
    // then fail the read. On a serial port, or with --exit-on-hangup, this ends the run; otherwise
    // a short sleep keeps poll from spinning.
    if (p[0].revents & (POLLHUP | POLLERR | POLLIN)) {
      if (!isPty_ || options_.exitOnHangup) return;
      // Nobody has the slave open; wait for the next client.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
}

// main prints kFaultHelp right after this text, so the text ends with the "Faults:" heading.
const char* const kUsage =
    "usage: vestrel-sim (--port TTY | --pty LINK) [--device ADDR:TYPE:VERSION[:VARIANT]]...\n"
    "                   [--image ADDR=FILE.dmp]... [--demo] [--baud B] [--pace] [--fault FAULT]...\n"
    "                   [--usb-burst MS] [--trace FILE] [--exit-on-hangup]\n"
    "\n"
    "Emulates devices of the bus on a serial line.\n"
    "  --port TTY        serve an existing terminal device\n"
    "  --pty LINK        create a pseudo-terminal and make LINK a symlink to it (removed on exit)\n"
    "  --device ADDR:TYPE:VERSION[:VARIANT]\n"
    "                    a device at bus address ADDR (1..127) of type code TYPE and firmware\n"
    "                    VERSION (100 = 1.00); VARIANT is identify reply byte 2 (panel count)\n"
    "  --image ADDR=FILE.dmp\n"
    "                    a device whose memory comes from a device file (its type and version\n"
    "                    from the file); with --device at the same address they must agree\n"
    "  --demo            a central unit at 127 and one device of every type and version\n"
    "  --baud B          line speed (default 9600)\n"
    "  --pace            answer no earlier than the request would have taken on the wire, and\n"
    "                    hand each reply over when its last byte would have crossed the line\n"
    "  --usb-burst MS    imitate a USB serial adapter: the bytes sent are held and handed over\n"
    "                    MS milliseconds after the first one held, or at once when 62 are held\n"
    "  --trace FILE      one line per frame: rx (received) or tx (sent) and the bytes in hex\n"
    "  --exit-on-hangup  with --pty: stop when the last client closes the port (by default the\n"
    "                    simulator serves clients that open and close the port again and again)\n"
    "Faults:\n";

// The central unit is first in the table, so front() is the device whose memory becomes the demo
// building.
std::vector<Device> DemoDevices() {
  struct D { uint8_t address, type, version, variant; };
  static constexpr D kDemo[] = {
      {127, 0, 200, 0}, {1, 1, 100, 0}, {2, 1, 101, 0}, {3, 2, 102, 0}, {4, 2, 104, 2}, {5, 3, 100, 0},
      {6, 3, 101, 0},   {7, 4, 100, 0}, {8, 5, 200, 2}, {20, 20, 100, 0}, {21, 21, 100, 0}, {22, 22, 100, 0},
  };
  std::vector<Device> out;
  for (const D& d : kDemo) out.push_back(MakeDevice(d.address, d.type, d.version, d.variant));
  out.front().memory = DemoBuildingImage();  // the central unit holds a building, not its defaults
  return out;
}

// Callbacks only collect values while reading; the port choice, the devices and the images are
// checked afterwards. out is written only on success. A Stopped outcome returns with the error the
// callback set.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  CommandLine cl;
  std::vector<Device> explicitDevices;
  std::vector<std::pair<uint8_t, std::string>> images;
  OptionReader reader(OptionReader::Others::Refuse);
  // An option whose value is taken as it is.
  auto text = [&](const char* names, std::string& into) {
    reader.Valued(names, [&](const std::string& a, const std::optional<std::string>& v) {
      if (!v) {
        error = a + " needs a value";
        return false;
      }
      into = *v;
      return true;
    });
  };
  // An option whose value is checked; `take` gives false with `error` set when it is not sound.
  auto checked = [&](const char* names, std::function<bool(const std::string&)> take) {
    // take is captured by value because the callback outlives this call of `checked`.
    reader.Valued(names, [&, take](const std::string& a, const std::optional<std::string>& v) {
      if (!v) {
        error = a + " needs a value";
        return false;
      }
      return take(*v);
    });
  };
  // A number within its range; the line speed and the burst latency say what they need, whether
  // the value is missing or wrong.
  auto number = [&](const char* names, long lo, long hi, const char* need, int& into) {
    // lo, hi and need are captured by value because the callback outlives `number`. into refers to
    // a member of cl, which lives until the reading is done.
    reader.Valued(names, [&, lo, hi, need](const std::string&, const std::optional<std::string>& v) {
      long n = 0;
      if (!v || !ParseDecimal(*v, lo, hi, n)) {
        error = need;
        return false;
      }
      into = static_cast<int>(n);
      return true;
    });
  };
  auto flag = [&](const char* names, bool& into) {
    reader.Flag(names, [&into](const std::string&) { return into = true; });
  };
  flag("-h,--help", cl.help);
  text("--port", cl.port);
  text("--pty", cl.pty);
  checked("--device", [&](const std::string& v) {
    std::vector<long> f;
    std::string::size_type start = 0;
    for (;;) {
      const auto pos = v.find(':', start);
      long x = 0;
      // A bad or empty field becomes -1, so the number of fields stays right: "5:x:100" gives {5,
      // -1, 100} and is refused below.
      if (!ParseDecimal(v.substr(start, pos - start), 0, 255, x)) f.push_back(-1);
      else f.push_back(x);
      if (pos == std::string::npos) break;
      start = pos + 1;
    }
    // ParseDecimal already limits every field to 0..255; only the address is narrowed further, to
    // 1..127.
    if (f.size() < 3 || f.size() > 4 || f[0] < 1 || f[0] > 127 || f[1] < 0 || f[2] < 0 ||
        (f.size() == 4 && f[3] < 0)) {
      error = "bad device '" + v + "' (ADDR:TYPE:VERSION[:VARIANT], ADDR 1..127, others 0..255)";
      return false;
    }
    for (const Device& d : explicitDevices)
      if (d.address == f[0]) {
        error = "two devices at address " + std::to_string(f[0]);
        return false;
      }
    explicitDevices.push_back(MakeDevice(static_cast<uint8_t>(f[0]), static_cast<uint8_t>(f[1]),
                                         static_cast<uint8_t>(f[2]), f.size() == 4 ? static_cast<uint8_t>(f[3]) : 0));
    return true;
  });
  checked("--image", [&](const std::string& v) {
    const auto eq = v.find('=');
    long n = 0;
    // "7=" and "=a.dmp" are both refused: the address must be 1..127 and the path must not be
    // empty.
    if (eq == std::string::npos || !ParseDecimal(v.substr(0, eq), 1, 127, n) || eq + 1 == v.size()) {
      error = "bad image '" + v + "' (ADDR=FILE.dmp)";
      return false;
    }
    images.emplace_back(static_cast<uint8_t>(n), v.substr(eq + 1));
    return true;
  });
  flag("--demo", cl.demo);
  number("--baud", 50, 4000000, "--baud needs a line speed", cl.run.baud);
  flag("--pace", cl.run.pace);
  number("--usb-burst", 1, 1000, "--usb-burst needs a latency in ms (1..1000)", cl.run.usbBurstMs);
  checked("--fault", [&](const std::string& v) {
    Fault f;
    if (!ParseFault(v, f, error)) return false;
    cl.faults.push_back(f);
    return true;
  });
  text("--trace", cl.run.traceFile);
  flag("--exit-on-hangup", cl.run.exitOnHangup);
  const OptionReader::Outcome read = reader.Read(args);
  if (read.kind == OptionReader::Outcome::Stopped) return false;
  if (read.kind == OptionReader::Outcome::Stray) {
    error = "unknown argument '" + read.stray + "'";
    return false;
  }
  // --help skips every other check, so it works with any other valid options.
  if (cl.help) {
    out = cl;
    return true;
  }
  // Refuses both a missing port and a port given both ways.
  if (cl.port.empty() == cl.pty.empty()) {
    error = "give exactly one of --port and --pty";
    return false;
  }
  // The demo bus first; a --device at one of its addresses takes that address over.
  if (cl.demo) cl.devices = DemoDevices();
  // An explicit device replaces a demo device at the same address.
  for (const Device& d : explicitDevices) {
    std::erase_if(cl.devices, [&](const Device& x) { return x.address == d.address; });
    cl.devices.push_back(d);
  }
  // Files are loaded in the order given. With a --device at the same address, the type and version
  // must match, and the given variant replaces the file's. The file's device then takes the
  // address over, so of two --image options for one address the later wins.
  for (const auto& [address, path] : images) {
    Device fromFile;
    if (!LoadDeviceFile(path, address, fromFile, error)) return false;
    auto it = std::find_if(explicitDevices.begin(), explicitDevices.end(),
                           [&](const Device& d) { return d.address == address; });
    if (it != explicitDevices.end()) {
      if (it->type != fromFile.type || it->version != fromFile.version) {
        error = path + " holds type " + std::to_string(fromFile.type) + " version " +
                std::to_string(fromFile.version) + ", not the device given at address " + std::to_string(address);
        return false;
      }
      fromFile.variant = it->variant;
    }
    std::erase_if(cl.devices, [&](const Device& x) { return x.address == address; });
    cl.devices.push_back(fromFile);
  }
  out = std::move(cl);
  return true;
}

}  // namespace vestrel::sim
