// The core against the simulator over a real pseudo-terminal: a simulated bus on its own
// thread, the POSIX serial port, a Bus with a scripted prompt and recorded tree events, and
// the frames the simulator saw, parsed back from its trace.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/prompt.h"
#include "app/settings.h"
#include "bus/bus.h"
#include "link/serial_port.h"
#include "support/files_fixture.h"
#include "support/sim_harness.h"

namespace vestrel::test {

// Tree events as the GUI would carry them out, recorded.
class TreeEvents : public RecordingEvents {
 public:
  struct Move {
    uint8_t from, to;
    std::string caption;
  };
  void DeviceFound(const ModuleEntry& e) override {
    RecordingEvents::DeviceFound(e);
    foundEntries.push_back(e);
    if (onFound) onFound(e);
  }
  void DeviceMoved(uint8_t from, uint8_t to, const std::string& caption) override {
    moves.push_back({from, to, caption});
  }
  void EnableWrite() override { ++writeEnabled; }

  std::vector<ModuleEntry> foundEntries;
  std::vector<Move> moves;
  int writeEnabled = 0;
  std::function<void(const ModuleEntry&)> onFound;
};

// One request frame the simulator received, as the trace shows it.
struct Request {
  std::vector<uint8_t> bytes;
  std::string note;  // why it went unanswered, when it did

  uint8_t address() const { return bytes.size() > 0 ? bytes[0] : 0; }
  bool IsClock() const { return bytes.size() > 3 && bytes[2] == 0x0B && bytes[3] == 0x29; }
  int command() const { return bytes.size() > 3 ? bytes[3] : -1; }
  // Byte frames: the two arguments. Block frames: the word argument (memory offset).
  uint8_t arg1() const { return bytes.size() > 4 ? bytes[4] : 0; }
  uint8_t arg2() const { return bytes.size() > 5 ? bytes[5] : 0; }
  uint16_t word() const { return static_cast<uint16_t>(arg1() | (arg2() << 8)); }
  // The data bytes of a block frame (between the byte argument and the checksum).
  std::vector<uint8_t> BlockData() const {
    if (bytes.size() < 9) return {};
    return {bytes.begin() + 7, bytes.end() - 1};
  }
};

class BusRig {
 public:
  explicit BusRig(const std::vector<sim::Device>& devices, const std::vector<sim::Fault>& faults = {},
                  sim::RunOptions options = {});

  SimHarness sim;
  std::unique_ptr<SerialPort> port;
  ScriptedPrompt prompt;
  CountingProgress progress;
  SystemSettings settings;
  TreeEvents events;
  Bus bus;

  // Enters the simulated device at `address` in the module table as the search would from its
  // identify reply (the device itself is not asked).
  ModuleEntry& Enter(uint8_t address);
  // The read thread's work (RunRead) for the device at `address`.
  bool Read(uint8_t address);
  // The write command, its question answered Yes.
  bool Write(uint8_t address);

  // A copy of the simulated device's memory (empty when no device is there).
  std::vector<uint8_t> Memory(uint8_t address);
  // Changes the simulated device while the simulator runs.
  void WithDevice(uint8_t address, const std::function<void(sim::Device&)>& f);

  // The requests received since the last ClearTrace, in order.
  std::vector<Request> Requests() const;
  void ClearTrace() { sim.sim().ClearTrace(); }
  // Texts of what the prompt showed, in order.
  std::vector<std::string> Shown() const { return prompt.Texts(); }
};

// A simulated device whose memory is `memory` from the factory one.
sim::Device DeviceWithMemory(uint8_t address, uint8_t type, uint8_t version, uint8_t variant,
                             const std::vector<uint8_t>& memory);

}  // namespace vestrel::test
