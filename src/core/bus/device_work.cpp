#include "bus/device_work.h"

#include "devices/device_types.h"

namespace vestrel {
namespace {

// Copies one device from one bus to another; the central unit brings its whole store.
void CopyDevice(Bus& from, Bus& to, uint8_t address) {
  const ModuleEntry& e = from.Module(address);
  to.Module(address) = e;
  to.fullWrite[address & 0x7F] = from.fullWrite[address & 0x7F];
  if (e.Type == kTypeCentral) {
    to.central = from.central;
    return;
  }
  if (const Family f = FamilyOfType(e.Type); f != Family::None) to.images.Pair(f, address) = from.images.Pair(f, address);
}

}  // namespace

DeviceWork::DeviceWork(Bus& from, uint8_t address)
    : bus_(std::make_unique<Bus>(from.link.port(), from.prompt, from.progress, from.settings, &from.events)),
      address_(address) {
  Bus& copy = *bus_;
  copy.link.observer = from.link.observer.load();
  CopyDevice(from, copy, address);
  copy.upr = from.upr;
  copy.uprSaved = from.uprSaved;
  copy.readRunning = from.readRunning.load();
  copy.stopRead = from.stopRead.load();
  copy.lastWrite = from.lastWrite;
  copy.lastWriteAddress = from.lastWriteAddress;
}

void DeviceWork::HandBack(Bus& to) {
  Bus& copy = *bus_;
  CopyDevice(copy, to, address_);
  to.lastWrite = copy.lastWrite;
  to.lastWriteAddress = copy.lastWriteAddress;
  to.upr = copy.upr;
  to.uprSaved = copy.uprSaved;
  to.readRunning = false;
  to.stopRead = copy.stopRead.load();
}

}  // namespace vestrel
