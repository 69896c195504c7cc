// Asking one address who is there, outside a search: the identify exchange on a port opened for
// it, and the device record the answer gives, as the search would enter it. The command-line
// tool starts every device command with it, since it keeps no module table between runs.
#pragma once

#include <cstdint>

#include "app/outcome.h"
#include "bus/bus.h"

namespace vestrel {

// How the probe ended: Ok when a device of a type and firmware the catalogue serves answered;
// NoDevice for the empty identify reply; Failed when something answered that the catalogue does
// not serve (`answered`, with its type and version) or when the exchange failed and the person
// gave up; PortError when the port did not open (the link has said why). It carries no notice:
// the tool, the only one to probe, says each in its own words.
struct Probe : Result {
  bool answered = false;                       // a device replied (known or not)
  uint8_t type = 0, version = 0, variant = 0;  // identify reply bytes 3, 4 and 2
  ModuleEntry entry;                           // the record, when Found
};

// Opens the port with the search's repeat count, sends the identify command to `address` and
// closes the port again.
Probe ProbeAddress(Bus& bus, uint8_t address);

// Enters a found device in the module table and the tree as the search does.
void EnterProbedDevice(Bus& bus, const Probe& probe);

}  // namespace vestrel
