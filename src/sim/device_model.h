// What an emulated device is made of and the rules of its memory: the factory memory a device
// starts with, how a byte command's index and a block command's arguments find a byte of that
// memory, and the central unit's serial-interface parameters. The rules of each type come
// from its family's descriptor (devices/family.h); everything else in the simulator goes
// through these functions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vestrel::sim {

// One serial-interface parameter of a central unit: its id on the wire, how many bytes its
// value takes in a reply (1 or 2) and the value.
struct UartParam {
  uint8_t id = 0;
  uint8_t width = 2;
  uint16_t value = 0;
};
inline constexpr int kUartParams = 11;

struct Device {
  uint8_t address = 0;
  uint8_t type = 0;
  uint8_t version = 0;
  uint8_t variant = 0;  // identify reply byte 2 (panel count of the panels)
  std::vector<uint8_t> memory;
  std::array<UartParam, kUartParams> uart{};
  std::array<uint8_t, 6> clock{};  // hour, minute, second, day, month, year % 100
  int clockSets = 0;               // clock frames accepted
  int writesEnded = 0;             // end-of-write commands received
};

// Size of the memory of a device type (the configurator's image buffer of its family), 0 for a
// type the configurator does not know.
std::size_t MemorySizeOfType(uint8_t type);

// The memory a device starts with. The single place where factory images come in: the central
// unit's factory image with its checksum; for the other types the area of the firmware's layout
// after its defaults, as far as the device holds it; zeros of the family's size for a version
// without a layout. tests/files/factory holds the same memories written down by hand, and a test
// holds this to them byte for byte.
std::vector<uint8_t> DefaultMemory(uint8_t type, uint8_t version, uint8_t variant);

// A device whose layout is a block (twenty-loop 1.01, relay 1.01, four-line, panels 1.04 and
// 2.00) keeps its own bus address in the block's third byte under its checksum, as the device
// itself does.
void PlaceOwnAddress(Device& d);
// A panel loaded from a device file holds what the panel itself would: the 631 bytes of a 1.00
// panel, and for the block layouts its own address in byte 2 when the area's checksum holds.
void SettlePanelFileMemory(Device& d);

// Memory index addressed by the index of a byte read or write (commands 5 and 9); -1 when the
// index falls outside the memory. Most devices count from 1, the relay module from 0 (its
// family's byteCommandBase).
long ByteCommandMemoryIndex(const Device& d, unsigned index);

// Memory offset of a block read or write (commands 67 and 65) with its area code (byte
// argument) and word argument; -1 when the device has no such area (it then stays silent).
long BlockMemoryOffset(const Device& d, uint8_t area, uint16_t word);

// The eleven serial-interface parameters a central unit starts with (ids 20 to 30).
std::array<UartParam, kUartParams> DefaultUartParams();

// A device as it comes from the factory at an address.
Device MakeDevice(uint8_t address, uint8_t type, uint8_t version, uint8_t variant);

// Loads a device configuration file (.dmp) into a device: a plain file is a type byte, a
// version byte and the memory; the self-describing kinds (twenty-loop module 1.01, panels
// 1.04 and 2.00, relay module 1.01, four-line module) are the memory itself, starting with
// their own type and version bytes. `device` gets type, version and variant from the file.
// Returns false with a reason on an unreadable or too short file.
bool LoadDeviceFile(const std::string& path, uint8_t address, Device& device, std::string& error);

}  // namespace vestrel::sim
