// Four-line module (type 4, firmware 1.00): the 785-byte image, its default, its checksum,
// the component type and relay program tables and the names of the four state points.
// Device memory addresses are 0-based and equal the image offset; transfers go in blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/code_table.h"
#include "devices/loop/vela.h"

namespace vestrel::kima {

inline constexpr std::size_t kImageSize = 785;
inline constexpr int kComponents = 128;   // 4 lines of 32
inline constexpr int kComponentsPerLine = 32;
inline constexpr int kStatePoints = 4;    // elements 128 to 131

inline constexpr std::size_t kType = 0;
inline constexpr std::size_t kVersion = 1;
inline constexpr std::size_t kAddress = 2;
// Component byte (e < 128): bits 0 to 3 type code, bit 4 controls the relay.
// State point byte (e 128 to 131): bit 5 fault, bit 6 event, bit 7 inversion.
constexpr std::size_t ElementByte(int e) { return 3 + e; }
constexpr std::size_t Time1(int c) { return 135 + c; }
constexpr std::size_t Time2(int c) { return 263 + c; }
inline constexpr std::size_t kRelayProgram = 391;
inline constexpr std::size_t kRelayTime = 392;
inline constexpr std::size_t kRelayFlags = 393;
inline constexpr std::size_t kPowerMode = 394;
inline constexpr std::size_t kLineMode = 395;
constexpr std::size_t ComponentFlags(int c) { return 524 + c; }
constexpr std::size_t RelayDelay(int c) { return 652 + c; }
inline constexpr std::size_t kResetTime = 780;
inline constexpr std::size_t kAnalysisDelay = 781;
inline constexpr std::size_t kUart = 782;
inline constexpr std::size_t kChecksum = 783;  // low byte first, over bytes 0 to 782

inline constexpr uint8_t kComponentTypeMask = 0x0F;
inline constexpr uint8_t kComponentRelay = 0x10;
inline constexpr uint8_t kStateFault = 0x20;
inline constexpr uint8_t kStateEvent = 0x40;
inline constexpr uint8_t kStateInversion = 0x80;
// Relay flags (byte 393).
inline constexpr uint8_t kRelaySupplySupervision = 0x01;
inline constexpr uint8_t kRelayLineSupervision = 0x02;
inline constexpr uint8_t kRelayOnShort = 0x04;
inline constexpr uint8_t kRelayOnBreak = 0x08;
inline constexpr uint8_t kRelayOnNoPower = 0x10;
// Component flags: bit 0 dependence "A", bit 3 automatic fault reset.
inline constexpr uint8_t kFlagDependenceA = 0x01;
inline constexpr uint8_t kFlagAutoReset = 0x08;

// Block transfer: 49 blocks of 16 bytes, then one byte at 784.
inline constexpr int kBlockSize = 16;
inline constexpr int kFullBlocks = 49;

// The default image as stored: own address 0, checksum 0.
const std::array<uint8_t, kImageSize>& DefaultImage();

uint16_t Checksum(const uint8_t* image);
bool ChecksumOk(const uint8_t* image);
void RenewChecksum(uint8_t* image);

// New module: the default image, the own address, its checksum.
void NewModule(uint8_t* image, uint8_t address);

// Component c lies on line LineOf(c) (1 to 4) at position c mod 32 + 1.
constexpr int LineOf(int c) { return c / kComponentsPerLine + 1; }
// Component c as the lists name it: "Шлейф №005(1-05)"; state point s: "ШС-129 Контроль линии"
// (translated).
std::string ComponentCaption(int c);
std::string StateCaption(int s);
// Number of lines the component list shows for a line mode: 4, 3 or 2 (the others are joined
// into rings); a mode outside 0 to 2 shows the two lines that every mode shows.
int LinesInUse(uint8_t lineMode);

// Component type codes.
inline constexpr uint8_t kComponentAbsent = 0;
inline constexpr uint8_t kComponentFireDetector = 1;

inline constexpr CodeRow ComponentTypeTable[5] = {
    {"0 - Компонент отсутствует", kComponentAbsent, kIconNoComponent},
    {"1 - Пожарный автоматический", kComponentFireDetector, kIconFireDetector},
    {"2 - Пожарный ручной", 2, kIconManualCallPoint},
    {"3 - Адресный расширитель", 3, kIconAddressExpander},
    {"4 - Технологический компонент", 4, kIconTechnological},
};

// The relay program table of the twenty-loop module without its row "11 - Включение АСПТ".
inline constexpr std::array<CodeRow, 17> RelayProgramTableKIMA = [] {
  std::array<CodeRow, 17> t{};
  std::size_t n = 0;
  for (const CodeRow& r : vela::RelayProgramTable)
    if (r.code != 11) t[n++] = r;
  return t;
}();

inline constexpr const char* StateShsName[kStatePoints] = {"Контроль линии", "Питание выхода",
                                                           "Состояние выхода", "Питание прибора"};
inline constexpr const char* LineModeNames[3] = {"1/2/3/4 Независимые", "1/3 Независ., 2-4 Кольцо",
                                                 "1-3 Кольцо, 2-4 Кольцо"};

}  // namespace vestrel::kima
