// Where the configurations of a comparison come from: a device of a loaded configuration, a
// device file, a system file, or the device on the bus read into a scratch copy. Nothing here
// changes the configuration the person works on or the device.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/outcome.h"
#include "bus/bus.h"
#include "bus/device_work.h"
#include "compare/compare.h"

namespace vestrel::compare {

// The device at `address` of a configuration as it stands (its current image), or with
// `reference` as it was last read or written (the reference copy a changes-only write compares
// with); empty when it holds no configuration.
std::optional<Snapshot> SnapshotOf(const Configuration& config, uint8_t address, bool reference = false);
// The device at `address` as its next write will send it: its current image prepared by the
// write's own preparation (its address, check values, the central unit's compaction) on a copy;
// `bus` stays as it is. Empty when it holds no configuration.
std::optional<Snapshot> SnapshotToWrite(Bus& bus, uint8_t address);
// Whether the next write of the device sends only what differs from its reference copy.
bool ChangesOnlyWrite(const Bus& bus, uint8_t address);
// Every device of a configuration that holds one, by address.
std::vector<Snapshot> SystemSnapshots(const Configuration& config);

// A device file's configuration, loaded as opening it would load it into a device of its own:
// a file that fails its checks is refused, `outcome` holding what opening it gives.
// A file that loads converted (a central unit file of firmware 1.00) keeps its own version, so
// that it never compares equal to a device of the version it was converted to.
std::optional<Snapshot> DeviceFileSnapshot(const std::vector<uint8_t>& bytes, Result& outcome);
// A system file's devices; nothing when the file is refused. `outcome` is what opening it gave
// (a file error with the devices it reported, also when the others loaded).
std::optional<std::vector<Snapshot>> SystemFileSnapshots(const std::vector<uint8_t>& bytes,
                                                         Result& outcome);

// Reads the device at `address` of `bus` into a scratch copy, with the record `bus` holds for
// it, over the bus's port, prompt, progress and link observer: the images, reference copies,
// tree and command states of `bus` stay as they were. Nothing when the read failed or was given
// up (the link has asked and told the person).
std::optional<Snapshot> ReadDeviceSnapshot(Bus& bus, uint8_t address);
// The same with the read's messages through `prompt`; with `only`, asking the device only for
// what those spans touch (the rest as `bus` holds it); and when `*keepFailed` is true once the
// read ended, the bytes of a read that failed after it had them all (its check value).
std::optional<Snapshot> ScratchRead(Bus& bus, uint8_t address, Prompt& prompt, const MemorySpans* only = nullptr,
                                    const bool* keepFailed = nullptr);
// The same from a seed of the caller's rather than from what `bus` holds now: the device's
// record and, for a read of only some spans, the images the rest is taken from.
std::optional<Snapshot> ScratchRead(Bus& bus, const DeviceSeed& seed, Prompt& prompt, const MemorySpans* only,
                                    const bool* keepFailed);

}  // namespace vestrel::compare
