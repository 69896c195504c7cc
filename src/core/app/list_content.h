// The value the main window's element lists show: which of the nine list views, its columns
// and its rows. The lists (lists/lists.h) decide it for a tree node, each device family builds
// its own element lists (devices/family.h), and the GUI only draws it.
#pragma once

#include <string>
#include <vector>

#include "app/icons.h"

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

// Column widths as the list views take them: fit the header text, or fit the content.
inline constexpr int kFitHeader = -2;
inline constexpr int kFitContent = -1;

enum class Align { Left, Centre };

struct ListColumn {
  std::string caption;
  int width = kFitHeader;
  Align align = Align::Left;
};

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

}  // namespace vestrel::lists
