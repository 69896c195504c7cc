// What the bus monitor costs the link. `Exchange/<observer>` runs 64-byte block reads over a
// port that answers at once from memory, so that only the link's own work is timed: with no
// observer (the monitor closed), with the monitor's ring, and with the ring full (every frame
// drops the oldest). `MonitorRead/<observer>` reads the central unit from the paced simulator
// at 115200 baud, its 1028 exchanges with and without the monitor listening.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

#include "app/prompt.h"
#include "app/settings.h"
#include "bus/bus.h"
#include "bus/read_write.h"
#include "bus/search.h"
#include "link/checksum.h"
#include "link/commands.h"
#include "link/link.h"
#include "link/monitor.h"
#include "simulator.h"

namespace {

using namespace vestrel;

class NoQuestions : public Prompt {
 public:
  void Message(const std::string&, const std::string&, PromptIcon) override {}
  bool Question(const std::string&, const std::string&, PromptIcon) override { return false; }
};

// Answers every request with a good 64-byte block reply.
class AnsweringPort : public SerialPort {
 public:
  AnsweringPort() {
    reply_[0] = 127;
    reply_[1] = 68;
    reply_[2] = 0x44;
    reply_[3] = 64;
    for (int i = 0; i < 64; ++i) reply_[4 + i] = static_cast<uint8_t>(i * 7);
    reply_[68] = FrameChecksum(reply_, 68);
  }
  OpenResult Open(const std::string&, int32_t) override { return OpenResult::Ok; }
  bool SetTimeouts(const PortTimeouts&) override { return true; }
  int Write(const uint8_t*, int count) override { return count; }
  int Read(uint8_t* buffer, int count) override {
    const int n = std::min(count, 69);
    std::memcpy(buffer, reply_, static_cast<std::size_t>(n));
    return n;
  }
  void PurgeReceive() override {}
  void PurgeTransmit() override {}
  void Close() override {}
  bool IsOpen() const override { return true; }

 private:
  uint8_t reply_[69] = {};
};

enum class Listening { None, Ring, FullRing };

void BM_Exchange(benchmark::State& state) {
  const auto listening = static_cast<Listening>(state.range(0));
  AnsweringPort port;
  NoQuestions prompt;
  SystemSettings settings;
  Link link(port, prompt, settings);
  FrameMonitor monitor(listening == Listening::FullRing ? 64 : 1u << 20);
  if (listening != Listening::None) link.observer = &monitor;
  uint8_t reply[256];
  const uint8_t wanted = 64;
  uint16_t offset = 0;
  for (auto _ : state) {
    if (!link.in_out_data(127, kCmdBlockRead, 74, reply, 1, &wanted, 0, offset)) state.SkipWithError("refused");
    offset = static_cast<uint16_t>(offset + 64);
    // The unbounded ring of the plain case is emptied now and then, as the window's view would
    // never let it grow past its capacity.
    if (listening == Listening::Ring && monitor.Size() > (1u << 19)) {
      state.PauseTiming();
      monitor.Clear();
      state.ResumeTiming();
    }
  }
  state.counters["frames_dropped"] = static_cast<double>(monitor.Dropped());
}
BENCHMARK(BM_Exchange)->Name("Exchange/none")->Arg(0);
BENCHMARK(BM_Exchange)->Name("Exchange/monitor")->Arg(1);
BENCHMARK(BM_Exchange)->Name("Exchange/monitor_full_ring")->Arg(2);

void BM_MonitorRead(benchmark::State& state) {
  const bool listening = state.range(0) != 0;
  constexpr int kBaud = 115200;
  sim::BusModel model;
  model.Add(sim::MakeDevice(127, 0, 200, 0));
  sim::RunOptions options;
  options.baud = kBaud;
  options.pace = true;
  sim::Simulator simulator(std::move(model), options);
  std::string error;
  if (!simulator.OpenPty({}, error)) {
    state.SkipWithError("no simulator line");
    return;
  }
  simulator.Start();
  std::unique_ptr<SerialPort> port = MakePosixSerialPort();
  NoQuestions prompt;
  CountingProgress progress;
  SystemSettings settings;
  settings.PortName = simulator.SlavePath();
  settings.BaudRate = kBaud;
  settings.RepetRead = 2;
  auto bus = std::make_unique<Bus>(*port, prompt, progress, settings);
  const uint8_t identify[8] = {127, 6, 0, 0, 200, 0, 0, 0};
  AcceptIdentifyReply(identify, bus->Module(127));
  FrameMonitor monitor;
  if (listening) bus->link.observer = &monitor;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!RunRead(*bus, 127)) state.SkipWithError("read failed");
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    seconds += elapsed.count();
  }
  simulator.Stop();
  state.counters["s_per_read"] = seconds / static_cast<double>(state.iterations());
  state.counters["frames"] = static_cast<double>(monitor.Size()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MonitorRead)->Name("MonitorRead/CentralUnit/115200/none")->Arg(0)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_MonitorRead)->Name("MonitorRead/CentralUnit/115200/monitor")->Arg(1)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
