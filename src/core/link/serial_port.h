// The serial port as the exchanges need it: open by name at 8N1, read and write with the
// time-outs of the link, purge each direction, close.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vestrel {

struct PortTimeouts {
  uint32_t readInterval = 0;    // ms of quiet after a received byte that ends a read; 0 = unused
  uint32_t readPerByte = 0;     // ms per requested byte
  uint32_t readConstant = 0;    // ms added once per read
  uint32_t writePerByte = 0;    // ms per byte sent
  uint32_t writeConstant = 0;   // ms added once per write
};

// The time-outs the link sets for a baud rate: m = 11 * 5000 / baud (unsigned), interval 5m,
// per byte m, constants max(setting, m) compared as signed numbers.
PortTimeouts LinkTimeouts(int32_t baud, int32_t timeOutRead, int32_t timeOutWrite);

// USB serial adapters hand received bytes to the PC in bursts: a latency timer (16 ms by
// default for the common chips on Linux) or a full USB packet releases them. The interval
// time-out of a read must never end it before the adapter can deliver its next burst, or a
// sound reply that arrives in two bursts is cut and judged wrong. So the interval has a floor
// on every port (a pseudo-terminal cannot tell whether an adapter stands behind it): twice the
// port's latency timer, and at least twice the common 16 ms, because the burst also waits for
// the next USB frame and for the host to wake the reader, which on a loaded machine takes
// several milliseconds more. Reads still end as soon as the frame is whole, so a sound exchange
// costs nothing more; only a broken reply takes a little longer to be judged.
constexpr uint32_t kReadIntervalFloorMs = 32;
uint32_t ReadIntervalFloor(std::optional<uint32_t> latencyTimerMs);
// The interval a read uses: the link's interval, raised to the floor; 0 (no interval) stays 0.
uint32_t EffectiveReadInterval(uint32_t interval, uint32_t floorMs);
// The latency timer (ms) the system reports for the serial device at `devicePath`
// (/sys/class/tty/<name>/device/latency_timer, as USB serial drivers publish it), looked up
// under `root` ("" for the real system); nothing when there is none.
std::optional<uint32_t> PortLatencyTimerMs(const std::string& devicePath, const std::string& root = {});

class SerialPort {
 public:
  // PermissionDenied: the device exists but the user may not open it (on Debian, serial ports
  // belong to the group dialout).
  enum class OpenResult { Ok, CannotOpen, PermissionDenied, CannotReadLineSettings };

  virtual ~SerialPort() = default;
  virtual OpenResult Open(const std::string& name, int32_t baud) = 0;
  virtual bool SetTimeouts(const PortTimeouts& t) = 0;
  // Bytes written, or -1 on failure.
  virtual int Write(const uint8_t* data, int count) = 0;
  // Reads up to `count` bytes: returns when `count` arrived, when the line stayed quiet for
  // the interval time-out after a byte, when the total time-out passed, or as soon as the
  // bytes read form a whole frame by their own length byte (byte 1 + 1 bytes) and a short
  // quiet check found nothing more. Returns the number read, or -1 on failure.
  virtual int Read(uint8_t* buffer, int count) = 0;
  // Hands over, without waiting, the bytes that wait in the receive buffer (appended to `out`).
  // Before a request nothing is awaited, so what waits then came out of step.
  virtual void TakeWaiting(std::vector<uint8_t>& out) { (void)out; }
  // After a reply judged broken: reads and hands over (appended to `out`) what arrives until
  // the line has been quiet for the read interval (at least its floor, also when the link
  // sets no interval), counted from the call or from a byte that comes later, so that the
  // rest of a broken reply is never taken for the start of the next one. A line that never goes quiet is given up
  // after about a second and a half.
  virtual void AwaitQuiet(std::vector<uint8_t>& out) { (void)out; }
  virtual void PurgeReceive() = 0;
  virtual void PurgeTransmit() = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // The device reported that it is gone (a hang-up, EIO, ENXIO: a pulled USB adapter, the other
  // end of a pseudo-terminal closed) since it was opened. Nothing more can pass over it.
  virtual bool Lost() const { return false; }
};

// A port that never opens: for work that touches no device (files, tests of the files).
class NoSerialPort : public SerialPort {
 public:
  OpenResult Open(const std::string&, int32_t) override { return OpenResult::CannotOpen; }
  bool SetTimeouts(const PortTimeouts&) override { return false; }
  int Write(const uint8_t*, int) override { return -1; }
  int Read(uint8_t*, int) override { return -1; }
  void PurgeReceive() override {}
  void PurgeTransmit() override {}
  void Close() override {}
  bool IsOpen() const override { return false; }
};

// "COMn" is /dev/ttyS{n-1}; a name starting with '/' is taken as it is; any other name is a
// device under /dev (ttyUSB0, ttyACM0, pts/3 ...).
std::string PortDevicePath(const std::string& name);

std::unique_ptr<SerialPort> MakePosixSerialPort();

}  // namespace vestrel
