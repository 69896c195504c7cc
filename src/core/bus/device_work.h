// What a read or write of one device works on while it runs on a worker thread: a bus of its own
// that holds a copy of that device (its record, its images, the central unit's buffers for the
// central unit, its full-write flag) and the command states, over the same port, prompt,
// progress and events. The window keeps its own configuration meanwhile; it draws its lists from
// it and the person may go on editing the other devices. When the worker has ended, the window
// takes the device back in one step.
#pragma once

#include <cstdint>
#include <memory>

#include "bus/bus.h"

namespace vestrel {

class DeviceWork {
 public:
  // Copies the device at `address` of `from` and the command states; the link of the copy sees
  // the same observer as the link of `from`.
  DeviceWork(Bus& from, uint8_t address);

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
