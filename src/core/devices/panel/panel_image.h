// Indicator panels: the shared 2642-byte image of the panel family and its three firmware
// layouts (first-generation panel 1.00 and 1.04, second-generation panel 2.00), their default
// images, checksums, code tables, name lists, identification rules and the conversions between
// the layouts. Everything here works on plain byte buffers; the transfer routines and the file
// routines build on it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bus/bus.h"
#include "devices/code_table.h"

namespace vestrel {

// ---- The buffer and its three areas -------------------------------------------------------

inline constexpr std::size_t kGiraImageSize = 2642;

// Version 1.00: 632 bytes at buffer offset 0; the device holds the first 631 of them.
inline constexpr std::size_t kGira100Offset = 0;
inline constexpr std::size_t kGira100Size = 632;
inline constexpr std::size_t kGira100DeviceSize = 631;
inline constexpr std::size_t kGira100Types = 504;     // one nibble per indicator
inline constexpr std::size_t kGira100SignalTime = 630;
inline constexpr std::size_t kGira100FileOnly = 631;  // carried in files, never sent

// Version 1.04: 762 bytes at buffer offset 632; area offsets are device addresses.
inline constexpr std::size_t kGira104Offset = 632;
inline constexpr std::size_t kGira104Size = 762;
inline constexpr std::size_t kGira104Zones = 3;         // area offset of zone word 0
inline constexpr std::size_t kGira104Types = 507;       // area offset of type byte 0
inline constexpr std::size_t kGira104SignalTime = 759;  // area offset
inline constexpr std::size_t kGira104Crc = 760;         // area offset, low byte first

// Version 2.00 (second-generation panel): 1248 bytes at buffer offset 1394.
inline constexpr std::size_t kGira200Offset = 1394;
inline constexpr std::size_t kGira200Size = 1248;
inline constexpr std::size_t kGira200SignalTime = 3;   // area offsets from here on
inline constexpr std::size_t kGira200PowerMode = 4;
inline constexpr std::size_t kGira200UartMode = 5;
inline constexpr std::size_t kGira200Records = 6;      // 4 bytes per indicator
inline constexpr std::size_t kGira200Inputs = 1222;    // 2 bytes per input
inline constexpr std::size_t kGira200Crc = 1246;

// Common header of the block areas (1.04 and 2.00).
inline constexpr std::size_t kGiraAreaType = 0;
inline constexpr std::size_t kGiraAreaVersion = 1;
inline constexpr std::size_t kGiraAreaOwnByte = 2;  // own address in memory, panel count in files

inline constexpr int kGira1Indicators = 252;
inline constexpr int kGira2Indicators = 304;
inline constexpr int kGira2Inputs = 12;
inline constexpr int kGira1MaxPanels = 3;  // extension panels of the first generation
inline constexpr int kGira2MaxPanels = 5;

// The area of a firmware version (100 to 103 all mean the 1.00 layout): offset and size in the
// buffer, or {0, 0} for a version that has none.
struct GiraArea {
  std::size_t offset = 0;
  std::size_t size = 0;
};
GiraArea GiraAreaOf(unsigned version);

// ---- Indicators and panels ----------------------------------------------------------------

// First indicator of panel p: first generation 0, 60, 124, 188; second generation 0, 4, 64, ...
int Gira1PanelBase(int panel);
int Gira2PanelBase(int panel);
// Indicators on panel p: 60 / 64 (first generation), 4 / 60 (second generation).
int Gira1PanelSize(int panel);
int Gira2PanelSize(int panel);
// The extension panel count of a second-generation panel converted from a first-generation
// file of version byte `fromVersionByte` (100 to 103, or 104): the least that shows every
// indicator the conversion carried over (the conversion itself leaves the count to the device).
uint8_t PanelsCoveringConversion(unsigned fromVersionByte);

// Version 1.00: zone word k at 2k, type nibble of k in byte 504 + k/2 (low nibble for even k).
int16_t Gira100Zone(const uint8_t* image, int k);
void SetGira100Zone(uint8_t* image, int k, int16_t zone);
uint8_t Gira100Type(const uint8_t* image, int k);
void SetGira100Type(uint8_t* image, int k, uint8_t code);

// Version 1.04: zone word k at buffer offset 635 + 2k, type byte at 1139 + k.
int16_t Gira104Zone(const uint8_t* image, int k);
void SetGira104Zone(uint8_t* image, int k, int16_t zone);
uint8_t Gira104Type(const uint8_t* image, int k);
void SetGira104Type(uint8_t* image, int k, uint8_t code);

// Version 2.00, indicator record k at buffer offset 1400 + 4k: zone in bits 0 to 11 of the first
// word, type code in bits 4 to 7 of its high byte, indication bits 0 to 14 of the second word.
uint16_t Gira200Zone(const uint8_t* image, int k);
void SetGira200Zone(uint8_t* image, int k, uint16_t zone);  // bits 12 to 15 kept
uint8_t Gira200Type(const uint8_t* image, int k);
void SetGira200Type(uint8_t* image, int k, uint8_t code);   // zone bits kept
uint16_t Gira200Indication(const uint8_t* image, int k);     // bits 0 to 14
void SetGira200Indication(uint8_t* image, int k, uint16_t bits);  // bit 15 kept

// Indication bits of the second generation: group s (restored 0, violated 1, faulty 2), column
// c (red 0, yellow 1, green 2, flashing 3, beep 4) is bit 5s + c.
enum GiraState { kGiraRestored = 0, kGiraViolated = 1, kGiraFaulty = 2 };
enum GiraLight { kGiraRed = 0, kGiraYellow = 1, kGiraGreen = 2, kGiraFlashing = 3, kGiraBeep = 4 };
constexpr int GiraIndicationBit(int state, int light) { return 5 * state + light; }

// Second-generation inputs: two bytes per input s at buffer offset 2616 + 2s.
uint8_t& Gira200InputByte(uint8_t* image, int input, int which);
uint8_t Gira200InputByte(const uint8_t* image, int input, int which);

// ---- Default areas, checksums -------------------------------------------------------------

// The factory areas: 632 bytes (1.00), 762 bytes (1.04, own address 0, checksum stored),
// 1248 bytes (2.00, own-address byte 2, checksum stored).
const std::array<uint8_t, kGira100Size>& Gira100Default();
const std::array<uint8_t, kGira104Size>& Gira104Default();
const std::array<uint8_t, kGira200Size>& Gira200Default();

// The checksum of a block area over all its bytes but the last two, stored low byte first.
bool GiraAreaChecksumOk(const uint8_t* area, std::size_t size);
void SealGiraArea(uint8_t* area, std::size_t size);
// Puts the own address into byte 2 of a block area and renews its checksum.
void StampGiraArea(uint8_t* area, std::size_t size, uint8_t address);

// The default memory of a device, as a panel of this type and version holds it from the
// factory: the area of its version, with the own address in place for the block layouts.
// Empty for a combination that is not a panel.
std::vector<uint8_t> GiraDeviceMemory(unsigned type, unsigned version, uint8_t address);

// ---- New configuration, versions ----------------------------------------------------------

// New configuration of a version's area inside the 2642-byte buffer.
void NewGira100(uint8_t* image);
void NewGira104(uint8_t* image, uint8_t address);
void NewGira200(uint8_t* image, uint8_t address);

// Converts into the 1.00 area from the 1.04 area (version 104); any other version: nothing.
void ChangeVerGira100(uint8_t* image, unsigned fromVersion);
// Converts into the 1.04 area from the 1.00 area (version 100 to 103, the panels that exist).
void ChangeVerGira104(uint8_t* image, uint8_t address, unsigned fromVersion);
// Converts into the 2.00 area from the 1.00 area (100 to 103) or the 1.04 area (104).
void ChangeVerGira200(uint8_t* image, uint8_t address, unsigned fromVersion);
// Indication bits of second-generation indicator k for first-generation type t.
void ChangeInd(uint8_t* image, int k, uint8_t t);

// The block area as a device file carries it: byte 2 holds the panel count and the checksum is
// renewed over it; afterwards byte 2 holds the address again (the stored checksum stays the
// file's, as the write routine renews it before sending). Returns the file bytes.
std::vector<uint8_t> GiraFileBlock(uint8_t* image, unsigned version, uint8_t panelCount,
                                   uint8_t address);

// Puts the bytes a file holds for a version's area into their place (as many as there are, at
// most the area). True when the area is whole: 632 bytes for version 1.00; for the block
// layouts all their bytes with a matching checksum.
bool LoadGiraArea(uint8_t* image, unsigned version, const uint8_t* bytes, std::size_t count);

// ---- Code tables and names ----------------------------------------------------------------

// One row of a code table: the combo box text (a catalogue key), the stored code, the list icon.
using PanelCodeRow = CodeRow;

// The twelve indication types of the first-generation panel (both versions).
extern const std::array<PanelCodeRow, 12> IndicationTypeTable;
// The three indication types of the second-generation panel; only a technological indicator
// has an indication grid.
extern const std::array<PanelCodeRow, 3> IndicationTypeTableV200;
inline constexpr uint8_t kIndicationTechnological = 2;
// Second-generation module settings: power supply monitoring and UART mode (text, code).
extern const std::array<PanelCodeRow, 2> GiraPowerModeTable;
extern const std::array<PanelCodeRow, 3> GiraUartModeTable;
// Names of the twelve inputs of the second-generation panel.
extern const std::array<const char*, kGira2Inputs> GIRAShsName;
// Input i of the second-generation panel as the lists name it: "ШС-01 Кнопка 1.1 ПУСК".
std::string GiraInputCaption(int i);

// The list icon of an indication type code, or kNoIcon for a code outside the table.
int Gira1TypeIcon(unsigned code);
int Gira2TypeIcon(unsigned code);

// The colour bits that ChangeInd sets for first-generation types 2 to 11: the lights on in the
// state restored and in the state violated, as {red, yellow, green} each.
struct FirstGenerationColours {
  uint8_t restored[3];
  uint8_t violated[3];
};
// Row for type t (2 to 11), or null.
const FirstGenerationColours* Gira1TypeColours(unsigned t);

// ---- Identification -----------------------------------------------------------------------

// Whether an identify reply names the panel of the record: version 1.00 expects type 2 and the
// firmware byte 100 + panel count, version 1.04 type 2 and 104, version 2.00 type 5 and 200.
bool GiraIdentityMatches(const ModuleEntry& entry, const uint8_t* reply);

// The order in which version 1.00 moves its bytes: inclusive ranges of area offsets, panel 0
// first, then each extension panel that exists.
std::vector<std::pair<int, int>> Gira100TransferRanges(int panelCount);
// Bytes moved by that order: 151 + 160 n.
int Gira100TransferCount(int panelCount);

}  // namespace vestrel
