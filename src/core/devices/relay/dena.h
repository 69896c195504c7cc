// Addressable relay module (type 3): the 30-byte image with the area of firmware 1.00
// (bytes 0 to 11) and of firmware 1.01 (bytes 12 to 29), default areas, the check value of
// the 1.01 area, the program tables and the conversions. Device memory addresses are the
// offsets within the area, counted from 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "devices/code_table.h"

namespace vestrel::dena {

inline constexpr std::size_t kImageSize = 30;
inline constexpr int kRelays = 6;
// The memory cell of image byte 0 in the byte read and write commands: the module counts from 0.
inline constexpr unsigned kByteCommandBase = 0;

inline constexpr std::size_t kArea100 = 0;
inline constexpr std::size_t kSize100 = 12;
constexpr std::size_t Program100(int k) { return 0 + k; }
constexpr std::size_t Time100(int k) { return 6 + k; }

inline constexpr std::size_t kArea101 = 12;
inline constexpr std::size_t kSize101 = 18;
inline constexpr std::size_t kType101 = 12;
inline constexpr std::size_t kVersion101 = 13;
inline constexpr std::size_t kAddress101 = 14;
constexpr std::size_t Program101(int k) { return 15 + k; }
constexpr std::size_t Time101(int k) { return 21 + k; }
inline constexpr std::size_t kUart101 = 27;
inline constexpr std::size_t kChecksum101 = 28;  // low byte first, over bytes 12 to 27

const std::array<uint8_t, kSize100>& DefaultArea100();
// As stored: own address 0, check value 0.
const std::array<uint8_t, kSize101>& DefaultArea101();

uint16_t Checksum101(const uint8_t* image);
bool ChecksumOk101(const uint8_t* image);
void RenewChecksum101(uint8_t* image);

void NewModule100(uint8_t* image);
void NewModule101(uint8_t* image, uint8_t address);

// Program codes are copied unchanged in both directions. ChangeVer101 acts only when
// `fromVersion` is 100, ChangeVer100 only when it is 101.
void ChangeVer101(uint8_t* image, uint8_t address, unsigned fromVersion);
void ChangeVer100(uint8_t* image, unsigned fromVersion);

// Program tables of the combo "Начальное состояние реле :"; the switch-off program is 2 in
// version 1.01 and 0 in version 1.00.
inline constexpr CodeRow ProgramTableV101[4] = {
    {"1 - Включить (замкнуть)", 1, kNoIcon},
    {"2 - Выключить (разомкнуть)", 2, kNoIcon},
    {"9 - Лампа", 9, kNoIcon},
    {"10 - ПЦН", 10, kNoIcon},
};
inline constexpr CodeRow ProgramTableV100[4] = {
    {"1 - Включить (замкнуть)", 1, kNoIcon},
    {"2 - Выключить (разомкнуть)", 0, kNoIcon},
    {"9 - Лампа", 9, kNoIcon},
    {"10 - ПЦН", 10, kNoIcon},
};

}  // namespace vestrel::dena
