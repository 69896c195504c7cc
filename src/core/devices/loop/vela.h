// Twenty-loop module (type 1): the 434-byte image that holds the area of firmware 1.00
// (buffer bytes 0 to 213) and of firmware 1.01 (bytes 214 to 433), the default areas, the
// checksum of the 1.01 area, the code tables, and the conversions between the versions.
// Byte n of an area is device memory cell n+1 of the byte commands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "devices/code_table.h"

namespace vestrel::vela {

inline constexpr std::size_t kImageSize = 434;
inline constexpr int kLoops = 20;
// The memory cell of an area's first byte in the byte read and write commands.
inline constexpr unsigned kByteCommandBase = 1;
inline constexpr int kRelays = 5;

// Firmware 1.00 area.
inline constexpr std::size_t kArea100 = 0;
inline constexpr std::size_t kSize100 = 214;
constexpr std::size_t LoopByte100(int i) { return 0 + i; }
constexpr std::size_t LoopTime100(int i) { return 20 + i; }
constexpr std::size_t RelayProgram100(int k) { return 60 + k; }
constexpr std::size_t RelayTime100(int k) { return 67 + k; }
constexpr std::size_t LoopFlags100(int i) { return 92 + i; }
constexpr std::size_t RelayDelay100(int k, int i) { return 112 + 20 * k + i; }
inline constexpr std::size_t kResetTime100 = 212;
inline constexpr std::size_t kUart100 = 213;

// Firmware 1.01 area.
inline constexpr std::size_t kArea101 = 214;
inline constexpr std::size_t kSize101 = 220;
inline constexpr std::size_t kType101 = 214;
inline constexpr std::size_t kVersion101 = 215;
inline constexpr std::size_t kAddress101 = 216;
constexpr std::size_t LoopByte101(int i) { return 217 + i; }
constexpr std::size_t LoopTime1_101(int i) { return 237 + i; }
constexpr std::size_t LoopTime2_101(int i) { return 257 + i; }
constexpr std::size_t RelayProgram101(int k) { return 277 + k; }
inline constexpr std::size_t kPowerMode101 = 282;
constexpr std::size_t RelayTime101(int k) { return 284 + k; }
constexpr std::size_t LoopFlags101(int i) { return 309 + i; }
constexpr std::size_t RelayDelay101(int k, int i) { return 329 + 20 * k + i; }
inline constexpr std::size_t kResetTime101 = 429;
inline constexpr std::size_t kAnalysisDelay101 = 430;
inline constexpr std::size_t kUart101 = 431;
inline constexpr std::size_t kChecksum101 = 432;  // low byte first, over bytes 214 to 431

// Loop byte: bits 0 to 2 the type code, bit 3+k relay k+1 controlled by the loop.
inline constexpr uint8_t kLoopTypeMask = 0x07;
constexpr uint8_t RelayBit(int k) { return static_cast<uint8_t>(1u << (3 + k)); }
// Loop flags of 1.01: bit 0 dependence "A" / discrete input, bit 3 automatic fault reset,
// bit 6 dependence "B" / input inversion. 1.00 keeps only bit 3 in its flags.
inline constexpr uint8_t kFlagDependenceA = 0x01;
inline constexpr uint8_t kFlagAutoReset = 0x08;
inline constexpr uint8_t kFlagDependenceB = 0x40;

// The default areas as stored: own address 0 and checksum 0 in the 1.01 area.
const std::array<uint8_t, kSize100>& DefaultArea100();
const std::array<uint8_t, kSize101>& DefaultArea101();

// Checksum of the 1.01 area of a 434-byte image.
uint16_t Checksum101(const uint8_t* image);
bool ChecksumOk101(const uint8_t* image);
void RenewChecksum101(uint8_t* image);

// New module: the version's default area; for 1.01 with the own address and its checksum.
void NewModule100(uint8_t* image);
void NewModule101(uint8_t* image, uint8_t address);

// Conversion of the other version's area into this version's area. Does nothing unless
// `fromVersion` is the other version (100 for ChangeVer101, 101 for ChangeVer100).
void ChangeVer101(uint8_t* image, uint8_t address, unsigned fromVersion);
void ChangeVer100(uint8_t* image, unsigned fromVersion);

// Loop type codes of 1.01.
inline constexpr uint8_t kLoopActive = 0;
inline constexpr uint8_t kLoopCombined = 1;
inline constexpr uint8_t kLoopPassive = 2;
inline constexpr uint8_t kLoopSupervisedTechnological = 4;
inline constexpr uint8_t kLoopTechnological = 5;

inline constexpr CodeRow LoopTypeTableV101[5] = {
    {"0 - Активный (паралл.) шлейф", kLoopActive, kIconFireDetector},
    {"1 - Комбинированный шлейф", kLoopCombined, kIconCombinedLoop},
    {"2 - Пассивный (послед.) шлейф", kLoopPassive, kIconHeatLoop},
    {"4 - Технологический шлейф с контролем", kLoopSupervisedTechnological, kIconTechnological},
    {"5 - Технологический шлейф", kLoopTechnological, kIconTechnological},
};

inline constexpr CodeRow LoopTypeTableV100[4] = {
    {"0 - Дымовой шлейф", 0, kIconFireDetector},
    {"1 - Комбинированный шлейф", 1, kIconCombinedLoop},
    {"2 - Тепловой шлейф", 2, kIconHeatLoop},
    {"5 - Технологический шлейф", 5, kIconTechnological},
};

inline constexpr CodeRow RelayProgramTable[18] = {
    {"0 - Не управлять", 0, kNoIcon},
    {"1 - Включить (замкнуть)", 1, kNoIcon},
    {"2 - Выключить (разомкнуть)", 2, kNoIcon},
    {"3 - Включить (замкнуть) на время", 3, kNoIcon},
    {"4 - Выключить (разомкнуть)  на время", 4, kNoIcon},
    {"5 - Мигать из состояния выключено", 5, kNoIcon},
    {"6 - Мигать из состояния включено", 6, kNoIcon},
    {"7 - Мигать на время из состояния выключено", 7, kNoIcon},
    {"8 - Мигать на время из состояния включено", 8, kNoIcon},
    {"11 - Включение АСПТ", 11, kNoIcon},
    {"12 - Сирена", 12, kNoIcon},
    {"13 - Пожарный ПЦН", 13, kNoIcon},
    {"14 - Неисправность", 14, kNoIcon},
    {"15 - Пожарная лампа", 15, kNoIcon},
    {"25 - Включить на время при нарушении технологического ШС", 25, kNoIcon},
    {"26 - Выключить на время при нарушении технологического ШС", 26, kNoIcon},
    {"31 - Включить при нарушении технологического ШС", 31, kNoIcon},
    {"32 - Выключить при нарушении технологического ШС", 32, kNoIcon},
};


}  // namespace vestrel::vela
