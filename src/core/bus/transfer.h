// The steps every device read and write routine shares: identification with its two messages,
// preparing the image buffers, the progress colours, the changed-bytes rule, the finish of a
// read (reference copy, group nodes, loaded flag) and of a write (reference copy, command 23).
#pragma once

#include <cstdint>
#include <functional>

#include "bus/bus.h"
#include "link/commands.h"

namespace vestrel {

// Whether an identify reply names the device of the record; by default equal type and version.
using IdentityMatch = std::function<bool(const ModuleEntry& entry, const uint8_t* reply)>;
bool SameTypeAndVersion(const ModuleEntry& entry, const uint8_t* reply);

// Identify before a transfer: false (after its message) when nothing answers or the answer
// names another type or version.
bool IdentifyForTransfer(Bus& bus, const ModuleEntry& entry,
                         const IdentityMatch& match = SameTypeAndVersion);

// Read routine, after identification: empties the element list and the device node's
// children, creates or zero-fills the image pair, turns the progress bar navy with the given
// range and position, and clears the loaded flag.
ImagePair& BeginDeviceRead(Bus& bus, ModuleEntry& entry, int progressMin, int progressMax,
                           int progressStart);
// Read routine, after the transfer: reference := current, progress 0, write enabled, group
// nodes added, loaded flag set. Returns true.
bool FinishDeviceRead(Bus& bus, ModuleEntry& entry, ImagePair& images);
// A transfer step failed: progress 0, returns false.
bool FailTransfer(Bus& bus);
// The checksum of a freshly read image does not match: the error message of a read.
void ReportReadChecksumError(Bus& bus);

// The image pair a write routine sends from: null when the device holds no configuration
// or its buffers are missing or shorter than the family's size.
ImagePair* LoadedImages(Bus& bus, const ModuleEntry& entry);

// Write routine, before the transfer: false when no configuration is loaded (no message);
// otherwise identification and a red progress bar with the given range and position.
bool BeginDeviceWrite(Bus& bus, ModuleEntry& entry, int progressMin, int progressMax,
                      int progressStart, const IdentityMatch& match = SameTypeAndVersion);
// The byte (or block) must go when the address needs a full write, when only-changes is off,
// or when it differs from the reference.
bool MustSend(const Bus& bus, unsigned address, bool differs);
// A write sends `count` bytes from `first` (a byte's index or a block's memory address): noted
// for the verification that may follow.
inline void NoteSent(Bus& bus, unsigned first, unsigned count) { bus.lastWrite.Add(first, count); }
// Whether a read asks for `count` bytes from `first`: always, but in a verification's read, which
// asks only for what the write sent.
inline bool MustRead(const Bus& bus, unsigned first, unsigned count) {
  return !bus.readOnly || bus.readOnly->Touches(first, count);
}
// A write of the device at `address` begins: nothing sent yet.
inline void BeginNotingSent(Bus& bus, unsigned address) {
  bus.lastWrite = MemorySpans{};
  bus.lastWriteAddress = static_cast<uint8_t>(address);
}
// Write routine, after the transfer: command 23 unless `endOfWrite` is false, then reference :=
// current, progress 0, full-write flag cleared, true. An end of write that the person gave up
// (or that met a lost port) fails the write: progress 0, nothing else changed, false.
bool FinishDeviceWrite(Bus& bus, ModuleEntry& entry, ImagePair& images, bool endOfWrite = true);

// Byte-wise transfers with commands 5 and 9: byte i of `image` is device byte
// `firstIndex + i`. One progress step per byte, sent or skipped.
bool ReadBytesByCommand(Bus& bus, uint8_t address, uint8_t* image, int count, int firstIndex);
bool WriteBytesByCommand(Bus& bus, uint8_t address, const uint8_t* current,
                         const uint8_t* reference, int count, int firstIndex);

// A whole single-byte routine over one area of the image: buffer bytes `start` to
// `start + size - 1` are device cells `firstIndex` onwards.
struct ByteArea {
  std::size_t start;
  int size;
  int firstIndex;
};
// Identify, read the area (progress 1 to size), test the checksum when `checksumOk` is given
// (its failure reports and leaves the device not loaded), finish.
bool ReadByteArea(Bus& bus, ModuleEntry& entry, const ByteArea& area,
                  bool (*checksumOk)(const uint8_t* image) = nullptr);
// Needs a loaded configuration; identify, progress 1 to `progressMax`, let `prepare` put the
// own address and checksum in place, send what must go, finish with command 23.
bool WriteByteArea(Bus& bus, ModuleEntry& entry, const ByteArea& area, int progressMax,
                   void (*prepare)(uint8_t* image, uint8_t address) = nullptr);

}  // namespace vestrel
