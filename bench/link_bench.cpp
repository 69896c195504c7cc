// Exchange speed against the paced simulator: identify exchanges and 16-byte block reads at
// 9600 and 115200 baud. Reports the elapsed time per exchange, the wire time (bytes on the line
// x 10 bits / baud) and their ratio; the aim is a ratio of at most 1.25.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/prompt.h"
#include "app/settings.h"
#include "link/link.h"
#include "simulator.h"

namespace {

using namespace vestrel;

// Questions are not expected on a clean line; answering No ends the exchange.
class NoPrompt : public Prompt {
 public:
  void Message(const std::string&, const std::string&, PromptIcon) override {}
  bool Question(const std::string&, const std::string&, PromptIcon) override { return false; }
};

struct PacedLine {
  explicit PacedLine(int baud) {
    sim::BusModel bus;
    bus.Add(sim::MakeDevice(127, 0, 200, 0));
    sim::RunOptions options;
    options.baud = baud;
    options.pace = true;
    simulator = std::make_unique<sim::Simulator>(std::move(bus), options);
    std::string error;
    if (!simulator->OpenPty({}, error)) return;
    simulator->Start();
    settings.BaudRate = baud;
    link.activeRepeat = 1;
    ok = link.OpenPort(simulator->SlavePath(), baud).Ok();
  }
  ~PacedLine() {
    link.ClosePort();
    if (simulator) simulator->Stop();
  }
  std::unique_ptr<sim::Simulator> simulator;
  std::unique_ptr<SerialPort> port = MakePosixSerialPort();
  NoPrompt prompt;
  SystemSettings settings;
  Link link{*port, prompt, settings};
  bool ok = false;
};

void Report(benchmark::State& state, int baud, int bytesPerExchange, double seconds) {
  const double exchanges = static_cast<double>(state.iterations());
  const double wire = exchanges * bytesPerExchange * 10.0 / baud;
  state.counters["ms_per_exchange"] = seconds * 1000.0 / exchanges;
  state.counters["wire_ms"] = wire * 1000.0 / exchanges;
  state.counters["ratio"] = seconds / wire;
}

void BM_Identify(benchmark::State& state) {
  const int baud = static_cast<int>(state.range(0));
  PacedLine line(baud);
  if (!line.ok) {
    state.SkipWithError("no simulator line");
    return;
  }
  uint8_t reply[8];
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (!line.link.in_out_paket(127, 13, 255, 255, reply) || reply[0] != 127) {
      state.SkipWithError("identify failed");
      return;
    }
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  Report(state, baud, 7 + 7, elapsed.count());
}

void BM_BlockRead16(benchmark::State& state) {
  const int baud = static_cast<int>(state.range(0));
  PacedLine line(baud);
  if (!line.ok) {
    state.SkipWithError("no simulator line");
    return;
  }
  uint8_t reply[64];
  const uint8_t count = 16;
  uint16_t offset = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (!line.link.in_out_data(127, 67, count + 10, reply, 1, &count, 0, offset) || reply[2] != 0x44) {
      state.SkipWithError("block read failed");
      return;
    }
    offset = static_cast<uint16_t>((offset + count) % 0x8000);
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  // Request: 8 header and checksum bytes + 1 data byte; reply: 4 header bytes, 16 data, checksum.
  Report(state, baud, 9 + 21, elapsed.count());
}

}  // namespace

BENCHMARK(BM_Identify)->Arg(9600)->Arg(115200)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_BlockRead16)->Arg(9600)->Arg(115200)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);


