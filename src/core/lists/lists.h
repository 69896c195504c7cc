// The contents of the main window's element lists. For the selected tree node the core decides
// which of the nine list views is shown and what it holds: its columns (caption, width,
// alignment) and its rows (caption, icon index into ImageList1, data code, state index and the
// texts of the sub-items). The GUI only displays a ListContent; the CLI can print one.
//
// Usage by the main window:
//   ListContent c = ReDrawList(config, selection);   // on every change of the tree selection
//   show view c.view (the other eight hidden), set its multi-selection to c.multiSelect,
//   replace its columns by c.columns and its rows by c.rows (the list sorts rows by caption).
//   On a double click on a row of the group summary (row.data is a group code):
//   if (auto target = SummaryRowTarget(config, selection, row)) select the tree child of the
//   device node whose group code and panel number equal target->group / target->panel.
//
// Every text is already translated through the chosen catalogue.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bus/bus.h"
#include "bus/command_states.h"
#include "bus/row_codes.h"
#include "devices/code_table.h"

namespace vestrel::lists {

// The nine list views of the main window, stacked on each other; exactly one is visible.
enum class View : int {
  ListView1 = 0,  // group summary, "not read" notice, the central unit's tables
  ShsVELA,        // loops and lines
  GIRA,           // indicators of one panel
  Rele,           // relay outputs of the twenty-loop and the relay module
  ReleKIMA,       // the relay output of the four-line module
  Input,          // cabinet inputs
  Logic,          // cabinet logic states
  LogicKIMA,      // state points of the four-line module
  Timer,          // cabinet timer settings
};
inline constexpr int kViewCount = 9;
// Component name of a view: "ListView1", "ListViewShsVELA", "ListViewGIRA", "ListViewRele",
// "ListViewReleKIMA", "ListViewInput", "ListViewLogic", "ListViewLogicKIMA", "ListViewTimer".
const char* ViewName(View v);

// Column widths as the list views take them: fit the header text, or fit the content.
inline constexpr int kFitHeader = -2;
inline constexpr int kFitContent = -1;

enum class Align { Left, Centre };

struct ListColumn {
  std::string caption;
  int width = kFitHeader;
  Align align = Align::Left;
};

// Data codes of element rows (bus/row_codes.h); a row of the group summary carries its group code.
using vestrel::RowCode;
using enum vestrel::RowCode;

struct ListRow {
  std::string caption;
  int icon = kNoIcon;  // index into ImageList1; kNoIcon: the row has no icon
  int data = 0;        // RowCode, a group code (group summary) or 0
  // Group summary: the bus address. Central unit tables: the element index (type code, bus
  // address, zone position, group position, or password slot); the relay list: the bus
  // address, with the relay number in the second sub-item. -1 where a row has none.
  int state = -1;
  std::vector<std::string> subItems;  // the texts of columns 1 and up
};

struct ListContent {
  View view = View::ListView1;
  bool multiSelect = false;
  std::vector<ListColumn> columns;  // always the whole set of the view's columns
  std::vector<ListRow> rows;        // in fill order; the view sorts them by caption text
};

// ---- The selected tree node and the redraw ------------------------------------------------

struct ListSelection {
  bool hasNode = false;  // false: no tree node is selected
  uint8_t address = 0;   // the node's state index (of the parent for a group node)
  int group = 0;         // the node's data value: 0 for a device node, else its group code
  int panel = -1;        // panel number of a panel node (GroupNode::panel), else -1

  bool operator==(const ListSelection&) const = default;
};

// The right-hand side for the selected node:
// - nothing selected: ListView1 without columns and rows;
// - a device whose configuration is not loaded: ListView1 with the column "Наименование" and
//   the one row "Прибор не прочитан" (icon 5);
// - a device being read (Busy): the same, with the row "Идет чтение прибора...";
// - a loaded device's node: ListView1 with one row per group node of the device (caption,
//   icon, state index = address, data = group code), single selection;
// - a group node: the element list of that group, filled from the device's current image (the
//   central unit's tables from the central image). A group whose list has nothing to show
//   (no image of a fitting family) gives an empty ListView1, so no other device's rows stay.
// Filling the zone list writes the system zone's name and type into the central image.
ListContent ReDrawList(Configuration& config, const ListSelection& selection);

// The group node that a double click on a group-summary row opens: the first group node of
// the selected device whose caption equals the row's caption. Empty for a row that is not a
// group-summary row or when the selected node is not a device node.
std::optional<ListSelection> SummaryRowTarget(const Configuration& config, const ListSelection& selection,
                                              const ListRow& row);

// What the command-state rule (ComputeUprElements) needs to know about a selection.
UprSelection UprSelectionFor(const Bus& bus, const ListSelection& selection);

// ---- Element lists of the modules -----------------------------------------------------------
// Each looks for the images of the address in the order its list describes and fills from the
// first that exists; empty when the address has none of them.

// Loops of the twenty-loop module, components of the four-line module (as many lines as the
// line mode uses), inputs of the second-generation panel. View ShsVELA, multi-selection.
std::optional<ListContent> ShsListFill(const Configuration& config, unsigned address);
// Relay outputs: twenty-loop module and relay module (Rele), four-line module (ReleKIMA).
std::optional<ListContent> ReleListFill(const Configuration& config, unsigned address);
// Inputs 1 to 20 of the valve or pump cabinet. View Input.
std::optional<ListContent> InputListFill(const Configuration& config, unsigned address);
// Logic states of the valve or pump cabinet (Logic), state points of the four-line module
// (LogicKIMA).
std::optional<ListContent> LogicListFill(const Configuration& config, unsigned address);
// The one timer row of a cabinet. View Timer, single selection.
std::optional<ListContent> TimerListFill(const Configuration& config, unsigned address);
// Indicators of panel `panel` of an indicator panel (type 2 or 5). View GIRA.
std::optional<ListContent> IndListFillPanel(const Configuration& config, unsigned address, int panel);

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

// The run format of the linked-element texts, for a sequence of numbers in walk order:
// "%.3i"-formatted (threeDigits) or plain numbers; a number one above the previous starts or
// continues a run written "first - last"; other numbers are joined with ", ".
std::string NumberRuns(const std::vector<int>& numbers, bool threeDigits);

}  // namespace vestrel::lists
