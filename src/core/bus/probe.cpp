/*
 * Runs one identify exchange on a port opened just for it and turns the reply into a record
 * through the search's reply check. EnterProbedDevice then puts that record into the table and the
 * tree, counting it only when the slot was empty.
 */
#include "bus/probe.h"

#include "bus/search.h"
#include "bus/transfer.h"

namespace vestrel {

Probe ProbeAddress(Bus& bus, uint8_t address) {
  Probe p;
  if (Result opened = bus.link.OpenPort(bus.settings.PortName, bus.settings.BaudRate); !opened) {
    p.Take(std::move(opened));
    return p;
  }
  // Only the low byte of RepetSearch is used.
  bus.link.activeRepeat = static_cast<uint8_t>(bus.settings.RepetSearch & 0xFF);
  uint8_t reply[256] = {};
  if (!bus.link.in_out_paket(address, kCmdIdentify, 255, 255, reply)) {
    p.code = OutcomeCode::Failed;
  } else if (reply[0] == 0) {
    p.code = OutcomeCode::NoDevice;
  } else {
    p.answered = true;
    p.variant = reply[2];
    p.type = reply[3];
    p.version = reply[4];
    if (AcceptIdentifyReply(reply, p.entry)) {
      // The record belongs to the address that was asked.
      p.entry.Address = address;
    } else {
      p.code = OutcomeCode::Failed;
    }
  }
  bus.link.ClosePort();
  return p;
}

void EnterProbedDevice(Bus& bus, const Probe& probe) {
  const uint8_t a = probe.entry.Address & 0x7F;
  // Address 0 marks an empty slot, so entering a device over one already there does not count it
  // twice.
  if (bus.modules[a].Address == 0) ++bus.deviceCount;
  bus.modules[a] = probe.entry;
  bus.events.DeviceFound(bus.modules[a]);
}

}  // namespace vestrel
