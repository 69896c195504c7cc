// Starting the device simulator for end-to-end tests: in-process on a thread (SimHarness),
// or as the vestrel-sim program (SimProcess); plus raw frame exchanges over a port and
// running the command-line programs.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <functional>
#include <vector>

#include "bus_model.h"
#include "simulator.h"

namespace vestrel::test {

// A simulator on its own pty, served by a thread for the life of the object.
class SimHarness {
 public:
  explicit SimHarness(const std::vector<sim::Device>& devices, const std::vector<sim::Fault>& faults = {},
                      sim::RunOptions options = {});
  ~SimHarness();
  // The path to open, empty when the pty could not be made.
  const std::string& port() const { return sim_->SlavePath(); }
  sim::Simulator& sim() { return *sim_; }
  std::vector<std::string> Trace() const { return sim_->Trace(); }
  // Trace lines that start with `prefix` ("rx 05", "tx" ...).
  std::vector<std::string> TraceLines(const std::string& prefix) const;

 private:
  std::unique_ptr<sim::Simulator> sim_;
};

// The vestrel-sim program on a pty whose link lives in a fresh temporary folder.
class SimProcess {
 public:
  // `args` follow "--pty LINK"; waits until the link exists.
  explicit SimProcess(const std::vector<std::string>& args);
  ~SimProcess();  // SIGTERM and wait
  bool running() const { return pid_ > 0 && ready_; }
  const std::string& link() const { return link_; }
  // Sends a signal and waits for the exit; returns the exit status (or 128 + signal).
  int Terminate(int signal);
  // Waits up to `ms` for the program to end by itself; -1 if it is still running.
  int WaitExit(int ms);

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
  std::string dir_, link_;
};

std::string BinaryPath(const std::string& name);  // a program of the build

// Writes `request` to a freshly opened raw port and reads until `expect` bytes came or
// `timeoutMs` passed; closes the port.
std::vector<uint8_t> RawExchange(const std::string& port, const std::vector<uint8_t>& request, std::size_t expect,
                                 int timeoutMs = 500);
// A request frame: address, length, payload, checksum.
inline std::vector<uint8_t> Frame(uint8_t address, const std::vector<uint8_t>& payload) {
  return sim::MakeFrame(address, payload);
}

struct ProgramResult {
  int exitCode = -1;
  std::string out, err;
};
// Runs a program with stdin from /dev/null (or from `input` when given) and collects output.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string* input = nullptr,
                         const std::string& workDir = {});
// As RunProgram; `meanwhile` is called with the program's process id once it runs (to send it
// signals), and the program is waited for after it returned.
ProgramResult RunProgramMeanwhile(const std::vector<std::string>& argv, const std::string& workDir,
                                  const std::function<void(pid_t)>& meanwhile);

}  // namespace vestrel::test
