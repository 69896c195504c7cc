// A changes-only write with and without its verification against the paced simulator: the
// configuration the program holds is the device's own memory, one element is changed (a zone of
// the central unit, a relay program of the relay module), and the write sends what differs. The
// verified write then reads back what the write sent (`VerifyWrite`); `WholeVerify` reads the
// whole memory back instead, as a verification did before, for comparison.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/prompt.h"
#include "app/settings.h"
#include "bus/bus.h"
#include "bus/read_write.h"
#include "bus/search.h"
#include "central/image.h"
#include "compare/verify.h"
#include "devices/family.h"
#include "devices/relay/dena.h"
#include "simulator.h"

namespace {

using namespace vestrel;

class Yes : public Prompt {
 public:
  void Message(const std::string&, const std::string& text, PromptIcon) override { last = text; }
  bool Question(const std::string&, const std::string&, PromptIcon) override { return true; }
  std::string last;
};

struct Kind {
  const char* name;
  uint8_t address, type, version;
};
const Kind kKinds[] = {{"CentralUnit", 127, kTypeCentral, 200}, {"Relay101", 6, kTypeDena, 101}};

struct Line {
  Line(const Kind& k, int baud) : kind(k) {
    sim::BusModel model;
    model.Add(sim::MakeDevice(k.address, k.type, k.version, 0));
    sim::RunOptions options;
    options.baud = baud;
    options.pace = true;
    simulator = std::make_unique<sim::Simulator>(std::move(model), options);
    std::string error;
    if (!simulator->OpenPty({}, error)) return;
    simulator->Start();
    settings.PortName = simulator->SlavePath();
    settings.BaudRate = baud;
    settings.RepetRead = 2;
    settings.WriteChangesOnly = true;
    const uint8_t reply[8] = {k.address, 6, 0, k.type, k.version, 0, 0, 0};
    ModuleEntry& e = bus.Module(k.address);
    if (!AcceptIdentifyReply(reply, e)) return;
    // The program holds what the device holds, as after a read.
    std::vector<uint8_t> memory;
    simulator->WithBus([&](sim::BusModel& b) { memory = b.Find(k.address)->memory; });
    if (k.type == kTypeCentral) {
      bus.central.current = bus.central.reference = memory;
    } else {
      ImagePair& p = bus.images.Prepare(ImageSlotOf(k.type), k.address);
      const std::size_t offset = DeviceLayout(k.type, k.version)->offset;
      std::copy(memory.begin(), memory.end(), p.current.begin() + static_cast<std::ptrdiff_t>(offset));
      p.reference = p.current;
    }
    e.ConfigLoaded = 1;
    ok = true;
  }
  ~Line() {
    if (simulator) simulator->Stop();
  }
  // One element changed, differently each time.
  void Change(int n) {
    if (kind.type == kTypeCentral) {
      central::ImageView v(bus.central.current.data());
      v.SetZoneNumber(511, 1 + n % 200);
    } else {
      bus.DeviceImages(kind.address)->current[dena::Program101(1)] = static_cast<uint8_t>(1 + n % 9);
    }
  }
  const Kind& kind;
  std::unique_ptr<sim::Simulator> simulator;
  std::unique_ptr<SerialPort> port = MakePosixSerialPort();
  Yes prompt;
  CountingProgress progress;
  SystemSettings settings;
  Bus bus{*port, prompt, progress, settings};
  bool ok = false;
};

enum class Verify { None, Sent, Whole };

void ChangesWrite(benchmark::State& state, const Kind& k, int baud, Verify verify) {
  Line line(k, baud);
  if (!line.ok) {
    state.SkipWithError("no simulator line");
    return;
  }
  double write = 0, check = 0, bytes = 0;
  int n = 0;
  for (auto _ : state) {
    line.Change(++n);
    const auto start = std::chrono::steady_clock::now();
    if (!WriteCommand(line.bus, k.address)) {
      state.SkipWithError(("write failed: " + line.prompt.last).c_str());
      return;
    }
    const auto written = std::chrono::steady_clock::now();
    if (verify != Verify::None) {
      const compare::Verification v = compare::VerifyWrite(line.bus, k.address, verify == Verify::Sent);
      if (!v.Holds()) {
        state.SkipWithError("verification failed");
        return;
      }
      bytes += static_cast<double>(v.bytesRead);
    }
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    write += std::chrono::duration<double>(written - start).count();
    check += std::chrono::duration<double>(end - written).count();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["write_s"] = write / iterations;
  state.counters["verify_s"] = check / iterations;
  if (verify != Verify::None) state.counters["bytes_read_back"] = bytes / iterations;
}

bool RegisterAll() {
  for (const Kind& k : kKinds)
    for (const int baud : {9600, 115200})
      for (const Verify v : {Verify::None, Verify::Sent, Verify::Whole}) {
        // A whole read-back of the central unit at 9600 baud takes 87 s: measured at 115200 only.
        if (v == Verify::Whole && k.type == kTypeCentral && baud == 9600) continue;
        const char* how = v == Verify::None ? "ChangesWrite/" : v == Verify::Sent ? "ChangesWriteVerified/" : "WholeVerify/";
        const std::string name = how + std::string(k.name) + "/" + std::to_string(baud);
        benchmark::RegisterBenchmark(name.c_str(), [&k, baud, v](benchmark::State& s) { ChangesWrite(s, k, baud, v); })
            ->Iterations(2)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
      }
  return true;
}

const bool kRegistered = RegisterAll();

}  // namespace
