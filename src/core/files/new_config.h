// The new-configuration command: the device at an address gets the default configuration of
// its type and firmware version without talking to it.
#pragma once

#include <cstdint>

#include "app/outcome.h"
#include "bus/bus.h"

namespace vestrel::files {

// `address` is the selected node's state index (0: nothing happens). Refuses an unknown type
// ("Неизвестный тип прибора!") or version ("Неизвестная версия прибора!"), asks before replacing
// a loaded configuration, then puts the default in place, rebuilds the group nodes and marks the
// configuration loaded. Ok when the default was put in place, else Failed (with the notice).
Result NewConfiguration(Bus& bus, uint8_t address);

}  // namespace vestrel::files
