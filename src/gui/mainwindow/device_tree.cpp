/*
 * Keeps a QTreeWidget of devices and their group nodes in step with the bus. nodes_ maps each
 * address, masked to its low seven bits, to its top-level node, and every node carries an address
 * in kStateRole, so a group node finds its device through its parent. Adding, moving, removing and
 * clearing change the widget and nodes_ together. Widening is deferred: new nodes, expansions and
 * scroll-bar range changes only schedule one FitWidth on the event loop. That call widens the
 * splitter's first pane and never narrows it.
 */
#include "mainwindow/device_tree.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

#include "app/image_list.h"
#include "bus/nodes.h"
#include "mainwindow/element_list_view.h"

namespace vestrel::gui {
namespace {

constexpr int kTreeIndent = 35;

// Builds an unparented item holding the picture index, state index, data code and panel number
// under the roles that SelectionOf and the lists read back. The caller inserts it, and from then
// on the tree owns it.
QTreeWidgetItem* MakeNode(const std::string& caption, int icon, int state, int data, int panel) {
  auto* item = new QTreeWidgetItem;
  item->setText(0, QString::fromStdString(caption));
  item->setIcon(0, ImageList1Icon(icon));
  item->setData(0, kIconRole, icon);
  item->setData(0, kStateRole, state);
  item->setData(0, kDataRole, data);
  item->setData(0, kPanelRole, panel);
  return item;
}

}  // namespace

DeviceTree::DeviceTree(QSplitter* splitter) : splitter_(splitter), view_(new QTreeWidget(splitter)) {
  view_->setObjectName(QStringLiteral("TreeView1"));
  view_->setHeaderHidden(true);
  view_->setIndentation(kTreeIndent);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // A double click is left to the window's handler, which decides whether to expand or to read, so
  // the tree's own expand-on-double-click is off.
  view_->setExpandsOnDoubleClick(false);
  view_->setIconSize(QSize(24, 24));
  // Captions are never cut short: a long one gives the tree a horizontal scroll bar.
  view_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  view_->header()->setStretchLastSection(false);
  // With sorting on, addTopLevelItem places each node by its caption rather than in the order the
  // devices arrive.
  view_->setSortingEnabled(true);
  view_->sortByColumn(0, Qt::AscendingOrder);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Whatever makes the captions wider than the pane, or the pane narrower (the vertical scroll
  // bar coming up), widens it again.
  QObject::connect(view_->verticalScrollBar(), &QScrollBar::rangeChanged, view_, [this] { ScheduleFit(); });
  QObject::connect(view_, &QTreeWidget::itemExpanded, view_, [this] { ScheduleFit(); });
}

// fitPending_ folds any number of calls made before the event loop runs into one zero-delay timer,
// so forty AddDevice calls during a search give a single FitWidth. The timer's context is view_,
// so it does not fire once the tree widget is gone.
void DeviceTree::ScheduleFit() {
  if (fitPending_) return;
  fitPending_ = true;
  QTimer::singleShot(0, view_, [this] {
    fitPending_ = false;
    FitWidth();
  });
}

QTreeWidgetItem* DeviceTree::SelectedNode() const {
  const QList<QTreeWidgetItem*> selected = view_->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

// The address is read from the parent when there is one, so a device node and its group nodes give
// the same answer. The mask keeps the low seven bits, so a stored 0x85 gives 5. A null node gives
// 0.
uint8_t DeviceTree::NodeAddress(const QTreeWidgetItem* node) {
  if (!node) return 0;
  const QTreeWidgetItem* device = node->parent() ? node->parent() : node;
  return static_cast<uint8_t>(device->data(0, kStateRole).toInt() & 0x7F);
}

// A top-level node gives group 0 and panel -1, so it never matches a group. A group node gives its
// own data code and panel number.
lists::ListSelection DeviceTree::SelectionOf(const QTreeWidgetItem* node) {
  lists::ListSelection s;
  if (!node) return s;
  s.hasNode = true;
  s.address = NodeAddress(node);
  s.group = node->parent() ? node->data(0, kDataRole).toInt() : 0;
  s.panel = node->parent() ? node->data(0, kPanelRole).toInt() : -1;
  return s;
}

// Re-adding an address first deletes the old node and its groups, so one slot never leaves an item
// behind in the tree.
void DeviceTree::AddDevice(const ModuleEntry& entry) {
  const unsigned a = entry.Address & 0x7F;
  if (nodes_[a]) RemoveDevice(static_cast<uint8_t>(a));
  QTreeWidgetItem* node =
      MakeNode(DeviceCaption(entry), CatalogueRow(entry.Type).TreeIcon, static_cast<int>(a), 0, -1);
  view_->addTopLevelItem(node);
  nodes_[a] = node;
  // One fit after a burst of new nodes (a search, a system file).
  ScheduleFit();
}

// Does nothing unless the splitter has exactly two panes. Example: panes 225 and 775 give a total
// of 1000 and a cap of 333. Captions needing 400 widen the tree to 333; captions needing 180 leave
// it at 225.
void DeviceTree::FitWidth() {
  const QList<int> sizes = splitter_->sizes();
  if (sizes.size() != 2) return;
  const int total = sizes[0] + sizes[1];
  view_->resizeColumnToContents(0);
  int needed = view_->header()->sectionSize(0) + 2 * view_->frameWidth() + 4;
  // A scroll bar with a range is shown (or about to be): its width is the captions' loss.
  const QScrollBar* bar = view_->verticalScrollBar();
  if (bar->isVisible() || bar->maximum() > bar->minimum()) needed += bar->sizeHint().width();
  const int width = std::min(needed, total / 3);
  if (width <= sizes[0]) return;
  splitter_->setSizes({width, total - width});
}

// Signals are blocked so that no selection handler runs while the items are being deleted. nodes_
// is emptied afterwards, since clear() freed every item it pointed to.
void DeviceTree::Clear() {
  {
    const QSignalBlocker block(view_);
    view_->clear();
  }
  nodes_.fill(nullptr);
}

// Nothing happens when no node stands at oldAddress. The old slot is cleared before the new one is
// set, so a move to the same address keeps the node in nodes_.
void DeviceTree::MoveDevice(uint8_t oldAddress, uint8_t newAddress, const std::string& caption) {
  QTreeWidgetItem* node = nodes_[oldAddress & 0x7F];
  if (!node) return;
  node->setData(0, kStateRole, int{newAddress});
  for (int i = 0; i < node->childCount(); ++i) node->child(i)->setData(0, kStateRole, int{newAddress});
  node->setText(0, QString::fromStdString(caption));
  nodes_[oldAddress & 0x7F] = nullptr;
  nodes_[newAddress & 0x7F] = node;
}

void DeviceTree::RemoveDevice(uint8_t address) {
  // The slot is cleared before the delete, so nodes_ never points at a freed item; a null slot
  // makes the delete a no-op.
  QTreeWidgetItem* node = nodes_[address & 0x7F];
  nodes_[address & 0x7F] = nullptr;
  delete node;  // with its children; the tree takes the selection elsewhere
}

bool DeviceTree::RemoveGroups(uint8_t address) {
  QTreeWidgetItem* node = nodes_[address & 0x7F];
  if (!node || node->childCount() == 0) return false;
  QTreeWidgetItem* selected = SelectedNode();
  const bool groupSelected = selected && selected->parent() == node;
  // The current item moves to the device before its children are deleted, so no later handler sees
  // a deleted group. The caller redraws the lists when true comes back.
  const QSignalBlocker block(view_);
  if (groupSelected) view_->setCurrentItem(node);
  qDeleteAll(node->takeChildren());
  return groupSelected;
}

// Each group node copies the device node's current state index, so it follows an earlier
// MoveDevice. Existing group nodes are not removed here; the window clears them before calling.
void DeviceTree::AddGroups(const ModuleEntry& entry) {
  QTreeWidgetItem* node = nodes_[entry.Address & 0x7F];
  if (!node) return;
  const int state = node->data(0, kStateRole).toInt();
  for (const GroupNode& g : DeviceGroups(entry)) node->addChild(MakeNode(g.caption, g.icon, state, g.code, g.panel));
}

bool DeviceTree::SelectGroup(QTreeWidgetItem* device, const lists::ListSelection& group) {
  // Both the group code and the panel number must match, because panel groups can share a code. A
  // null device runs the loop zero times and gives false.
  for (int i = 0; device && i < device->childCount(); ++i) {
    QTreeWidgetItem* child = device->child(i);
    if (child->data(0, kDataRole).toInt() != group.group || child->data(0, kPanelRole).toInt() != group.panel)
      continue;
    // The expansion happens before the signal blocker, so itemExpanded still schedules a fit.
    device->setExpanded(true);
    const QSignalBlocker block(view_);
    view_->setCurrentItem(child);
    return true;
  }
  return false;
}

}  // namespace vestrel::gui
