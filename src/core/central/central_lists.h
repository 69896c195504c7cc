// The central unit's tables in the main element list (device types, devices, zones, zone
// groups, system relays, passwords), their single rows as the editor windows rebuild them, and
// the tables the central unit's windows derive from its image. They belong to the central unit:
// the lists show them for its group nodes (lists/lists.h), its editors return its rows.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "app/list_content.h"

namespace vestrel::lists {

// ---- The central unit's tables (ListView1, single selection) --------------------------------
// `image` is the central unit's 65536-byte image.

ListContent TipListFill(const uint8_t* image);      // device types (01)
ListContent ModuleListFill(const uint8_t* image);   // devices (02)
ListContent ZonListFill(uint8_t* image);            // zones (03); stores the system zone's name
ListContent GroupListFill(const uint8_t* image);    // zone groups (04)
ListContent SysReleListFill(const uint8_t* image);  // system relays (05)
ListContent LevelPwdFill(const uint8_t* image);     // passwords (06)

// One row of those tables, as the editor windows rebuild it after a change.
ListRow TipRow(const uint8_t* image, int type);
ListRow ModuleRow(const uint8_t* image, int address);
ListRow ZoneRow(const uint8_t* image, int zone);  // zone 0: the name stored in the image
ListRow GroupRow(const uint8_t* image, int group);
ListRow SysRelayRow(const uint8_t* image, int address, int relayNumber);
ListRow PasswordRow(const uint8_t* image, int slot);

// The linked-element texts of those rows.
// Loops of zone position z: "005(1 - 3, 7), 127(2)".
std::string ZoneLoopsText(const uint8_t* image, int zone);
// Zone numbers of a 512-bit zone bitmap, walked from position 511 down to 0, three digits
// each, runs joined: "001 - 003, 005".
std::string ZoneNumbersText(const uint8_t* image, const uint8_t* zoneBitmap);

// The PC-side tables the central unit's windows work with, rebuilt from the image as the
// group and relay lists rebuild them.
// Zone-in-group flags: byte z = 1 when zone position z is in the bitmap of a numbered group.
std::array<uint8_t, 512> ZoneInGroupFlags(const uint8_t* image);
// Zone-relay cross table: bit (z, r) set when relay entry r, in use by a listed device relay,
// has bit z in its zone bitmap.
using RelayCrossTable = std::array<std::bitset<256>, 512>;
RelayCrossTable RelayZoneCrossTable(const uint8_t* image);

// The picture of a zone by its type: fire (0), technological (1), dependent (2); none for
// another code. The zone list and the windows' zone lists show it.
int ZoneTypeIcon(int type);

// The run format of the linked-element texts, for a sequence of numbers in walk order:
// "%.3i"-formatted (threeDigits) or plain numbers; a number one above the previous starts or
// continues a run written "first - last"; other numbers are joined with ", ".
std::string NumberRuns(const std::vector<int>& numbers, bool threeDigits);

}  // namespace vestrel::lists
