// The configuration file readers driven by arbitrary bytes: a device file opened into a device
// of each kind, and a system file. Each run checks what must hold whatever the file holds and
// returns the first rule it found broken (empty when all held). The fuzz target and the
// randomised test of the readers share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vestrel::fuzz {

// Devices a device file is opened into: every type and firmware the program has a file form for.
inline constexpr int kDeviceKinds = 15;

struct DeviceOpen {
  int kind = 0;             // 0 to kDeviceKinds - 1
  bool answerYes = true;    // the answer to every question
  bool loadedBefore = false;  // the device holds a configuration when the file is opened
};

// Opens the bytes as a device file. Rules: the program survives; a refused file leaves the
// device as it was (its configuration included); a load never changes the reference copy of a
// loaded device nor the panel count; an accepted file, saved again and reopened into a device
// of the same kind, saves to the same bytes.
std::string CheckDeviceFile(const uint8_t* data, std::size_t size, const DeviceOpen& how);

// Opens the bytes as a system file. Rules: the program survives; every device left in the
// table is a sound record at its own address with a zero-terminated name; every loaded device
// has its image; the device counter counts them; saving the loaded system and opening the
// result gives the same table and images without a message, and saves to the same bytes.
std::string CheckSystemFile(const uint8_t* data, std::size_t size, bool answerYes);

// One fuzz input: its first byte chooses the device, the answers and the prior configuration,
// or the system file reader; the rest is the file.
std::string CheckFileReaders(const uint8_t* data, std::size_t size);

}  // namespace vestrel::fuzz
