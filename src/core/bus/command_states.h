// The command states of the main window: 13 enable flags, one per tool button (and the menu
// items that follow it), and the rule that computes them for the selected tree node.
#pragma once

#include <array>
#include <cstdint>

namespace vestrel {

struct UprElementFlags {
  enum Index {
    NewModule = 0,   // ToolButtonNewModule, MenuAddModule
    DelModule,       // ToolButtonDelModule, MenuDelModule
    Search,          // SearchModules, MenuSearch
    StopSearch,      // StopSearchButt, MenuStopSearch
    NewConfig,       // ToolButtonNew, New, MenuNewConfig
    OpenFile,        // ToolButtonOpenFile, OpenFile, MenuOpenConfig
    SaveFile,        // ToolButtonSaveFile, SaveFile, MenuSaveConfig
    ReadModule,      // ToolButtonReadModule, MenuReadModule, MenuPropertyModule
    WriteModule,     // ToolButtonWriteModule, MenuWriteModule
    SysParametr,     // ToolButtonSysParametr, SystemParametr
    AddElement,      // ToolButtonAdd, Add
    EditElement,     // ToolButtonEdit, Property
    DeleteElement,   // ToolButtonDelete, Del
    Count
  };
  std::array<bool, Count> flag{};

  bool& operator[](Index i) { return flag[i]; }
  bool operator[](Index i) const { return flag[i]; }
  void SetAll(bool on) { flag.fill(on); }
  bool operator==(const UprElementFlags&) const = default;
};

// What the redraw of the right-hand side knows about the selection and the bus.
struct UprSelection {
  bool hasNode = false;        // a tree node is selected
  bool searchRunning = false;
  bool readRunning = false;
  bool configLoaded = false;   // of the device the node belongs to
  bool busy = false;           // that device is being read
  bool deviceNode = false;     // the node has children: a device node with its groups
  int groupCode = 0;           // data value of a group node
  uint8_t type = 0;            // device type (catalogue row)
};

// The flags the redraw hands to the tool bar for a selection, starting from the present ones
// (some flags keep their value in some cases).
UprElementFlags ComputeUprElements(UprElementFlags flags, const UprSelection& s);

}  // namespace vestrel
