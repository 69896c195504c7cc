#include "mainwindow/element_list_view.h"

#include <QHeaderView>

#include "app/i18n.h"

namespace vestrel::gui {

ElementListView::ElementListView(const QString& objectName, const QStringList& columns,
                                 QWidget* parent)
    : QTreeWidget(parent) {
  setObjectName(objectName);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAlternatingRowColors(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(true);
  sortByColumn(0, Qt::AscendingOrder);
  header()->setSectionsClickable(false);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  SetColumns(columns);
}

void ElementListView::SetColumns(const QStringList& columns) {
  QStringList labels;
  for (const QString& key : columns) labels << QString::fromUtf8(_(key.toUtf8().constData()));
  setHeaderHidden(labels.isEmpty());
  if (labels.isEmpty()) labels << QString();
  setColumnCount(static_cast<int>(labels.size()));
  setHeaderLabels(labels);
  sortByColumn(0, Qt::AscendingOrder);
}

}  // namespace vestrel::gui
