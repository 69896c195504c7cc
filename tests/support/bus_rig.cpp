/*
 * Connects the configurator's bus code to an in-process simulator over a pseudo-terminal, so tests
 * can run reads and writes and then inspect or alter the simulated devices. Enter registers a
 * module from the simulator's own device record, without bus traffic. Read and Write run the bus
 * commands and show their notices as the window would. Memory, WithDevice and Requests look into
 * the simulator; Requests does so by parsing the rx lines of its trace.
 */
#include "support/bus_rig.h"

#include <sstream>

#include "bus/read_write.h"
#include "bus/search.h"

namespace vestrel::test {

namespace {

// A pty has no wire speed: the fastest line keeps every time-out at its constant, which is
// short enough for silent addresses and long enough for a loaded machine.
SystemSettings RigSettings(const std::string& port) {
  SystemSettings s;
  s.PortName = port;
  s.BaudRate = 115200;
  s.TimeOutRead = 100;
  s.TimeOutWrite = 200;
  s.RepetSearch = 1;
  s.RepetRead = 2;
  return s;
}

}  // namespace

// settings needs sim.port(), so sim must be constructed before settings and bus.
BusRig::BusRig(const std::vector<sim::Device>& devices, const std::vector<sim::Fault>& faults,
               sim::RunOptions options)
    : sim(devices, faults, std::move(options)),
      port(MakePosixSerialPort()),
      settings(RigSettings(sim.port())),
      bus(*port, prompt, progress, settings, &events) {}

ModuleEntry& BusRig::Enter(uint8_t address) {
  // Stays all zero if no device has the address. Each call raises deviceCount, even for an address
  // entered before.
  std::vector<uint8_t> reply(8, 0);
  sim.sim().WithBus([&](sim::BusModel& b) {
    if (const sim::Device* d = b.Find(address)) {
      reply[0] = address;
      reply[1] = 6;
      reply[2] = d->variant;
      reply[3] = d->type;
      reply[4] = d->version;
    }
  });
  ModuleEntry e;
  AcceptIdentifyReply(reply.data(), e);
  bus.Module(address) = e;
  ++bus.deviceCount;
  return bus.Module(address);
}

// The rig shows what a read or write ended with as the window does.
bool BusRig::Read(uint8_t address) {
  const Result read = RunRead(bus, address);
  ShowNotices(bus.prompt, read);
  return read.Ok();
}

bool BusRig::Write(uint8_t address) {
  // Queues a yes for the confirmation that the write asks for.
  prompt.answers.push_back(true);  // "Записать изменения в прибор?"
  const Result written = WriteCommand(bus, address);
  ShowNotices(bus.prompt, written);
  return written.Ok();
}

std::vector<uint8_t> BusRig::Memory(uint8_t address) {
  std::vector<uint8_t> m;
  sim.sim().WithBus([&](sim::BusModel& b) {
    if (const sim::Device* d = b.Find(address)) m = d->memory;
  });
  return m;
}

void BusRig::WithDevice(uint8_t address, const std::function<void(sim::Device&)>& f) {
  sim.sim().WithBus([&](sim::BusModel& b) {
    if (sim::Device* d = b.Find(address)) f(*d);
  });
}

std::vector<Request> BusRig::Requests() const {
  std::vector<Request> out;
  for (const std::string& line : sim.TraceLines("rx ")) {
    Request r;
    const auto hash = line.find('#');
    // Skips the "rx " prefix and stops before '#': "rx 15 06 00 0D FF FF # fault silent" gives the
    // bytes 0x15 to 0xFF and the note "fault silent".
    std::istringstream in(line.substr(3, hash == std::string::npos ? std::string::npos : hash - 3));
    std::string hex;
    while (in >> hex) r.bytes.push_back(static_cast<uint8_t>(std::stoul(hex, nullptr, 16)));
    if (hash != std::string::npos) r.note = line.substr(hash + 2);
    out.push_back(std::move(r));
  }
  return out;
}

sim::Device DeviceWithMemory(uint8_t address, uint8_t type, uint8_t version, uint8_t variant,
                             const std::vector<uint8_t>& memory) {
  sim::Device d = sim::MakeDevice(address, type, version, variant);
  d.memory = memory;
  return d;
}

}  // namespace vestrel::test
