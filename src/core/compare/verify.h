// Checking that a device holds what was just written to it: the device is read back into a
// scratch copy (the configuration the person works on stays as it is) and every byte compared
// with what was written. A read-back that fails the device's check value still names what differs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bus/bus.h"
#include "compare/compare.h"

namespace vestrel::compare {

struct Verification {
  bool read = false;         // the device gave its memory back
  bool checkFailed = false;  // what it gave back fails its check value
  DeviceComparison comparison;  // what was written against what was read, every byte
  std::size_t bytesRead = 0;    // of its memory, as its transfers count them
  bool Holds() const { return read && !checkFailed && comparison.Equal(); }
};

// What a write of one device left, kept by whoever verifies it later: the device's record, its
// images as they stood after the write, and the spans the write sent (none: read it all back).
// A copy of its own, so that edits made after the write and work on other threads leave it be.
struct WrittenDevice {
  ModuleEntry entry;
  Snapshot snapshot;
  std::optional<CentralStore> central;  // the central unit's
  std::optional<ImagePair> images;      // any other device's
  std::optional<MemorySpans> sent;
};

// Keeps what the last write of the device at `address` of `bus` left; empty when the device holds
// no configuration. With `onlySent` false, or no write of that device on record, the whole
// memory is to be read back.
std::optional<WrittenDevice> KeepWritten(Bus& bus, uint8_t address, bool onlySent = true);

// Reads back what `written` says was sent over the port, prompt and progress of `bus` (its images
// stay as they are) and compares every byte of the device with what was written; the rest of the
// device's memory is taken as written, and a check value is tested over the whole.
Verification VerifyWrite(Bus& bus, const WrittenDevice& written);

// Reads back the device at `address` of `bus` after a write and compares it with its current
// image. With `onlySent` and a last write of this device on record, only what that write sent is
// asked for (a changes-only write's verification costs about what the write cost); the rest is
// taken as written, and a check value is tested over the whole. The read's messages go through
// `bus.prompt`, but for the failed check value, which the verification tells itself.
Verification VerifyWrite(Bus& bus, uint8_t address, bool onlySent = true);

// The verdict as lines: the first says whether the device holds what was written; the
// differences follow, and a line for a check value that failed.
std::vector<std::string> VerificationLines(const Verification& v);

}  // namespace vestrel::compare
