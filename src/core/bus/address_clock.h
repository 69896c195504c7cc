// The device page of every property window: giving a device a new bus address, and setting its
// clock to the PC's local time.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>

#include "app/outcome.h"
#include "bus/bus.h"
#include "bus/device_types.h"

namespace vestrel {

enum class AddressChange {
  Changed,    // the device answered from its new address; table, images and node moved
  Refused,    // the new address is taken or answers (told); put the old one back
  Unchanged,  // the port did not open, the device did not take the address, or the person
              // gave up and the device still answers at the old address; nothing moved
  Lost,       // the reply was lost and the device answers at neither address (told);
              // nothing moved
};

// How an address change ended: Ok when the device moved (with a notice when its reply was
// lost on the way), else Failed, with a notice for a refusal and for a device lost.
struct AddressOutcome : Result {
  AddressChange change = AddressChange::Unchanged;
};

// Highest address the device page accepts: 127 only for the central unit.
inline uint8_t HighestAddress(uint8_t type) { return type == kTypeCentral ? 127 : 126; }

// The two refusals, "%s%d%s%s\n%s". `translate` is false for the windows that show the
// fragments as they stand.
std::string AddressTakenText(uint8_t address, uint8_t type, bool translate = true);
std::string AddressAnswersText(uint8_t address, uint8_t type, bool translate = true);

// Address change of the device at `oldAddress` to `newAddress` (ButtChengeAdrClick). When the
// reply to the change does not come (the person gave up), both addresses are asked: a device
// that answers at the new one is moved there (with a message that the reply was lost).
AddressOutcome ChangeAddress(Bus& bus, uint8_t oldAddress, uint8_t newAddress, bool translate = true);

// The clock data: hour, minute, second, day of month, month, year modulo 100.
std::array<uint8_t, 6> ClockData(const std::tm& local);
// The clock display, "dd.mm.yyyy hh:mm:ss".
std::string ClockText(const std::tm& local);
// The PC's local time now.
std::tm LocalTimeNow();

inline constexpr uint16_t kClockCodeWord = 0x290B;

// Clock setting (ButtSetTimeClick) with the given local time. Ends as a port error with the
// port's message when the port did not open, Failed when the person gave up; the reply is not
// examined.
Result SetClock(Bus& bus, uint8_t address, const std::tm& local);

}  // namespace vestrel
