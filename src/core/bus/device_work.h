// What a transfer of one device works on while it runs: a bus of its own that holds a copy of
// that device (its record, its images, the central unit's buffers for the central unit, its
// full-write flag) and the command states, over the same port. A read or write on a worker
// thread works on one while the window keeps its own configuration, draws its lists from it and
// lets the person go on editing the other devices; when the worker has ended, the window takes
// the device back in one step. A comparison's read of the device, and the preview of what a
// write will send, work on one too and never hand it back.
#pragma once

#include <cstdint>
#include <memory>

#include "bus/bus.h"

namespace vestrel {

// One device as a piece of work starts from it: its record and, where it has them, the central
// unit's buffers or the device's image pair (none: the work starts from empty images, which a
// read prepares itself).
struct DeviceSeed {
  uint8_t address = 0;
  const ModuleEntry& entry;
  const CentralStore* central = nullptr;
  const ImagePair* images = nullptr;
  bool fullWrite = false;
};

class DeviceWork {
 public:
  // Copies the device at `address` of `from` and the command states; the copy works through
  // the prompt, progress and tree events of `from`, and its link sees the same observer.
  DeviceWork(Bus& from, uint8_t address);
  // Work of its own over the port, progress and settings of `over`, from a seed of the caller's:
  // questions and messages through `prompt`, and no tree events.
  DeviceWork(Bus& over, const DeviceSeed& seed, Prompt& prompt);

  Bus& bus() { return *bus_; }
  uint8_t address() const { return address_; }

  // Puts what the transfer left of the device into `to`: the record, the images (or the central
  // unit's buffers), the full-write flag, what a write sent, and the command states; the read
  // and search flags are lowered. Nothing else of `to` changes.
  void HandBack(Bus& to);

 private:
  std::unique_ptr<Bus> bus_;  // its images are large
  uint8_t address_;
};

}  // namespace vestrel
