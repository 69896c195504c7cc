// vestrel-sim: emulates devices of the bus on a pseudo-terminal or a serial line.
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "devices/family.h"
#include "simulator.h"

namespace {
// Set only between a successful open and the end of Run; a signal outside that window finds it
// null and does nothing.
vestrel::sim::Simulator* gSimulator = nullptr;
// RequestStop only writes one byte to a pipe, which is why a signal handler may call it.
void OnSignal(int) {
  if (gSimulator) gSimulator->RequestStop();
}

// A type code without a descriptor still gets a printable name.
const char* TypeName(uint8_t type) {
  const vestrel::TypeDescriptor* t = vestrel::TypeDescription(type);
  return t ? t->description : "unknown type";
}
}  // namespace

int main(int argc, char** argv) {
  using namespace vestrel::sim;
  CommandLine cl;
  std::string error;
  // argv[0] is skipped. A parse error prints the reason, the usage and the fault help, and exits
  // with status 2.
  if (!ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), cl, error)) {
    std::fprintf(stderr, "vestrel-sim: %s\n%s%s", error.c_str(), kUsage, kFaultHelp);
    return 2;
  }
  if (cl.help) {
    std::printf("%s%s", kUsage, kFaultHelp);
    return 0;
  }
  BusModel bus;
  // ParseCommandLine leaves at most one device per address, so Add's result needs no check here.
  for (const Device& d : cl.devices) bus.Add(d);
  for (const Fault& f : cl.faults) bus.AddFault(f);
  Simulator sim(std::move(bus), cl.run);
  // ParseCommandLine has ensured that exactly one of the two is given.
  const bool opened = cl.pty.empty() ? sim.OpenPort(cl.port, error) : sim.OpenPty(cl.pty, error);
  if (!opened) {
    std::fprintf(stderr, "vestrel-sim: %s\n", error.c_str());
    return 1;
  }
  gSimulator = &sim;
  struct sigaction sa{};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  // A write to a port with no reader then fails with an error instead of ending the process.
  signal(SIGPIPE, SIG_IGN);

  if (cl.pty.empty()) std::printf("vestrel-sim: serving %s\n", sim.SlavePath().c_str());
  else std::printf("vestrel-sim: serving %s (link %s)\n", sim.SlavePath().c_str(), cl.pty.c_str());
  // Reads the bus through WithBus, under the simulator's mutex.
  sim.WithBus([](BusModel& b) {
    for (const auto& [address, d] : b.devices())
      std::printf("  address %3d  type %2d  version %3d  variant %d  %s\n", address, d.type, d.version, d.variant,
                  TypeName(d.type));
  });
  std::fflush(stdout);
  // Blocks until a signal's stop byte arrives or the port fails or hangs up.
  sim.Run();
  gSimulator = nullptr;
  return 0;
}
