// The serial port on Linux: termios for the line settings, poll for the time-outs.
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "link/serial_port.h"

namespace vestrel {

PortTimeouts LinkTimeouts(int32_t baud, int32_t timeOutRead, int32_t timeOutWrite) {
  // The time of five 11-bit characters in ms, rounded down. A baud rate of 0 or less cannot
  // come from a working line; it gives 0 rather than a division by zero.
  const uint32_t m = baud > 0 ? (8u + 3u) * 5000u / static_cast<uint32_t>(baud) : 0u;
  const int32_t ms = static_cast<int32_t>(m);
  PortTimeouts t;
  t.readInterval = 5 * m;
  t.readPerByte = m;
  t.readConstant = static_cast<uint32_t>(std::max(timeOutRead, ms));
  t.writePerByte = m;
  t.writeConstant = static_cast<uint32_t>(std::max(timeOutWrite, ms));
  return t;
}

std::string PortDevicePath(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  if (name.size() > 3 && (name.compare(0, 3, "COM") == 0 || name.compare(0, 3, "com") == 0) &&
      std::all_of(name.begin() + 3, name.end(), [](unsigned char c) { return std::isdigit(c) != 0; }) &&
      name.size() <= 8) {
    const long n = std::stol(name.substr(3));
    if (n >= 1) return "/dev/ttyS" + std::to_string(n - 1);
  }
  return "/dev/" + name;
}

uint32_t ReadIntervalFloor(std::optional<uint32_t> latencyTimerMs) {
  const uint32_t latency = latencyTimerMs.value_or(0);
  return std::max(kReadIntervalFloorMs, 2 * latency);
}

uint32_t EffectiveReadInterval(uint32_t interval, uint32_t floorMs) {
  return interval == 0 ? 0 : std::max(interval, floorMs);
}

std::optional<uint32_t> PortLatencyTimerMs(const std::string& devicePath, const std::string& root) {
  // A name under /dev/serial/by-id is a link to the device; the system knows it by its own name.
  std::string path = devicePath;
  char resolved[PATH_MAX];
  if (::realpath((root + devicePath).c_str(), resolved) != nullptr) path = resolved;
  const std::string name = path.substr(path.find_last_of('/') + 1);
  if (name.empty()) return std::nullopt;
  std::ifstream in(root + "/sys/class/tty/" + name + "/device/latency_timer");
  long ms = -1;
  if (!(in >> ms) || ms < 0 || ms > 1000) return std::nullopt;
  return static_cast<uint32_t>(ms);
}

namespace {

using Clock = std::chrono::steady_clock;

speed_t SpeedConstant(int32_t baud) {
  switch (baud) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return 0;
  }
}

// Waits for `events` on fd for at most `timeout` (microsecond precision). Returns the poll
// result: 1 ready, 0 timed out, -1 failure.
int WaitFor(int fd, short events, Clock::duration timeout, short* revents) {
  if (timeout < Clock::duration::zero()) timeout = Clock::duration::zero();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(timeout).count();
  timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  pollfd p{fd, events, 0};
  for (;;) {
    const int r = ppoll(&p, 1, &ts, nullptr);
    if (r < 0 && errno == EINTR) continue;
    if (revents) *revents = p.revents;
    return r;
  }
}

class PosixSerialPort : public SerialPort {
 public:
  ~PosixSerialPort() override { Close(); }

  OpenResult Open(const std::string& name, int32_t baud) override {
    Close();
    lost_ = false;
    const std::string path = PortDevicePath(name);
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return errno == EACCES || errno == EPERM ? OpenResult::PermissionDenied : OpenResult::CannotOpen;
    termios tio{};
    if (tcgetattr(fd_, &tio) != 0) {
      Close();
      return OpenResult::CannotReadLineSettings;
    }
    // 8 data bits, no parity, one stop bit, binary: no line editing, no translation, no
    // flow control. Whether the driver takes the settings is not checked.
    cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(PARENB | CSTOPB | CSIZE | CRTSCTS);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (const speed_t s = SpeedConstant(baud); s != 0) cfsetspeed(&tio, s);
    tcsetattr(fd_, TCSANOW, &tio);
    AskLowLatency();
    intervalFloor_ = ReadIntervalFloor(PortLatencyTimerMs(path));
    // A character's time on the wire, for the quiet check after a whole frame.
    charTime_ = std::chrono::microseconds(baud > 0 ? 11'000'000 / baud : 0);
    return OpenResult::Ok;
  }

  bool SetTimeouts(const PortTimeouts& t) override {
    if (fd_ < 0) return false;
    timeouts_ = t;
    timeouts_.readInterval = EffectiveReadInterval(t.readInterval, intervalFloor_);
    return true;
  }

  int Write(const uint8_t* data, int count) override {
    if (fd_ < 0 || count < 0) return -1;
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(timeouts_.writeConstant + timeouts_.writePerByte * count);
    int done = 0;
    while (done < count) {
      const ssize_t w = ::write(fd_, data + done, static_cast<size_t>(count - done));
      if (w > 0) {
        done += static_cast<int>(w);
        continue;
      }
      if (w < 0 && errno != EAGAIN && errno != EINTR) {
        NoteLoss(errno);
        return done > 0 ? done : -1;
      }
      short rev = 0;
      if (WaitFor(fd_, POLLOUT, deadline - Clock::now(), &rev) <= 0 || (rev & (POLLERR | POLLNVAL))) {
        if (rev & (POLLHUP | POLLERR | POLLNVAL)) lost_ = true;
        break;
      }
    }
    return done;
  }

  // Returns when `count` bytes came, when the line stayed quiet for the interval after a
  // byte, when the total time passed, or when the bytes form a whole frame by their own
  // length byte and nothing followed within a short quiet check (so that an over-long reply
  // is still seen whole).
  int Read(uint8_t* buffer, int count) override {
    if (fd_ < 0 || count < 0) return -1;
    const auto start = Clock::now();
    const auto deadline =
        start + std::chrono::milliseconds(timeouts_.readConstant + timeouts_.readPerByte * static_cast<uint32_t>(count));
    const auto interval = std::chrono::milliseconds(timeouts_.readInterval);
    const Clock::duration quiet = charTime_ + charTime_ / 2 + std::chrono::microseconds(100);
    int got = 0;
    while (got < count) {
      Clock::duration wait = deadline - Clock::now();
      bool quietCheck = false;
      if (got > 0) {
        if (timeouts_.readInterval > 0) wait = std::min(wait, Clock::duration(interval));
        if (got >= 2 && got >= buffer[1] + 1) {
          quietCheck = true;
          wait = std::min(wait, quiet);
        }
      }
      if (wait <= Clock::duration::zero()) break;
      short rev = 0;
      const int r = WaitFor(fd_, POLLIN, wait, &rev);
      if (r < 0) return got > 0 ? got : -1;
      if (r == 0) break;  // the interval, the quiet check or the total time ran out
      const ssize_t n = ::read(fd_, buffer + got, static_cast<size_t>(count - got));
      if (n > 0) {
        got += static_cast<int>(n);
        lastByte_ = Clock::now();
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      // End of file or an error (the other side of a pseudo-terminal went away).
      if (rev & (POLLHUP | POLLERR | POLLNVAL)) lost_ = true;
      if (n < 0) NoteLoss(errno);
      if (got > 0) break;
      if (quietCheck) break;
      return -1;
    }
    return got;
  }

  void TakeWaiting(std::vector<uint8_t>& out) override {
    if (fd_ < 0) return;
    uint8_t chunk[256];
    for (;;) {
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n > 0) {
        out.insert(out.end(), chunk, chunk + n);
        lastByte_ = Clock::now();
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) NoteLoss(errno);
      return;
    }
  }

  void AwaitQuiet(std::vector<uint8_t>& out) override {
    if (fd_ < 0) return;
    const auto quiet = std::chrono::milliseconds(std::max(timeouts_.readInterval, intervalFloor_));
    // A whole interval from now, also when the read itself ended on the interval: the rest of a
    // reply that the host handed over late would otherwise start the next reply.
    lastByte_ = std::max(lastByte_, Clock::now());
    const auto giveUp = Clock::now() + std::chrono::milliseconds(1500);
    for (;;) {
      TakeWaiting(out);
      const auto now = Clock::now();
      const Clock::duration wait = std::min(lastByte_ + quiet, giveUp) - now;
      if (wait <= Clock::duration::zero() || lost_) return;
      short rev = 0;
      const int r = WaitFor(fd_, POLLIN, wait, &rev);
      if (r <= 0) return;
      if (rev & (POLLHUP | POLLERR | POLLNVAL)) {
        lost_ = true;
        TakeWaiting(out);
        return;
      }
    }
  }

  void PurgeReceive() override {
    if (fd_ >= 0) tcflush(fd_, TCIFLUSH);
  }
  void PurgeTransmit() override {
    if (fd_ >= 0) tcflush(fd_, TCOFLUSH);
  }
  void Close() override {
    if (fd_ < 0) return;
    tcflush(fd_, TCIOFLUSH);
    if (serialChanged_) ioctl(fd_, TIOCSSERIAL, &serialBefore_);
    serialChanged_ = false;
    ::close(fd_);
    fd_ = -1;
  }
  bool IsOpen() const override { return fd_ >= 0; }
  // Also asks the device now: a hang-up that came after the last read or write (the other end
  // went in the middle of a reply) is seen before anyone is asked to go on.
  bool Lost() const override {
    if (!lost_ && fd_ >= 0) {
      short rev = 0;
      if (WaitFor(fd_, POLLIN, Clock::duration::zero(), &rev) > 0 && (rev & (POLLHUP | POLLERR | POLLNVAL)))
        lost_ = true;
    }
    return lost_;
  }

 private:
  // Asks the driver to hand received bytes over at once (a USB adapter then shortens its
  // latency timer). Best effort: a driver that refuses, or a pseudo-terminal, changes nothing.
  // The flags are given back when the port closes.
  void AskLowLatency() {
    serial_struct ss{};
    if (ioctl(fd_, TIOCGSERIAL, &ss) != 0) return;
    if (ss.flags & ASYNC_LOW_LATENCY) return;
    serialBefore_ = ss;
    ss.flags |= ASYNC_LOW_LATENCY;
    serialChanged_ = ioctl(fd_, TIOCSSERIAL, &ss) == 0;
  }

  // The errors by which a terminal says that its device has gone away.
  void NoteLoss(int error) {
    if (error == EIO || error == ENXIO || error == ENODEV) lost_ = true;
  }

  int fd_ = -1;
  mutable bool lost_ = false;
  PortTimeouts timeouts_;
  uint32_t intervalFloor_ = kReadIntervalFloorMs;
  serial_struct serialBefore_{};
  bool serialChanged_ = false;
  Clock::duration charTime_{};
  Clock::time_point lastByte_{};  // when the last byte was received
};

}  // namespace

std::unique_ptr<SerialPort> MakePosixSerialPort() { return std::make_unique<PosixSerialPort>(); }

}  // namespace vestrel
