/*
 * Copies one device's record, images or central store, and full-write flag between a window's bus
 * and a separate Bus that a transfer works on, and back again. SeedOf gathers references into a
 * configuration's own storage for the device at an address, and PutDevice writes such a seed into
 * another configuration. The constructors build the separate bus over the same port and put a seed
 * into it. HandBack takes a seed from that bus and puts it into the target, so the device travels
 * the same path both ways.
 */
#include "bus/device_work.h"

#include "bus/device_types.h"

namespace vestrel {
namespace {

// The seed refers into `from` itself. The central store is referenced only for type 0, and the
// image pair only when the type has an image slot.
DeviceSeed SeedOf(const Configuration& from, uint8_t address) {
  const ModuleEntry& e = from.Module(address);
  const ImageSlot slot = ImageSlotOf(e.Type);
  return DeviceSeed{address, e, e.Type == kTypeCentral ? &from.central : nullptr,
                    slot.Used() ? &from.images.Pair(slot, address) : nullptr,
                    from.fullWrite[address & 0x7F]};
}

// Puts one device into a configuration; the central unit brings its whole store.
void PutDevice(const DeviceSeed& seed, Configuration& to) {
  const ModuleEntry& e = seed.entry;
  to.Module(seed.address) = e;
  to.fullWrite[seed.address & 0x7F] = seed.fullWrite;
  // The central unit has no image pair here; its whole store replaces `to.central` instead.
  if (e.Type == kTypeCentral) {
    if (seed.central) to.central = *seed.central;
    return;
  }
  // A seed without images leaves the target's existing pair as it was.
  if (const ImageSlot slot = ImageSlotOf(e.Type); slot.Used() && seed.images)
    to.images.Pair(slot, seed.address) = *seed.images;
}

}  // namespace

DeviceWork::DeviceWork(Bus& from, uint8_t address)
    : bus_(std::make_unique<Bus>(from.link.port(), from.prompt, from.progress, from.settings, &from.events)),
      address_(address) {
  Bus& copy = *bus_;
  copy.link.observer = from.link.observer.load();
  PutDevice(SeedOf(from, address), copy);
  copy.upr = from.upr;
  copy.uprSaved = from.uprSaved;
  copy.readRunning = from.readRunning.load();
  copy.stopRead = from.stopRead.load();
  copy.lastWrite = from.lastWrite;
  copy.lastWriteAddress = from.lastWriteAddress;
}

DeviceWork::DeviceWork(Bus& over, const DeviceSeed& seed, Prompt& prompt)
    : bus_(std::make_unique<Bus>(over.link.port(), prompt, over.progress, over.settings)), address_(seed.address) {
  bus_->link.observer = over.link.observer.load();
  PutDevice(seed, *bus_);
}

void DeviceWork::HandBack(Bus& to) {
  Bus& copy = *bus_;
  PutDevice(SeedOf(copy, address_), to);
  to.lastWrite = copy.lastWrite;
  to.lastWriteAddress = copy.lastWriteAddress;
  to.upr = copy.upr;
  to.uprSaved = copy.uprSaved;
  // The read flag is lowered whatever the copy holds, since the device is handed back once the
  // worker has ended.
  to.readRunning = false;
  to.stopRead = copy.stopRead.load();
}

}  // namespace vestrel
