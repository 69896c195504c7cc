// Full reads and full writes of every device type against the paced simulator, through the
// same read and write commands the program runs. Each reports the time of one transfer, its
// wire time (bytes on the line x 10 bits / baud, counted by the simulator) and their ratio;
// the aim is a ratio of at most 1.25. Writes of the four-line module and the block panels end
// with the waits the devices need to store their memory (5 s and 3 s); `ratio_no_wait` leaves
// that wait out.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/prompt.h"
#include "app/settings.h"
#include "bus/bus.h"
#include "bus/read_write.h"
#include "bus/search.h"
#include "simulator.h"

namespace {

using namespace vestrel;

// A write is confirmed; any other question (a line fault after every attempt) ends the
// transfer and the benchmark reports it.
class YesToWrite : public Prompt {
 public:
  void Message(const std::string&, const std::string& text, PromptIcon) override { last = text; }
  bool Question(const std::string&, const std::string& text, PromptIcon) override {
    if (text == "Записать изменения в прибор?") return true;
    last = text;
    return false;
  }
  std::string last;
};

struct Kind {
  const char* name;
  uint8_t address, type, version, variant;
  int settleMs;  // the device's own wait at the end of a write
};

const Kind kKinds[] = {
    {"CentralUnit", 127, 0, 200, 0, 0},
    {"TwentyLoop100", 1, 1, 100, 0, 0},
    {"TwentyLoop101", 2, 1, 101, 0, 0},
    {"Panel100x3", 3, 2, 103, 0, 0},
    {"Panel104", 4, 2, 104, 3, 3000},
    {"Relay100", 5, 3, 100, 0, 0},
    {"Relay101", 6, 3, 101, 0, 0},
    {"FourLine", 7, 4, 100, 0, 5000},
    {"SecondGenerationPanel", 8, 5, 200, 5, 3000},
    {"VentilationCabinet", 20, 20, 100, 0, 0},
    {"PumpCabinet", 21, 21, 100, 0, 0},
    {"ValveCabinet", 22, 22, 100, 0, 0},
};

struct PacedBus {
  // `usbBurstMs` > 0: the replies come through an imitated USB adapter with that latency timer.
  PacedBus(const Kind& k, int baud, int usbBurstMs = 0) {
    sim::BusModel model;
    model.Add(sim::MakeDevice(k.address, k.type, k.version, k.variant));
    sim::RunOptions options;
    options.baud = baud;
    options.pace = true;
    options.usbBurstMs = usbBurstMs;
    simulator = std::make_unique<sim::Simulator>(std::move(model), options);
    std::string error;
    if (!simulator->OpenPty({}, error)) return;
    simulator->Start();
    settings.PortName = simulator->SlavePath();
    settings.BaudRate = baud;
    // The program's default of two attempts: a reply whose bytes the loaded machine delays
    // past the interval time-out is asked for again, as on a real line.
    settings.RepetRead = 2;
    // The record as the search makes it from the identify reply.
    const uint8_t reply[8] = {k.address, 6, k.variant, k.type, k.version, 0, 0, 0};
    ok = AcceptIdentifyReply(reply, bus.Module(k.address));
  }
  ~PacedBus() {
    if (simulator) simulator->Stop();
  }
  uint64_t LineBytes() const { return simulator->bytesReceived() + simulator->bytesSent(); }

  std::unique_ptr<sim::Simulator> simulator;
  std::unique_ptr<SerialPort> port = MakePosixSerialPort();
  YesToWrite prompt;
  CountingProgress progress;
  SystemSettings settings;
  Bus bus{*port, prompt, progress, settings};
  bool ok = false;
};

void Transfer(benchmark::State& state, const Kind& k, int baud, bool write, int usbBurstMs = 0) {
  PacedBus line(k, baud, usbBurstMs);
  if (!line.ok) {
    state.SkipWithError("no simulator line");
    return;
  }
  if (write && !RunRead(line.bus, k.address)) {
    state.SkipWithError("the read before the write failed");
    return;
  }
  double seconds = 0, wire = 0, frames = 0, repeated = 0;
  for (auto _ : state) {
    const uint64_t bytesBefore = line.LineBytes();
    line.simulator->ClearTrace();
    const auto start = std::chrono::steady_clock::now();
    bool ok = false;
    if (write) {
      line.bus.fullWrite[k.address] = true;
      ok = WriteCommand(line.bus, k.address).Ok();
    } else {
      ok = RunRead(line.bus, k.address).Ok();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!ok) {
      state.SkipWithError(("transfer failed: " + line.prompt.last).c_str());
      return;
    }
    state.SetIterationTime(elapsed.count());
    seconds += elapsed.count();
    wire += static_cast<double>(line.LineBytes() - bytesBefore) * 10.0 / baud;
    // Every request of a transfer asks for another piece of memory: one seen before was asked
    // again because its reply was judged broken.
    std::set<std::string> seen;
    for (const std::string& l : line.simulator->Trace()) {
      if (l.rfind("rx", 0) != 0) continue;
      ++frames;
      if (!seen.insert(l).second) ++repeated;
    }
  }
  const double n = static_cast<double>(state.iterations());
  const double settle = write ? k.settleMs / 1000.0 : 0.0;
  state.counters["s_per_transfer"] = seconds / n;
  state.counters["wire_s"] = wire / n;
  state.counters["ratio"] = seconds / wire;
  state.counters["requests"] = frames / n;
  state.counters["repeated"] = repeated / n;
  if (settle > 0) state.counters["ratio_no_wait"] = (seconds - n * settle) / wire;
}

// Transfers long enough at a slow line are left to the faster ones: a full central unit at
// 1200 baud would take twelve minutes each way.
bool QuickEnough(const Kind& k, int baud) {
  if (baud >= 9600) return true;
  const std::string name = k.name;
  return name == "Relay100" || name == "Relay101" || name == "ValveCabinet" || name == "Panel104";
}

const int kBauds[] = {1200, 9600, 19200, 57600, 115200};

bool RegisterAll() {
  for (const int baud : kBauds) {
    for (const Kind& k : kKinds) {
      if (!QuickEnough(k, baud)) continue;
      if (k.type == 0 && baud != 9600 && baud != 115200) continue;
      for (const bool write : {false, true}) {
        const std::string name = std::string(write ? "Write/" : "Read/") + k.name + "/" + std::to_string(baud);
        benchmark::RegisterBenchmark(name.c_str(), [&k, baud, write](benchmark::State& s) { Transfer(s, k, baud, write); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
      }
    }
  }
  // The central unit's read directly and through USB adapters handing over their bytes every
  // millisecond (low-latency mode) or every 16 ms (the drivers' default latency timer).
  for (const int baud : {9600, 38400, 115200}) {
    for (const int burst : {0, 1, 16}) {
      const Kind& k = kKinds[0];
      const std::string name = "ReadUsb/" + std::string(k.name) + "/" + std::to_string(baud) + "/burst" +
                               std::to_string(burst) + "ms";
      benchmark::RegisterBenchmark(name.c_str(),
                                   [&k, baud, burst](benchmark::State& s) { Transfer(s, k, baud, false, burst); })
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kSecond);
    }
  }
  return true;
}

const bool kRegistered = RegisterAll();

}  // namespace
