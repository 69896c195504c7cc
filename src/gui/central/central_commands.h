// The main window's element commands on the central unit's six lists, kept apart from the main
// window: the windows of the lists and the central unit's property window, opened when the main
// window's window table (mainwindow/property_windows.h) asks, the selection that an open window
// follows, add, and delete with its question and the row selected afterwards. The main window
// creates one and calls it from ReDrawList (every property window closes) and before a transfer
// starts; the rest it connects itself to the window's actions and to ListView1.
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <vector>

#include "central/central_editors.h"
#include "lists/properties.h"

class QTreeWidgetItem;

namespace vestrel::gui {

class ElementListView;
class TMainW;
class TW_Areas;
class TW_GroupZon;
class TW_LevelPwd;
class TW_Modules;
class TW_Rele;
class TW_Tips;
class TW_ULMA_Property;

class CentralCommands : public QObject {
  Q_OBJECT
 public:
  explicit CentralCommands(TMainW& window);
  ~CentralCommands() override;

  // Opens the window of a central unit list at the element of a target of the core's property
  // table (lists/properties.h); nothing opens while a transfer runs.
  void OpenTable(const lists::PropertyTarget& target);
  // The same for a row of the list of a group node, through the same table. Returns false when
  // the group is none of the central unit's lists.
  bool PropertyClick(int groupCode, QTreeWidgetItem* row);
  // Opens the central unit's property window for the unit at `address`.
  void OpenUnit(uint8_t address);
  // The window of a list or the central unit's window; null for any other.
  QWidget* Window(lists::PropertyWindow window) const;
  // ListView1Click and ListView1KeyUp: the open window follows the selected row.
  void ListView1Click();
  // AddClick and DelClick of the element list.
  void AddClick();
  void DelClick();
  // Hides every window of the central unit (a new selection in the tree, a transfer starting).
  void CloseWindows();

  TW_Tips* tips() const { return tips_; }
  TW_Modules* modules() const { return modules_; }
  TW_Areas* areas() const { return areas_; }
  TW_GroupZon* groupZon() const { return groupZon_; }
  TW_Rele* rele() const { return rele_; }
  TW_LevelPwd* levelPwd() const { return levelPwd_; }
  TW_ULMA_Property* ulmaProperty() const { return ulma_; }

 private:
  // Opens the window of a list at an element (a new one in new mode; a system relay by its
  // relay number).
  void Open(lists::PropertyWindow window, int index, bool newMode, int relayNumber = -1);
  // Shows the row changes of an operation in ListView1.
  void ApplyRows(const std::vector<central::RowChange>& rows);
  QTreeWidgetItem* FindRow(const central::RowChange& change) const;
  int SelectedGroup() const;
  bool Busy() const;

  TMainW& w_;
  ElementListView* list_ = nullptr;
  std::unique_ptr<central::CentralEditors> editors_;
  TW_Tips* tips_ = nullptr;
  TW_Modules* modules_ = nullptr;
  TW_Areas* areas_ = nullptr;
  TW_GroupZon* groupZon_ = nullptr;
  TW_Rele* rele_ = nullptr;
  TW_LevelPwd* levelPwd_ = nullptr;
  TW_ULMA_Property* ulma_ = nullptr;
};

}  // namespace vestrel::gui
