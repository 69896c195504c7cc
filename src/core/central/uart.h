// The eleven timing and retry parameters of the central unit's own serial interfaces. They
// live outside the configuration image and are read (command 63) and written (command 61)
// one by one. `UartSettings` is the state of the window that edits them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/outcome.h"
#include "app/settings.h"
#include "link/link.h"

namespace vestrel::central {

inline constexpr int kUartParameters = 11;
inline constexpr uint8_t kUartReplyMark = 0x3E;

struct UartParameterInfo {
  uint8_t id;            // parameter id on the wire
  const char* label;     // catalogue key
  bool milliseconds;     // true: 2 bytes in eighths of a millisecond; false: a 1-byte count
  uint16_t factoryWire;  // factory value on the wire
};

const std::array<UartParameterInfo, kUartParameters>& UartParameterTable();

struct UartParameter {
  uint16_t wire = 0;     // the value that a write sends
  bool known = false;    // false: not read
  bool entered = false;  // the person gave the value (typed it, or chose the factory values)
  uint16_t last = 0;     // last value read from or written to the unit
  bool enabled = false;  // the fields are shown with a value
  bool refused = false;  // the unit refused it at the last write
};

struct UartSettings {
  std::array<UartParameter, kUartParameters> params{};
  bool answered = false;   // at least one parameter answered the last read
  bool writeEnabled = false;

  // The shown value: milliseconds (wire div 8) or the count.
  int Shown(int index) const;
  // Sets the wire value from a shown value, clamped to the field's range (0..1000 ms or
  // 0..10), as leaving the field does; the parameter counts as entered.
  void SetShown(int index, long value);
  // Sets the wire value as the up-down arrows do (0..8000 for times, 0..10 for counts).
  void SetWire(int index, long wire);
  // Factory values into every field; nothing is sent.
  void LoadDefaults();
};

// Opens the port, asks every parameter in order (stopping at the first failed exchange),
// closes the port. The parameters that answered before a failed exchange are kept. PortError
// when the port did not open, Failed when an exchange was given up.
Result ReadUartSettings(Link& link, const SystemSettings& settings, uint8_t address, UartSettings& state);

// Opens the port and sends every parameter whose wire value differs from its last known one.
// A parameter that was never read is sent only when the person entered a value for it: its
// field would otherwise send whatever it happens to hold. A refused parameter loses its fields
// and is asked again, so that its value is what the unit holds (not read when it does not
// tell); the others are still sent. Ends Ok with the notice "Изменения записаны успешно." when
// every parameter was taken; Failed with a notice naming the refused parameters (and their
// `refused` flags set) when one was not; a failed port (PortError) or a given-up exchange
// (Failed) ends without a notice.
Result WriteUartSettings(Link& link, const SystemSettings& settings, uint8_t address, UartSettings& state);

}  // namespace vestrel::central
