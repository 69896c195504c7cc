/*
 * Each ElementListView is a QTreeWidget paired with an icon-mode QListView that shares its model
 * and selection model. Both views sit in a stacked layout on page_, and SetLargeIcons only
 * switches which one shows. Show rebuilds the columns and rows from a core ListContent. It records
 * the centred columns in centred_ before adding rows, so UpdateRow can align their cells. Rows
 * keep their core values under item-data roles, with every sub-item text in kCellsRole, so RowOf
 * can rebuild a row even when some cells did not fit the columns. Clicks and context-menu requests
 * from the icon view are emitted again as the table's own signals.
 */
#include "mainwindow/element_list_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QStyledItemDelegate>

#include "app/i18n.h"
#include "app/image_list.h"

namespace vestrel::gui {
namespace {

// Draws the cell as usual and a thin line on its right and bottom edge: the grid of the table.
class GridDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The grid lines are drawn after the base paint, so the selection fill does not cover them.
    // save and restore keep the pen change from reaching the cells painted later.
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(QColor(0xd0, 0xd0, 0xd0));
    const QRect r = option.rect;
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
  }
};

constexpr int kLargeIcon = 32;

}  // namespace

ElementListView::ElementListView(const QString& objectName, const QStringList& columns,
                                 QWidget* parent)
    : QTreeWidget(nullptr) {
  page_ = new QWidget(parent);
  page_->setObjectName(objectName + QStringLiteral("Page"));
  auto* stack = new QStackedLayout(page_);
  stack->setContentsMargins(0, 0, 0, 0);

  setObjectName(objectName);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setItemDelegate(new GridDelegate(this));
  setIconSize(QSize(16, 16));
  SortByCaptionOnly(this);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header()->setStretchLastSection(false);
  SetColumns(columns);

  iconView_ = new QListView(page_);
  iconView_->setObjectName(objectName + QStringLiteral("Icons"));
  // Sharing the model and the selection model makes a selection in either view the selection in
  // both, so SelectedRows works whichever style is showing.
  iconView_->setModel(model());
  iconView_->setSelectionModel(selectionModel());
  iconView_->setViewMode(QListView::IconMode);
  iconView_->setIconSize(QSize(kLargeIcon, kLargeIcon));
  // Room for two lines under the picture; a longer caption ends in "…" (the table view and
  // the tool tip show it whole), never cut off in the middle of a letter.
  iconView_->setGridSize(QSize(128, 80));
  iconView_->setWordWrap(true);
  iconView_->setTextElideMode(Qt::ElideRight);
  iconView_->setResizeMode(QListView::Adjust);
  iconView_->setMovement(QListView::Static);
  iconView_->setUniformItemSizes(true);
  iconView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // This copies the table's starting mode; SetMultiSelect later keeps both views in step.
  iconView_->setSelectionMode(selectionMode());
  iconView_->setContextMenuPolicy(Qt::CustomContextMenu);

  stack->addWidget(this);
  stack->addWidget(iconView_);
  stack->setCurrentWidget(this);

  connect(this, &QTreeWidget::itemClicked, this, [this] { emit rowClicked(); });
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { emit rowDoubleClicked(); });
  connect(iconView_, &QListView::clicked, this, [this] { emit rowClicked(); });
  connect(iconView_, &QListView::doubleClicked, this, [this] { emit rowDoubleClicked(); });
  // The point is mapped through global coordinates into the table's own coordinates, so one
  // customContextMenuRequested handler serves both styles.
  connect(iconView_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    emit customContextMenuRequested(mapFromGlobal(iconView_->mapToGlobal(p)));
  });
}

void ElementListView::SetColumns(const QStringList& columns) {
  QStringList labels;
  // Each key goes through the catalogue lookup `_` as UTF-8 and comes back as UTF-8.
  for (const QString& key : columns) labels << QString::fromUtf8(_(key.toUtf8().constData()));
  SetColumnTexts(labels);
}

// An empty list hides the header but still leaves one column, because captions live in column 0.
// So {} gives one hidden untitled column, and {"A","B"} gives two visible ones. Header alignment
// reads centred_, so the centred columns must be set first. Sorting is applied again so the rows
// keep caption order under the new columns.
void ElementListView::SetColumnTexts(const QStringList& texts) {
  QStringList labels = texts;
  setHeaderHidden(labels.isEmpty());
  if (labels.isEmpty()) labels << QString();
  setColumnCount(static_cast<int>(labels.size()));
  setHeaderLabels(labels);
  for (int c = 0; c < labels.size(); ++c) {
    const Qt::Alignment a = centred_.contains(c) ? Qt::AlignHCenter : Qt::AlignLeft;
    headerItem()->setTextAlignment(c, a | Qt::AlignVCenter);
  }
  SortByCaptionOnly(this);
}

void SortByCaptionOnly(QTreeWidget* list) {
  list->setSortingEnabled(true);
  list->sortByColumn(0, Qt::AscendingOrder);
  // Sorting turns header clicks and the sort arrow on; the lists keep their one order.
  list->header()->setSectionsClickable(false);
  list->header()->setSortIndicatorShown(false);
}

void ElementListView::ClearAll() {
  clear();
  // centred_ is emptied before SetColumnTexts, so the lone untitled column comes out left aligned.
  centred_.clear();
  SetColumnTexts({});
}

QTreeWidgetItem* ElementListView::AddRow(const lists::ListRow& row) {
  auto* item = new QTreeWidgetItem;
  // The item is filled before it is inserted, so the sorted list places it by its final caption.
  UpdateRow(item, row);
  addTopLevelItem(item);
  return item;
}

// Sub-item i goes to column i + 1, up to the last column. Three sub-items in a two-column list
// fill only column 1, yet all three are kept in kCellsRole.
void ElementListView::UpdateRow(QTreeWidgetItem* item, const lists::ListRow& row) {
  item->setText(0, QString::fromStdString(row.caption));
  item->setToolTip(0, item->text(0));  // whole, where the large-icon view shortens it
  const int columns = columnCount();
  for (std::size_t i = 0; i < row.subItems.size() && static_cast<int>(i) + 1 < columns; ++i) {
    const int c = static_cast<int>(i) + 1;
    item->setText(c, QString::fromStdString(row.subItems[i]));
    if (centred_.contains(c)) item->setTextAlignment(c, Qt::AlignCenter);
  }
  item->setIcon(0, ImageList1Icon(row.icon));
  item->setData(0, kStateRole, row.state);
  item->setData(0, kDataRole, row.data);
  item->setData(0, kIconRole, row.icon);
  QStringList cells;
  for (const std::string& s : row.subItems) cells << QString::fromStdString(s);
  item->setData(0, kCellsRole, cells);
}

void ElementListView::Show(const lists::ListContent& content) {
  // Updates stay off for the whole rebuild, so the list is painted once. centred_ is filled before
  // SetColumnTexts and before the rows, so both the headers and the cells pick up the centring.
  setUpdatesEnabled(false);
  clear();
  centred_.clear();
  QStringList captions;
  for (std::size_t c = 0; c < content.columns.size(); ++c) {
    captions << QString::fromStdString(content.columns[c].caption);
    if (content.columns[c].align == lists::Align::Centre) centred_ << static_cast<int>(c);
  }
  SetColumnTexts(captions);
  // Inserting into a sorted list sorts on every row; sort once at the end instead.
  setSortingEnabled(false);
  for (const lists::ListRow& row : content.rows) AddRow(row);
  SortByCaptionOnly(this);
  // The selection mode comes last and applies to both views.
  SetMultiSelect(content.multiSelect);
  setUpdatesEnabled(true);
}

// A null item gives a default row. kCellsRole holds every sub-item, so it is preferred; the column
// texts serve only for an item that lacks it.
lists::ListRow ElementListView::RowOf(const QTreeWidgetItem* item) {
  lists::ListRow row;
  if (!item) return row;
  row.caption = item->text(0).toStdString();
  row.icon = item->data(0, kIconRole).toInt();
  row.data = item->data(0, kDataRole).toInt();
  row.state = item->data(0, kStateRole).toInt();
  const QVariant cells = item->data(0, kCellsRole);
  if (cells.isValid()) {
    for (const QString& s : cells.toStringList()) row.subItems.push_back(s.toStdString());
    return row;
  }
  for (int c = 1; c < item->columnCount(); ++c) row.subItems.push_back(item->text(c).toStdString());
  return row;
}

void ElementListView::SetMultiSelect(bool on) {
  const auto mode = on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
  setSelectionMode(mode);
  iconView_->setSelectionMode(mode);
}

bool ElementListView::multiSelect() const {
  // Any mode other than single selection counts as several rows at once, including the
  // ExtendedSelection the constructor starts with.
  return selectionMode() != QAbstractItemView::SingleSelection;
}

void ElementListView::SetLargeIcons(bool on) {
  largeIcons_ = on;
  // page_'s layout is the QStackedLayout made in the constructor, which is why this cast holds.
  auto* stack = static_cast<QStackedLayout*>(page_->layout());
  stack->setCurrentWidget(on ? static_cast<QWidget*>(iconView_) : static_cast<QWidget*>(this));
}

QList<QTreeWidgetItem*> ElementListView::SelectedRows() const {
  QList<QTreeWidgetItem*> rows;
  // The current item is listed first and then skipped in the scan, so it appears once. With rows
  // 1, 3 and 5 selected and row 3 current, the result is 3, 1, 5. Only top-level items are looked
  // at, since rows are never nested.
  QTreeWidgetItem* current = currentItem();
  if (current && current->isSelected()) rows << current;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = topLevelItem(i);
    if (item->isSelected() && item != current) rows << item;
  }
  return rows;
}

QTreeWidgetItem* ElementListView::SelectedRow() const {
  const QList<QTreeWidgetItem*> rows = SelectedRows();
  return rows.isEmpty() ? nullptr : rows.first();
}

// These are top-level positions in the current sorted order, without the current-row-first rule of
// SelectedRows.
std::vector<int> ElementListView::SelectedPositions() const {
  std::vector<int> rows;
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (topLevelItem(i)->isSelected()) rows.push_back(i);
  return rows;
}

// The object name is compared with each of the core's view names; a name that matches none gives
// ListView1.
lists::View ElementListView::view() const {
  for (int v = 0; v < lists::kViewCount; ++v)
    if (objectName() == QLatin1String(lists::ViewName(static_cast<lists::View>(v))))
      return static_cast<lists::View>(v);
  return lists::View::ListView1;
}

void ElementListView::keyReleaseEvent(QKeyEvent* event) {
  QTreeWidget::keyReleaseEvent(event);
  // Auto-repeat releases are skipped, so holding a key down emits once, on the real release.
  if (!event->isAutoRepeat()) emit keyReleased(event->key());
}

}  // namespace vestrel::gui
