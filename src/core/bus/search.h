// The bus search: every address is asked to identify itself (127 first, then 1 to 126), and
// each device of a known type and firmware enters the module table and the tree.
#pragma once

#include <cstdint>
#include <string>

#include "bus/bus.h"

namespace vestrel {

// The search command on the GUI side, up to starting the thread. Refuses while a read runs
// (message), asks first when devices are known (No: nothing changes), drops every image, turns
// the progress bar navy over 0 to 128, clears the tree, saves the command states and leaves
// only the stop command enabled. Returns true when the caller must start RunSearch on its
// worker thread; false when the command ended here (refused, answered No, or a search already
// runs).
bool BeginSearchCommand(Bus& bus);

// How a search ended: Ok when it asked every address and entered every device that answered,
// NoDevice when it asked every address and found none, Failed when it ended early or left a
// device out, PortError (with the port's message) when the port did not open. A search that
// ended early carries "Поиск приборов прерван ..." as its notice.
struct SearchOutcome : Result {
  int found = 0;          // devices entered
  bool complete = false;  // every address was asked
  // The address the search did not get past (a question answered No, the stop command, a lost
  // port), 0 when it was complete or never began (the port did not open).
  uint8_t stoppedAt = 0;
  int leftOut = 0;  // devices that answered and were reported and left out (a second central unit)
  // Set when the port did not open (why, translated): nothing was asked, so nothing was found
  // either, and the bus is not known to be empty.
  std::string portError;
};

// The search thread: clears the table, opens the port, polls the addresses and ends with
// EndSearch. Every device it enters is reported through BusEvents::DeviceFound. A search that
// ends early says so in its notice, with the address where it stopped and the number of devices
// found: what it found is not the whole bus. A second central unit is reported on the way
// (prompt) and left out: a configuration holds one central unit image.
SearchOutcome RunSearch(Bus& bus);

// Whether an identify reply (type t, firmware v) names a device the catalogue serves, and the
// record it gives: type 2 with firmware 101 to 103 is firmware 1.00 with 1 to 3 more panels.
bool AcceptIdentifyReply(const uint8_t* reply, ModuleEntry& entry);

// Stop command: the thread sees the request before the next address.
inline void RequestSearchStop(Bus& bus) { bus.stopSearch = true; }

// End of search (also what the stop leads to): progress 0, port closed, flag cleared, and in the
// saved command states add device on, remove device off, search on, stop off, save file off;
// the saved states are applied.
void EndSearch(Bus& bus);

}  // namespace vestrel
