// What opening a file works on: the configuration it goes into, the prompt that asks before
// anything of the person's is replaced and tells why a file is refused, and the tree events of
// the devices it enters. The window and the tool open into their own bus; a comparison opens a
// file into a configuration of its own, with no port, no link and no tree.
#pragma once

#include "bus/bus.h"

namespace vestrel::files {

struct OpenTarget {
  // The configuration of a bus, through its prompt and tree events.
  OpenTarget(Bus& bus)
      : config(bus), prompt(bus.prompt), events(bus.events) {}  // NOLINT: a bus is a target
  OpenTarget(Configuration& c, Prompt& p, BusEvents& e) : config(c), prompt(p), events(e) {}

  Configuration& config;
  Prompt& prompt;
  BusEvents& events;
};

}  // namespace vestrel::files
