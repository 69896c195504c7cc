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

#include "app/list_content.h"
#include "bus/bus.h"
#include "bus/command_states.h"
#include "bus/row_codes.h"
#include "central/central_lists.h"
#include "devices/code_table.h"

namespace vestrel::lists {

// Data codes of element rows (bus/row_codes.h); a row of the group summary carries its group code.
using vestrel::RowCode;
using enum vestrel::RowCode;

// Component name of a view: "ListView1", "ListViewShsVELA", "ListViewGIRA", "ListViewRele",
// "ListViewReleKIMA", "ListViewInput", "ListViewLogic", "ListViewLogicKIMA", "ListViewTimer".
const char* ViewName(View v);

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
// The list of group node `group` (kGroupLoops, kGroupOutputs, kGroupPanel with the panel node's
// number, kGroupInputs, kGroupStates, kGroupTimers) of the device at an address: the first list
// that a family filling that group builds from its image there, in the families' order of
// precedence (devices/family.h, ListBuilder); empty when the address has no such image.
std::optional<ListContent> ElementListFill(const Configuration& config, unsigned address, int group,
                                           int panel = -1);

}  // namespace vestrel::lists
