// One element list of the main window: read-only rows, row selection, several rows at once,
// sorted by the caption text of the first column, header clicks ignored.
#pragma once

#include <QStringList>
#include <QTreeWidget>

namespace vestrel::gui {

class ElementListView : public QTreeWidget {
  Q_OBJECT
 public:
  // `columns` are catalogue keys; they are translated here.
  // Lists whose columns are built at run time start with one untitled column.
  ElementListView(const QString& objectName, const QStringList& columns, QWidget* parent = nullptr);

  // Replaces the columns (catalogue keys, translated here); rows stay sorted by the first.
  void SetColumns(const QStringList& columns);
};

}  // namespace vestrel::gui
