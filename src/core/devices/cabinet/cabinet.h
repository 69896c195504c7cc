// Actuator control cabinets: ventilation (type 20, 214 bytes), pump (type 21, 126 bytes) and
// valve (type 22, 86 bytes). Plain byte images without checksum; image byte i is device cell
// i+1 of the byte commands. Bytes not named here are kept and written back as they are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vestrel::cabinet {

// The memory cell of image byte 0 in the byte read and write commands.
inline constexpr unsigned kByteCommandBase = 1;

// Flag byte of an input or a logic state.
inline constexpr uint8_t kFlagEvent = 0x01;
inline constexpr uint8_t kFlagInversion = 0x02;

namespace fan {  // type 20
inline constexpr std::size_t kImageSize = 214;
inline constexpr int kElements = 40;
inline constexpr std::size_t kManualRunTime = 67;   // "01 - Время работы в ручном режиме (с):"
inline constexpr std::size_t kDamperOpenTime = 68;  // "02 - Время открытия шибера (с):", 0 to 254
inline constexpr std::size_t kDelayOn = 123;        // "03 - Время задержки перед включением (с):"
inline constexpr std::size_t kUart = 213;
}  // namespace fan

namespace pump {  // type 21
inline constexpr std::size_t kImageSize = 126;
inline constexpr int kElements = 60;
inline constexpr int kInputs = 20;
inline constexpr int kFilterUnitMs = 50;
inline constexpr int kFilterMaxMs = 2000;  // 40 units, less than the byte holds
constexpr std::size_t InputFlags(int i) { return 0 + i; }         // inputs 1 to 20
constexpr std::size_t LogicFlags(int s) { return 20 + s; }        // states 21 to 60
constexpr std::size_t InputFilter(int i) { return 60 + i; }       // units of 50 ms
inline constexpr std::size_t kDelayOn = 116;         // "04 - Время задержки перед включением (с):"
inline constexpr std::size_t kSwitchOverTime = 117;  // "03 - Время переключения на резервный (с):"
inline constexpr std::size_t kManualRunTime1 = 120;  // "01 - Время работы H1 в ручном режиме (с):"
inline constexpr std::size_t kManualRunTime2 = 121;  // "02 - Время работы H2 в ручном режиме (с):"
inline constexpr std::size_t kUart = 125;
}  // namespace pump

namespace valve {  // type 22
inline constexpr std::size_t kImageSize = 86;
inline constexpr int kElements = 40;
inline constexpr int kInputs = 20;
inline constexpr int kFilterUnitMs = 5;
constexpr std::size_t InputFlags(int i) { return 0 + i; }    // inputs 1 to 20
constexpr std::size_t LogicFlags(int s) { return 20 + s; }   // states 21 to 40
constexpr std::size_t InputFilter(int i) { return 40 + i; }  // units of 5 ms
inline constexpr std::size_t kOpenContactorFilter = 75;   // units of 5 ms
inline constexpr std::size_t kCloseContactorFilter = 76;  // units of 5 ms
inline constexpr std::size_t kOpenTime = 80;
inline constexpr std::size_t kCloseTime = 81;
inline constexpr std::size_t kDelayBeforeOpen = 82;
inline constexpr std::size_t kDelayBeforeClose = 83;
inline constexpr std::size_t kUart = 85;
}  // namespace valve

// Image size of a cabinet type (20, 21, 22); 0 for any other type.
std::size_t ImageSize(unsigned type);
// Default image of a cabinet type, the factory configuration; empty for any other type.
std::span<const uint8_t> DefaultImage(unsigned type);

// Element name lists, one name per element number (index 0 is element 1).
extern const std::array<const char*, fan::kElements> FanShsName;
extern const std::array<const char*, pump::kElements> PumpShsName;
extern const std::array<const char*, valve::kElements> ValveShsName;
// Name list of a cabinet type; empty for any other type.
std::span<const char* const> ShsNames(unsigned type);
// Element i of a name list as the lists name it: "ШС-21 Питание 1" (translated).
std::string ElementCaption(std::span<const char* const> names, int i);

}  // namespace vestrel::cabinet
