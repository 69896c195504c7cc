/*
 * Building blocks of the central unit's editor windows. EditorList shows a list of ListRow values
 * and keeps each row's state in its item data, so a selection can be turned back into element
 * states. CentralToolWindow is the non-modal dialog a window derives from: it adds pages and
 * labelled fields through the Add helpers and finishes with AddButtons, which puts the OK, Cancel
 * and Apply row under the pages. OK and Apply call UpdateConfig with true and false, and Take
 * shows an operation's notices and passes its row changes to the sink set through SetRowSink.
 */
#include "central/tool_window.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/i18n.h"
#include "app/image_list.h"
#include "app/numeric_edit.h"
#include "app/window_keys.h"
#include "app/window_place.h"
#include "mainwindow/element_list_view.h"

namespace vestrel::gui {

QString TrKey(const char* key) { return QString::fromUtf8(_(key)); }

namespace {
// The element's state has a role of its own in column 0, beside that column's text and icon.
constexpr int kStateData = Qt::UserRole + 1;
}

// ---- EditorList ---------------------------------------------------------------------------

EditorList::EditorList(const char* objectName, std::initializer_list<const char*> columns,
                       QWidget* parent)
    : QTreeWidget(parent) {
  setObjectName(QString::fromLatin1(objectName));
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  // Several whole rows can be selected at once; SelectedStates returns them in list order.
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setIconSize(QSize(16, 16));
  QStringList labels;
  for (const char* c : columns) labels << TrKey(c);
  setColumnCount(static_cast<int>(labels.size()));
  setHeaderLabels(labels);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setStretchLastSection(true);
  SortByCaptionOnly(this);
}

void EditorList::SetRows(const std::vector<lists::ListRow>& rows) {
  // Updates and sorting are off while rows are added, so the list is neither redrawn nor re-sorted
  // once per item.
  setUpdatesEnabled(false);
  setSortingEnabled(false);
  clear();
  for (const lists::ListRow& row : rows) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromStdString(row.caption));
    // Sub-items beyond the last column are dropped: with 3 columns, the caption and the first two
    // sub-items are shown.
    for (std::size_t i = 0; i < row.subItems.size() && static_cast<int>(i) + 1 < columnCount(); ++i)
      item->setText(static_cast<int>(i) + 1, QString::fromStdString(row.subItems[i]));
    item->setIcon(0, ImageList1Icon(row.icon));
    item->setData(0, kStateData, row.state);
    addTopLevelItem(item);
  }
  SortByCaptionOnly(this);
  setUpdatesEnabled(true);
}

int EditorList::StateOf(const QTreeWidgetItem* item) {
  // -1 stands for no item.
  return item ? item->data(0, kStateData).toInt() : -1;
}

std::vector<int> EditorList::SelectedStates() const {
  std::vector<int> states;
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (topLevelItem(i)->isSelected()) states.push_back(StateOf(topLevelItem(i)));
  return states;
}

int EditorList::CurrentState() const { return StateOf(currentItem()); }

void EditorList::StartAtTop() {
  // Signals are blocked, so clearing the selection and the current item does not run the handlers
  // connected to them.
  const QSignalBlocker block(this);
  clearSelection();
  setCurrentItem(nullptr);
  scrollToTop();
}

QTreeWidgetItem* EditorList::ItemOfState(int state) const {
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (StateOf(topLevelItem(i)) == state) return topLevelItem(i);
  return nullptr;
}

void EditorList::focusInEvent(QFocusEvent* event) {
  QTreeWidget::focusInEvent(event);
  emit focusEntered();
}

void EditorList::focusOutEvent(QFocusEvent* event) {
  QTreeWidget::focusOutEvent(event);
  // A pop-up menu or another window taking the activation is no leaving of the list.
  if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
    emit focusLeft();
}

// ---- CentralToolWindow --------------------------------------------------------------------

CentralToolWindow::CentralToolWindow(const char* objectName, const char* caption, Prompt& prompt,
                                     QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), prompt_(prompt) {
  setObjectName(QString::fromLatin1(objectName));
  setWindowTitle(TrKey(caption));
  setModal(false);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  // The buttons show only once AddButtons puts them in a row under the pages.
  buttOk_ = MakeButton("ButtOk", "&Ок");
  buttEsc_ = MakeButton("ButtEsc", "О&тмена");
  buttSet_ = MakeButton("ButtSet", "&Применить");
  connect(buttOk_, &QPushButton::clicked, this, &CentralToolWindow::ButtOkClick);
  connect(buttEsc_, &QPushButton::clicked, this, &CentralToolWindow::ButtEscClick);
  connect(buttSet_, &QPushButton::clicked, this, &CentralToolWindow::ButtSetClick);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_, 1);
  UseDialogKeys(this, buttOk_, buttEsc_);
}

QPushButton* CentralToolWindow::MakeButton(const char* name, const char* caption) {
  auto* b = new QPushButton(TrKey(caption), this);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

void CentralToolWindow::AddButtons(std::initializer_list<QPushButton*> extra, bool withApply) {
  auto* row = new QHBoxLayout;
  for (QPushButton* b : extra) row->addWidget(b);
  row->addStretch();
  row->addWidget(buttOk_);
  row->addWidget(buttEsc_);
  row->addWidget(buttSet_);
  // Every window has an Apply button, but it is shown only when withApply is true.
  buttSet_->setVisible(withApply);
  // layout() is the QVBoxLayout made in the constructor, so the button row goes under the pages.
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

void CentralToolWindow::Open() {
  // The first opening places the window beside the main window's list (or the window it
  // belongs to); later openings keep where the person left it.
  if (!placed_ && parentWidget()) {
    QWidget* avoid = parentWidget()->window();
    // The last visible ElementListView found is avoided; with none visible, the whole main window
    // frame is.
    for (ElementListView* list : avoid->findChildren<ElementListView*>())
      if (list->isVisible()) avoid = list;
    PlaceBeside(this, GlobalRect(avoid));
  }
  // placed_ is set even without a parent, so a window without one is never moved here.
  placed_ = true;
  show();
  raise();
  activateWindow();
}

void CentralToolWindow::ButtOkClick() {
  if (UpdateConfig(true)) hide();
}

void CentralToolWindow::ButtSetClick() {
  // Apply hides the window too when UpdateConfig succeeds; only the flag it passes differs from
  // OK.
  if (UpdateConfig(false)) hide();
}

void CentralToolWindow::ButtEscClick() { hide(); }

QGridLayout* CentralToolWindow::AddPage(const char* name, const char* caption) {
  auto* page = new QWidget;
  page->setObjectName(QString::fromLatin1(name));
  pages_->addTab(page, TrKey(caption));
  // The grid belongs to the page; the caller puts the page's rows into it.
  return new QGridLayout(page);
}

namespace {
QLabel* Label(QGridLayout* grid, int row, const char* text, QWidget* buddy) {
  auto* label = new QLabel(TrKey(text));
  label->setBuddy(buddy);
  grid->addWidget(label, row, 0);
  return label;
}
}  // namespace

NumericEdit* CentralToolWindow::AddNumber(QGridLayout* grid, int row, const char* name,
                                          const char* label, FieldRange range, int digits,
                                          UpDown** upDown, const char* upDownName) {
  auto* edit = new NumericEdit(QString::fromLatin1(name), digits);
  edit->SetRange(range);
  // The label goes in column 0 with the edit as its buddy, so Alt with its underlined letter moves
  // into the field.
  Label(grid, row, label, edit);
  auto* field = new QHBoxLayout;
  field->setSpacing(1);
  field->addWidget(edit);
  // With a null upDown the field gets no arrows and upDownName is not used.
  if (upDown) {
    *upDown = new UpDown(QString::fromLatin1(upDownName), edit, range);
    field->addWidget(*upDown);
  }
  field->addStretch();
  grid->addLayout(field, row, 1);
  return edit;
}

QLineEdit* CentralToolWindow::AddReadOnly(QGridLayout* grid, int row, const char* name, const char* label) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(name));
  edit->setReadOnly(true);
  // No focus, so Tab passes over the field.
  edit->setFocusPolicy(Qt::NoFocus);
  edit->setMaximumWidth(90);
  Label(grid, row, label, edit);
  grid->addWidget(edit, row, 1, Qt::AlignLeft);
  return edit;
}

QLineEdit* CentralToolWindow::AddText(QGridLayout* grid, int row, const char* name, const char* label,
                                      int maxLength) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMaxLength(maxLength);
  // The minimum width is half the advance of maxLength + 2 letters W plus 40 px; for maxLength 20,
  // half the width of 22 W plus 40.
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(maxLength + 2, QLatin1Char('W'))) / 2 + 40);
  Label(grid, row, label, edit);
  grid->addWidget(edit, row, 1);
  return edit;
}

QComboBox* CentralToolWindow::AddCombo(QGridLayout* grid, int row, const char* name, const char* label,
                                       const std::vector<const char*>& items) {
  auto* combo = new QComboBox;
  combo->setObjectName(QString::fromLatin1(name));
  for (const char* item : items) combo->addItem(TrKey(item));
  Label(grid, row, label, combo);
  grid->addWidget(combo, row, 1);
  return combo;
}

// The label goes into no layout; the caller places it.
QLabel* CentralToolWindow::AddWarning(const char* name, const QString& text) {
  auto* label = new QLabel(text);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color: red;"));
  return label;
}

CentralToolWindow::ListPair CentralToolWindow::AddListPair(
    QGridLayout* grid, const char* freeName, const char* freeLabel,
    std::initializer_list<const char*> freeColumns, const char* attachedName,
    const char* attachedLabel, std::initializer_list<const char*> attachedColumns,
    const char* addName, const char* removeName) {
  // The free list sits in column 0, the add and remove buttons in column 1 and the attached list
  // in column 2, with the captions in row 0 above them; columns 0 and 2 share the spare width.
  ListPair p{};
  p.free = new EditorList(freeName, freeColumns);
  p.attached = new EditorList(attachedName, attachedColumns);
  p.add = MakeButton(addName, ">");
  p.remove = MakeButton(removeName, "<");
  for (QPushButton* b : {p.add, p.remove}) b->setFixedWidth(32);
  grid->addWidget(new QLabel(TrKey(freeLabel)), 0, 0);
  grid->addWidget(new QLabel(TrKey(attachedLabel)), 0, 2);
  grid->addWidget(p.free, 1, 0);
  auto* buttons = new QVBoxLayout;
  buttons->addStretch();
  buttons->addWidget(p.add);
  buttons->addWidget(p.remove);
  buttons->addStretch();
  grid->addLayout(buttons, 1, 1);
  grid->addWidget(p.attached, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);
  return p;
}

// Returns false, leaving value unchanged, when CheckText reports a correction or when the text
// does not parse, after the conversion error is shown.
bool CentralToolWindow::ReadNumber(NumericEdit* edit, int& value) {
  if (edit->CheckText()) return false;
  int32_t v = 0;
  const std::string text = edit->text().toStdString();
  if (!ParseFieldInteger(text, v)) {
    ShowConversionError(prompt_, text);
    return false;
  }
  value = v;
  return true;
}

bool CentralToolWindow::Take(const central::Outcome& outcome) {
  ShowNotices(prompt_, outcome);
  // Notices are shown and row changes forwarded whether or not the outcome is Ok; the return value
  // reports only Ok.
  if (!outcome.rows.empty() && rowSink_) rowSink_(outcome.rows);
  return outcome.Ok();
}

}  // namespace vestrel::gui
