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
#include "devices/device_types.h"
#include "mainwindow/element_list_view.h"
#include "mainwindow/main_window.h"

namespace vestrel::gui {

using central::Editor;
using central::RowChange;

CentralCommands::CentralCommands(TMainW& window) : QObject(&window), w_(window) {
  setObjectName(QStringLiteral("CentralCommands"));
  Bus& bus = w_.bus();
  Prompt& prompt = w_.prompt();
  editors_ = std::make_unique<central::CentralEditors>(bus.central.current);
  tips_ = new TW_Tips(editors_->types, prompt, &w_);
  modules_ = new TW_Modules(editors_->devices, prompt, &w_);
  areas_ = new TW_Areas(editors_->zones, prompt, &w_);
  groupZon_ = new TW_GroupZon(editors_->groups, prompt, &w_);
  rele_ = new TW_Rele(editors_->relays, prompt, &w_);
  levelPwd_ = new TW_LevelPwd(editors_->passwords, prompt, &w_);
  ulma_ = new TW_ULMA_Property(bus, prompt, &w_);
  for (CentralToolWindow* window : std::initializer_list<CentralToolWindow*>{tips_, modules_, areas_, groupZon_, rele_, levelPwd_})
    window->SetRowSink([this](const std::vector<RowChange>& rows) { ApplyRows(rows); });

  list_ = w_.ListView(QStringLiteral("ListView1"));
  connect(list_, &ElementListView::rowClicked, this, &CentralCommands::ListView1Click);
  if (!EarlyEdition()) connect(list_, &ElementListView::keyReleased, this, &CentralCommands::ListView1Click);
  auto on = [this](const char* action, void (CentralCommands::*handler)()) {
    if (QAction* a = w_.findChild<QAction*>(QString::fromLatin1(action)))
      connect(a, &QAction::triggered, this, handler);
  };
  on("ToolButtonAdd", &CentralCommands::AddClick);
  on("Add", &CentralCommands::AddClick);
  on("ToolButtonDelete", &CentralCommands::DelClick);
  on("Del", &CentralCommands::DelClick);
  on("MenuPropertyModule", &CentralCommands::MenuPropertyModuleClick);
}

CentralCommands::~CentralCommands() {
  // The windows work on the bus and the editing models, which go before the main window's
  // children do.
  for (QWidget* window : std::initializer_list<QWidget*>{tips_, modules_, areas_, groupZon_, rele_, levelPwd_, ulma_})
    delete window;
}

bool CentralCommands::Busy() const { return w_.TransferRunning(); }

int CentralCommands::SelectedGroup() const {
  auto* tree = w_.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
  const QList<QTreeWidgetItem*> selected = tree ? tree->selectedItems() : QList<QTreeWidgetItem*>{};
  if (selected.isEmpty() || !selected.first()->parent()) return 0;
  return selected.first()->data(0, kDataRole).toInt();
}

bool CentralCommands::PropertyClick(int groupCode, QTreeWidgetItem* row) {
  const Editor editor = central::EditorOfGroup(groupCode);
  if (editor == Editor::None) return false;
  if (row && !Busy()) Open(editor, row, false);
  return true;
}

void CentralCommands::Open(Editor editor, QTreeWidgetItem* row, bool newMode) {
  const lists::ListRow r = ElementListView::RowOf(row);
  switch (editor) {
    case Editor::Tips: tips_->Property(r.state); break;
    case Editor::Modules: modules_->Property(r.state, newMode); break;
    case Editor::Areas: areas_->Property(r.state, newMode); break;
    case Editor::GroupZon: groupZon_->Property(r.state, newMode); break;
    case Editor::Rele:
      // The relay list's row carries its relay number in the second cell.
      if (r.subItems.size() >= 2) rele_->Property(r.state, QString::fromStdString(r.subItems[1]).toInt());
      break;
    case Editor::LevelPwd: levelPwd_->Property(r.state); break;
    case Editor::None: break;
  }
}

void CentralCommands::ListView1Click() {
  QTreeWidgetItem* row = list_->SelectedRow();
  const int group = SelectedGroup();
  if (!row || group == 0 || Busy()) return;
  // The first visible window of the list follows the row, in edit mode.
  const std::pair<Editor, QWidget*> windows[] = {
      {Editor::Modules, modules_}, {Editor::Tips, tips_},         {Editor::Areas, areas_},
      {Editor::Rele, rele_},       {Editor::GroupZon, groupZon_}, {Editor::LevelPwd, levelPwd_}};
  for (const auto& [editor, window] : windows) {
    if (!window->isVisible()) continue;
    if (editor == central::EditorOfGroup(group)) Open(editor, row, false);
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
  switch (e.editor) {
    case Editor::Tips: tips_->Property(e.index); break;
    case Editor::Modules: modules_->Property(e.index, true); break;
    case Editor::Areas: areas_->Property(e.index, true); break;
    case Editor::GroupZon: groupZon_->Property(e.index, true); break;
    default: break;
  }
}

void CentralCommands::DelClick() {
  const int group = SelectedGroup();
  QTreeWidgetItem* row = list_->SelectedRow();
  if (Busy() || !central::Deletable(group) || !row) return;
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
  ListView1Click();
}

void CentralCommands::MenuPropertyModuleClick() {
  auto* tree = w_.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
  const QList<QTreeWidgetItem*> selected = tree ? tree->selectedItems() : QList<QTreeWidgetItem*>{};
  if (selected.isEmpty() || Busy()) return;
  const QTreeWidgetItem* device = selected.first()->parent() ? selected.first()->parent() : selected.first();
  const auto address = static_cast<uint8_t>(device->data(0, kStateRole).toInt() & 0x7F);
  const ModuleEntry& entry = w_.bus().Module(address);
  if (entry.Address != 0 && entry.Type == kTypeCentral) ulma_->Property(address);
}

void CentralCommands::CloseWindows() {
  for (QWidget* window : std::initializer_list<QWidget*>{tips_, modules_, areas_, groupZon_, rele_, levelPwd_, ulma_})
    window->hide();
}

QTreeWidgetItem* CentralCommands::FindRow(const RowChange& change) const {
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list_->topLevelItem(i);
    const lists::ListRow row = ElementListView::RowOf(item);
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
