// The read and write commands of the main window: they open the port, run the device routine
// the catalogue holds for the device's firmware and close the port again.
#pragma once

#include <cstdint>

#include "bus/bus.h"

namespace vestrel {

// The read command on the GUI side, up to starting the read thread. `address` is the state
// index of the selected node (0: nothing selected, nothing happens). Refuses while a read runs
// (message), asks before reading a device again (No: nothing changes), asks a running search
// to stop, sets the read-running flag, saves the command states and disables all commands.
// Returns true when the caller must start RunRead on its worker thread (after a search it
// stopped has ended).
bool BeginReadCommand(Bus& bus, uint8_t address);

// The read thread: opens the port with RepetRead as the active repeat count, marks the device
// busy and runs its read routine; on success the full-write flag is cleared and the list
// redrawn. The port is closed and the saved command states applied in every case (write and
// save file off when no configuration is loaded, on when one is). A read stopped by
// RequestReadStop ends as Failed and leaves the device's image, reference copy, loaded and
// full-write flags and group nodes as they were before it; a read that fails otherwise leaves
// the device not loaded. A port that did not open ends as a port error with the port's message;
// the read routine's own messages are shown on the way.
Result RunRead(Bus& bus, uint8_t address);

// The stop command during a read (from any thread): the exchange under way ends at its next
// send, asking nothing more. Nothing happens when no read runs.
void RequestReadStop(Bus& bus);
// Whether the last read was stopped by the person.
bool ReadStopped(const Bus& bus);

// What a double click on a tree node does: read the device, expand the node, or nothing.
enum class TreeDoubleClick { Nothing, Read, Expand };
TreeDoubleClick TreeDoubleClickAction(const Bus& bus, uint8_t address);

// The write command: asks first, opens the port, runs the write routine, closes the port. The
// active repeat count stays what the last operation left. Ends as Ok with "Изменения записаны
// успешно." or Failed with "Ошибка записи изменений." (caption "Запись в модуль"); Failed
// without a notice when the person said No, a port error with the port's message when the port
// did not open.
Result WriteCommand(Bus& bus, uint8_t address);

}  // namespace vestrel
