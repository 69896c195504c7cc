// The emulated bus: the devices by address, the faults to inject, and the answer to one
// request frame. No I/O here; the port side lives in simulator.h.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "device_model.h"

namespace vestrel::sim {

// Refuse: the answer keeps its shape but its acknowledgement byte (byte 2: 0x44, 0x42, 0x3E)
// becomes '?', and the device does not carry the request out (a refused write stores nothing). MemoryChecksum: the central unit's stored image checksum is wrong from the
// first request on (its memory changes, as a unit's would; a later write mends it).
// StoreWrong: a write is acknowledged as usual but one byte is stored wrong (its lowest bit
// flipped): the memory cell `at` every time a write covers it, or without `at` the first byte
// of the first matching write.
// Short: the answer stops after half its bytes (the adapter or the line lost the rest). Long: the
// answer is followed by seven bytes of noise, as a line that picked up interference after it.
enum class FaultKind { Silent, Checksum, Length, Garbage, Short, Long, Refuse, MemoryChecksum, StoreWrong };

// A fault on the replies of one address (or of every address). It applies to the matching
// frames (good checksum, to the address, of the command when one is given): to every one, to
// every N-th, to the first N, or to the first only.
struct Fault {
  FaultKind kind = FaultKind::Silent;
  int address = -1;  // -1: every address
  int command = -1;  // -1: every command; kClockCommand: clock frames
  int every = 1;     // applies to matching frame number k when k % every == phase
  int phase = 0;     // 0 .. every-1
  int first = 0;     // > 0: applies to the first `first` matching frames only
  int seen = 0;      // matching frames so far
  int argLow = -1;   // >= 0: only requests whose byte 4 (first argument) is in argLow..argHigh
  int argHigh = -1;
  long at = -1;      // StoreWrong: the memory cell stored wrong; -1: the first one written
  static constexpr int kClockCommand = 256;
};

// "KIND:ADDR[:OPTION]..." with KIND silent|checksum|length|garbage|short|long|..., ADDR 1..127
// or "all", OPTION every=N | phase=K | once | first=N | cmd=C (C a command code or "clock").
bool ParseFault(const std::string& text, Fault& fault, std::string& error);
extern const char* const kFaultHelp;

struct Answer {
  std::vector<uint8_t> bytes;  // empty: no answer
  std::string note;            // why there is no answer, or which fault changed it
  bool refused = false;        // a refuse fault hit it: the request was not carried out
};

// Bytes the frame at the start of `buffer` has in all: byte 1 (its length L) plus 1.
// 0 when byte 1 has not arrived yet, -1 when byte 1 cannot start a frame.
int WholeFrameLength(const std::vector<uint8_t>& buffer);

class BusModel {
 public:
  // False when the address is taken.
  bool Add(const Device& d);
  Device* Find(uint8_t address);
  const std::map<uint8_t, Device>& devices() const { return devices_; }
  void AddFault(const Fault& f) { faults_.push_back(f); }
  void ClearFaults() { faults_.clear(); }

  // The answer to one whole request frame (as many bytes as its length byte says plus 1).
  Answer Handle(const std::vector<uint8_t>& frame);

 private:
  Answer Serve(const std::vector<uint8_t>& frame, int& command);
  void ApplyFaults(const std::vector<uint8_t>& frame, int command, Answer& a);
  void CorruptMemories(uint8_t address);
  uint8_t Noise();
  void StoreWrong(const std::vector<uint8_t>& frame);

  std::map<uint8_t, Device> devices_;
  std::vector<Fault> faults_;
  uint32_t noise_ = 0x2545F491u;
};

// Builds a frame: address, length, payload, checksum.
std::vector<uint8_t> MakeFrame(uint8_t address, const std::vector<uint8_t>& payload);

}  // namespace vestrel::sim
