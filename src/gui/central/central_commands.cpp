/*
 * Owns the six list editor windows and the central unit's property window, and routes the main
 * window's list commands to them. The constructor builds one CentralEditors over the current
 * central data, creates the windows as children of the main window, and gives each list window a
 * row sink so the changes a window makes come back through ApplyRows into ListView1. Row clicks,
 * key releases and the add and delete actions are connected here; OpenTable and the list commands
 * return at once while a transfer runs, as Busy reports.
 */
#include "central/central_commands.h"

#include <QAction>
#include <QTreeWidget>

#include "app/edition.h"
#include "app/i18n.h"
#include "central/tw_areas.h"
#include "central/tw_group_zon.h"
#include "central/tw_level_pwd.h"
#include "central/tw_modules.h"
#include "central/tw_rele.h"
#include "central/tw_tips.h"
#include "central/tw_ulma_property.h"
#include "mainwindow/element_list_view.h"
#include "mainwindow/main_window.h"

namespace vestrel::gui {

using central::RowChange;
using Kind = lists::PropertyWindow;

CentralCommands::CentralCommands(TMainW& window) : QObject(&window), w_(window) {
  setObjectName(QStringLiteral("CentralCommands"));
  Bus& bus = w_.bus();
  Prompt& prompt = w_.prompt();
  // The editors are made before the windows because each window takes a reference to one of them;
  // the unique_ptr keeps them alive until after the destructor body has deleted the windows.
  editors_ = std::make_unique<central::CentralEditors>(bus.central.current);
  tips_ = new TW_Tips(editors_->types, prompt, &w_);
  modules_ = new TW_Modules(editors_->devices, prompt, &w_);
  areas_ = new TW_Areas(editors_->zones, prompt, &w_);
  groupZon_ = new TW_GroupZon(editors_->groups, prompt, &w_);
  rele_ = new TW_Rele(editors_->relays, prompt, &w_);
  levelPwd_ = new TW_LevelPwd(editors_->passwords, prompt, &w_);
  ulma_ = new TW_ULMA_Property(bus, prompt, &w_);
  // Only the six list windows get the sink; ulma_ gets none.
  for (CentralToolWindow* window : std::initializer_list<CentralToolWindow*>{tips_, modules_, areas_, groupZon_, rele_, levelPwd_})
    window->SetRowSink([this](const std::vector<RowChange>& rows) { ApplyRows(rows); });

  list_ = w_.ListView(QStringLiteral("ListView1"));
  connect(list_, &ElementListView::rowClicked, this, &CentralCommands::ListView1Click);
  // Key releases in the list make the open window follow the row too, except in the early edition.
  if (!EarlyEdition()) connect(list_, &ElementListView::keyReleased, this, &CentralCommands::ListView1Click);
  // The element commands of the tool bar and the list menu that carry no handler of the window's.
  for (QAction* a : w_.commands().ActionsFollowing(UprElementFlags::AddElement))
    connect(a, &QAction::triggered, this, &CentralCommands::AddClick);
  for (QAction* a : w_.commands().ActionsFollowing(UprElementFlags::DeleteElement))
    connect(a, &QAction::triggered, this, &CentralCommands::DelClick);
}

CentralCommands::~CentralCommands() {
  // The windows work on the bus and the editing models, which go before the main window's
  // children do.
  for (QWidget* window : std::initializer_list<QWidget*>{tips_, modules_, areas_, groupZon_, rele_, levelPwd_, ulma_})
    delete window;
}

bool CentralCommands::Busy() const { return w_.TransferRunning(); }

// Gives 0 for no node or a top-level node; otherwise the group code kept in the node's data.
int CentralCommands::SelectedGroup() const {
  const QTreeWidgetItem* node = w_.SelectedNode();
  if (!node || !node->parent()) return 0;
  return node->data(0, kDataRole).toInt();
}

void CentralCommands::OpenTable(const lists::PropertyTarget& target) {
  if (!Busy()) Open(target.window, target.index, false, target.relayNumber);
}

void CentralCommands::Open(lists::PropertyWindow window, int index, bool newMode, int relayNumber) {
  switch (window) {
    case Kind::DeviceTypes: tips_->Property(index); break;
    case Kind::Devices: modules_->Property(index, newMode); break;
    case Kind::Zones: areas_->Property(index, newMode); break;
    case Kind::ZoneGroups: groupZon_->Property(index, newMode); break;
    case Kind::SystemRelays:
      // A system relay opens only with its relay number; without one nothing opens.
      if (relayNumber >= 0) rele_->Property(index, relayNumber);
      break;
    case Kind::Passwords: levelPwd_->Property(index); break;
    default: break;
  }
}

bool CentralCommands::PropertyClick(int groupCode, QTreeWidgetItem* row) {
  // Returns true even when row is null: the group belongs to the central unit, but nothing is
  // opened.
  const lists::PropertyTarget target = lists::TableTarget(groupCode, row ? ElementListView::RowOf(row) : lists::ListRow{});
  if (target.window == Kind::None) return false;
  if (row) OpenTable(target);
  return true;
}

void CentralCommands::OpenUnit(uint8_t address) {
  ulma_->Property(address);
}

QWidget* CentralCommands::Window(Kind window) const {
  switch (window) {
    case Kind::DeviceTypes: return tips_;
    case Kind::Devices: return modules_;
    case Kind::Zones: return areas_;
    case Kind::ZoneGroups: return groupZon_;
    case Kind::SystemRelays: return rele_;
    case Kind::Passwords: return levelPwd_;
    case Kind::CentralUnit: return ulma_;
    default: return nullptr;
  }
}

void CentralCommands::ListView1Click() {
  QTreeWidgetItem* row = list_->SelectedRow();
  const int group = SelectedGroup();
  if (!row || group == 0 || Busy()) return;
  // The first visible window of the list follows the row, in edit mode.
  const lists::PropertyTarget target = lists::TableTarget(group, ElementListView::RowOf(row));
  // Only the first visible window in this order counts: if it is the window of the clicked row it
  // reopens at that row, otherwise nothing happens and later windows are not looked at. With the
  // device and zone windows both open, a click on a zone row changes neither.
  for (const Kind window : {Kind::Devices, Kind::DeviceTypes, Kind::Zones, Kind::SystemRelays,
                            Kind::ZoneGroups, Kind::Passwords}) {
    if (!Window(window)->isVisible()) continue;
    if (window == target.window) OpenTable(target);
    return;
  }
}

void CentralCommands::AddClick() {
  if (Busy()) return;
  const central::NewElement e = central::NewElementOf(SelectedGroup(), w_.bus().central.current.data());
  if (e.refusal) {
    w_.prompt().Message(e.refusal->caption, e.refusal->text, PromptIcon::Warning);
    return;
  }
  Open(e.window, e.index, true);
}

void CentralCommands::DelClick() {
  const int group = SelectedGroup();
  QTreeWidgetItem* row = list_->SelectedRow();
  if (Busy() || !central::Deletable(group) || !row) return;
  // The position is saved before the deletion so the row that moves into it is selected next, or
  // the last row when the deleted one was last: of 5 rows, deleting index 4 leaves 4 rows and
  // selects index 3.
  const int position = list_->indexOfTopLevelItem(row);
  if (!w_.prompt().Question(_(central::kDeleteCaption), _(central::kDeleteQuestion), PromptIcon::Question))
    return;
  const central::Outcome o =
      central::DeleteElement(group, ElementListView::RowOf(row).state, w_.bus().central.current.data());
  ApplyRows(o.rows);
  list_->setFocus();
  const int count = list_->topLevelItemCount();
  QTreeWidgetItem* next = count == 0 ? nullptr : list_->topLevelItem(position < count ? position : count - 1);
  list_->clearSelection();
  if (!next) {
    // No row to follow: a window left open would keep the deleted element in its copy.
    CloseWindows();
    return;
  }
  list_->setCurrentItem(next);
  // The open window then follows the newly selected row, as a click would make it.
  ListView1Click();
}

void CentralCommands::CloseWindows() {
  for (QWidget* window : std::initializer_list<QWidget*>{tips_, modules_, areas_, groupZon_, rele_, levelPwd_, ulma_})
    window->hide();
}

QTreeWidgetItem* CentralCommands::FindRow(const RowChange& change) const {
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list_->topLevelItem(i);
    const lists::ListRow row = ElementListView::RowOf(item);
    // Rows are matched by state and, for a relay change, also by the relay number in the second
    // sub-item.
    if (row.state != change.state) continue;
    if (change.relayNumber >= 0 &&
        (row.subItems.size() < 2 || row.subItems[1] != std::to_string(change.relayNumber)))
      continue;
    return item;
  }
  return nullptr;
}

void CentralCommands::ApplyRows(const std::vector<RowChange>& rows) {
  for (const RowChange& change : rows) {
    // An Add never looks for an old row; Update and Remove delete the matching row; Remove stops
    // there, and an Update whose row is not found adds nothing. The new row becomes current for an
    // Add, or for an Update of the row that was current; current is read before the delete,
    // because old dangles after it.
    QTreeWidgetItem* old = change.kind == RowChange::Kind::Add ? nullptr : FindRow(change);
    const bool current = old && list_->currentItem() == old;
    delete old;
    if (change.kind == RowChange::Kind::Remove) continue;
    if (change.kind == RowChange::Kind::Update && !old) continue;
    QTreeWidgetItem* item = list_->AddRow(change.row);
    if (change.kind == RowChange::Kind::Add || current) {
      list_->clearSelection();
      list_->setCurrentItem(item);
    }
  }
}

}  // namespace vestrel::gui
