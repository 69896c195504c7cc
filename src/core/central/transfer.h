// Moving the central unit image between the unit and the PC in 64-byte blocks (commands 67
// and 65 through the block exchange), region by region.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "bus/bus.h"

namespace vestrel::central {

struct TransferRegion {
  uint16_t start;
  uint8_t kind;  // memory kind sent as the byte argument
  uint16_t size;
};

// The regions tile the whole 64 KB space in this order.
inline constexpr TransferRegion kTransferRegions[12] = {
    {0x0000, 0, 128},  {0x0080, 0, 128},    {0x0100, 0, 4224}, {0x1180, 0, 1920},
    {0x1900, 0, 8192}, {0x3900, 0, 18176},  {0x8000, 0, 10240}, {0xA800, 0, 16384},
    {0xE800, 0, 6127}, {0xFFEF, 0, 1},      {0xFFF0, 0, 12},   {0xFFFC, 0, 4},
};

// A firmware 1.00 unit: its 49,096 bytes from address 0 in the same blocks.
inline constexpr TransferRegion kTransferRegions100[1] = {{0x0000, 0, 49096}};

inline constexpr int kBlockSize = 64;
// The progress range is 1..1023: every region but the one-byte row, 65535 bytes, divided by
// 64. There are more blocks (1027) than that, so the bar stays full for the last few.
inline constexpr int kProgressMax = 1023;

inline constexpr uint8_t kReplyBlockRead = 0x44;
inline constexpr uint8_t kReplyBlockWritten = 0x42;

// Calls `block(kind, start, count)` for every block in transfer order; stops and returns
// false as soon as it returns false.
bool ForEachBlock(const std::function<bool(uint8_t kind, uint16_t start, int count)>& block);
bool ForEachBlock(std::span<const TransferRegion> regions,
                  const std::function<bool(uint8_t kind, uint16_t start, int count)>& block);
int BlockCount();
int BlockCount100();

// Compacts the central image before it is written or saved, unless the person switched the
// sorting off (NoSorting, 1.052 edition).
void CompactBeforeStoring(Bus& bus);

// The 1.00 memory of the current image for a 1.00 unit or file: compacted (unless switched
// off) and moved into the 1.00 form over the memory it came from. Empty, with a message, when
// the image uses loop entries a 1.00 unit has no room for.
std::vector<uint8_t> StoredImage100(Bus& bus);

}  // namespace vestrel::central

namespace vestrel {

// The routines the central unit's version slots hold (central/family.cpp): firmware 2.00 in
// its twelve regions, firmware 1.00 from address 0.
bool ReadCentralUnit(Bus& bus, ModuleEntry& entry);
bool WriteCentralUnit(Bus& bus, ModuleEntry& entry);
void PrepareCentralUnit(Bus& bus, const ModuleEntry& entry);
bool ReadCentralUnit100(Bus& bus, ModuleEntry& entry);
bool WriteCentralUnit100(Bus& bus, ModuleEntry& entry);

}  // namespace vestrel
