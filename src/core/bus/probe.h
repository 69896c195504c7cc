// Asking one address who is there, outside a search: the identify exchange on a port opened for
// it, and the device record the answer gives, as the search would enter it. The command-line
// tool starts every device command with it, since it keeps no module table between runs.
#pragma once

#include <cstdint>

#include "bus/bus.h"

namespace vestrel {

enum class ProbeResult {
  Found,       // a device of a type and firmware the catalogue serves answered
  Unknown,     // something answered that the catalogue does not serve
  Nobody,      // the empty identify reply: nothing at the address
  PortFailed,  // the port did not open (its message was shown)
  GaveUp,      // the exchange failed and the person gave up
};

struct Probe {
  ProbeResult result = ProbeResult::Nobody;
  uint8_t type = 0, version = 0, variant = 0;  // identify reply bytes 3, 4 and 2
  ModuleEntry entry;                           // the record, when Found
};

// Opens the port with the search's repeat count, sends the identify command to `address` and
// closes the port again.
Probe ProbeAddress(Bus& bus, uint8_t address);

// Enters a found device in the module table and the tree as the search does.
void EnterProbedDevice(Bus& bus, const Probe& probe);

}  // namespace vestrel
