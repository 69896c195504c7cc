// The device tree of the main window ("TreeView1"): a node per device with its group nodes, and
// the bookkeeping of which node stands for which bus address. Every caption, icon and group
// node is the core's (bus/nodes.h); this only keeps the widget in step with the bus events.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "bus/bus.h"
#include "lists/lists.h"

class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace vestrel::gui {

class DeviceTree {
 public:
  // Makes the tree widget inside `splitter`, whose first pane it is.
  explicit DeviceTree(QSplitter* splitter);

  QTreeWidget* view() const { return view_; }

  QTreeWidgetItem* SelectedNode() const;
  // The bus address of the selected node's device; 0 without a selection.
  uint8_t SelectedAddress() const { return NodeAddress(SelectedNode()); }
  // The state index of a device node, or of the device node of a group node.
  static uint8_t NodeAddress(const QTreeWidgetItem* node);
  // What the core's list and command rules need to know about a node.
  static lists::ListSelection SelectionOf(const QTreeWidgetItem* node);
  QTreeWidgetItem* DeviceNode(uint8_t address) const { return nodes_[address & 0x7F]; }

  // A top-level node for a device, replacing one at the same address; the tree widens once
  // after a burst of new nodes.
  void AddDevice(const ModuleEntry& entry);
  // Every node goes, without a selection signal.
  void Clear();
  // The node and its group nodes take the new address, the node the new caption.
  void MoveDevice(uint8_t oldAddress, uint8_t newAddress, const std::string& caption);
  void RemoveDevice(uint8_t address);
  // The device's group nodes go; a selected one gives the selection to its device first,
  // without a selection signal. True when that happened (the lists must be drawn again).
  bool RemoveGroups(uint8_t address);
  // The device's group nodes, as the core lists them for its type and firmware.
  void AddGroups(const ModuleEntry& entry);
  // Selects, without a selection signal, the group node of `device` with the group code and
  // panel number of `group`, and expands the device; false when it has none.
  bool SelectGroup(QTreeWidgetItem* device, const lists::ListSelection& group);

  // Widens the tree so that its captions show whole, up to a third of the splitter; it never
  // narrows it (the splitter is the person's).
  void FitWidth();

 private:
  // One FitWidth once the events under way are handled.
  void ScheduleFit();

  QSplitter* splitter_;
  QTreeWidget* view_;
  std::array<QTreeWidgetItem*, kAddresses> nodes_{};
  bool fitPending_ = false;
};

}  // namespace vestrel::gui
