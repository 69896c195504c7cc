// One element list of the main window: read-only rows, row selection, several rows at once
// unless switched off, grid lines, sorted by the caption text of the first column, header
// clicks ignored. It shows its rows either as a table with columns (the report style) or as
// large icons with the captions; both styles share the rows and the selection.
#pragma once

#include <QListView>
#include <QStringList>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "lists/lists.h"

namespace vestrel::gui {

// What a row carries besides its texts.
enum ElementRole : int {
  kStateRole = Qt::UserRole + 1,  // state index: a bus address or an element index
  kDataRole,                      // data value: a row-kind code or a group code
  kIconRole,                      // picture index, -1 without picture
  kPanelRole,                     // panel number of a panel group node, else -1
  kCellsRole,                     // every sub-item text of a row, those beyond the columns too
};

// Sorts a list by its caption column, as every tree and list of the program does, while header
// clicks and the sort arrow stay off: the lists keep their one order.
void SortByCaptionOnly(QTreeWidget* list);

class ElementListView : public QTreeWidget {
  Q_OBJECT
 public:
  // `columns` are catalogue keys; they are translated here.
  // Lists whose columns are built at run time start with one untitled column.
  ElementListView(const QString& objectName, const QStringList& columns, QWidget* parent = nullptr);

  // Replaces the columns (catalogue keys, translated here); rows stay sorted by the first.
  void SetColumns(const QStringList& columns);
  // Replaces the columns by texts that are already translated.
  void SetColumnTexts(const QStringList& texts);
  // Columns whose header and cells are centred (the others stay left aligned).
  void SetCentredColumns(const QList<int>& columns) { centred_ = columns; }
  // Removes every row and every column.
  void ClearAll();
  // Adds one row; its cells beyond the columns are dropped.
  QTreeWidgetItem* AddRow(const lists::ListRow& row);
  // Shows a row's texts, icon and data again in an item of the list.
  void UpdateRow(QTreeWidgetItem* item, const lists::ListRow& row);
  // Shows a list content of the core: its columns, rows and selection mode.
  void Show(const lists::ListContent& content);
  // A row as the core describes it (caption, icon, data code, state index, sub-items).
  static lists::ListRow RowOf(const QTreeWidgetItem* item);
  // Single selection or several rows at once.
  void SetMultiSelect(bool on);
  bool multiSelect() const;

  // The large-icon view of the same rows and selection.
  QListView* iconView() const { return iconView_; }
  // The page that holds both styles; the main window stacks these pages.
  QWidget* page() const { return page_; }
  void SetLargeIcons(bool on);
  bool largeIcons() const { return largeIcons_; }

  // Rows of the current selection, in display order; the current row first when selected.
  QList<QTreeWidgetItem*> SelectedRows() const;
  QTreeWidgetItem* SelectedRow() const;
  // The positions of the selected rows, in list order.
  std::vector<int> SelectedPositions() const;
  // Which of the core's nine list views this one is (by its component name).
  lists::View view() const;

 signals:
  // A click or double click on a row in either style, and a released key in the table.
  void rowClicked();
  void rowDoubleClicked();
  void keyReleased(int key);

 protected:
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  QListView* iconView_ = nullptr;
  QWidget* page_ = nullptr;
  QList<int> centred_;
  bool largeIcons_ = false;
};

}  // namespace vestrel::gui
