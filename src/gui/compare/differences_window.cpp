/*
 * Fills a window of its own with one device comparison and lets the person narrow and copy it.
 * Show clears the tree and rebuilds it. An error, when there is one, becomes a top-level row. Each
 * field difference goes under the group item made the first time its group key appears, and the
 * uncovered bytes go under one more group. Every data row keeps its copy line in kLineRole.
 * SetFilter hides rows and emptied groups by text, VisibleText joins the kept lines of the rows
 * still shown, and MarkStale greys the tree until the next Show clears it.
 */
#include "compare/differences_window.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTime>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <fmt/format.h>
#include <map>

#include "app/i18n.h"

namespace vestrel::gui {
namespace {

QString Tr(const char* key) { return QString::fromUtf8(_(key)); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The line a row is copied as; a group's rows carry it in their data.
constexpr int kLineRole = Qt::UserRole + 1;

}  // namespace

// Qt::Window makes this a separate window even though it has a parent.
DifferencesWindow::DifferencesWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("DifferencesWindow"));
  setWindowTitle(Tr("Различия конфигураций"));
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("DifferencesTitle"));
  title_->setTextFormat(Qt::PlainText);
  title_->setWordWrap(true);
  when_ = new QLabel(this);
  when_->setObjectName(QStringLiteral("DifferencesWhen"));
  when_->setTextFormat(Qt::PlainText);
  stale_ = new QLabel(this);
  stale_->setObjectName(QStringLiteral("DifferencesStale"));
  stale_->setTextFormat(Qt::PlainText);
  stale_->setWordWrap(true);
  stale_->setStyleSheet(QStringLiteral("QLabel { color: #a00000; font-weight: bold; }"));
  // Empty and hidden until MarkStale; Stale() tests the text, not whether the label is visible.
  stale_->hide();
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("DifferencesSummary"));
  summary_->setTextFormat(Qt::PlainText);
  filter_ = new QLineEdit(this);
  filter_->setObjectName(QStringLiteral("DifferencesFilter"));
  filter_->setPlaceholderText(Tr("Фильтр"));
  filter_->setClearButtonEnabled(true);
  auto* copy = new QPushButton(Tr("Копировать"), this);
  copy->setObjectName(QStringLiteral("DifferencesCopy"));
  tree_ = new QTreeWidget(this);
  tree_->setObjectName(QStringLiteral("DifferencesTree"));
  // The columns are element, parameter, then the left and right values, whose heads each Show sets
  // anew.
  tree_->setColumnCount(4);
  tree_->setUniformRowHeights(true);
  tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tree_->header()->setSectionResizeMode(QHeaderView::Interactive);

  auto* close = new QPushButton(Tr("Закрыть"), this);
  close->setObjectName(QStringLiteral("DifferencesClose"));
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);

  auto* bar = new QHBoxLayout;
  bar->addWidget(filter_, 1);
  bar->addWidget(copy);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(summary_, 1);
  bottom->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title_);
  layout->addWidget(when_);
  layout->addWidget(stale_);
  layout->addLayout(bar);
  layout->addWidget(tree_, 1);
  layout->addLayout(bottom);
  // Typing refilters at once; SetFilter then finds the box already holding the text and does not
  // set it again.
  connect(filter_, &QLineEdit::textChanged, this, &DifferencesWindow::SetFilter);
  connect(copy, &QPushButton::clicked, this, &DifferencesWindow::CopyVisible);
  resize(760, 460);
}

void DifferencesWindow::Show(const QString& title, const compare::DeviceComparison& c, const QString& leftName,
                             const QString& rightName) {
  title_->setText(title);
  when_->setText(Tr("Составлено в %1").arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
  // Hidden and cleared, so Stale() turns false again, with the tree enabled that MarkStale had
  // greyed.
  stale_->hide();
  stale_->clear();
  tree_->setEnabled(true);
  tree_->clear();
  tree_->setHeaderLabels({Tr("Элемент"), Tr("Параметр"), leftName, rightName});
  // Groups in the order the differences come, which is the order of the field tables.
  std::map<std::string, QTreeWidgetItem*> groups;
  // The map entry is null on a key's first use, so its group item is made once and appended after
  // the groups made before it; later differences of that key go under it. The items follow the
  // order of first appearance, although the map sorts its keys.
  auto group = [&](const std::string& key, const QString& caption) {
    QTreeWidgetItem*& g = groups[key];
    if (!g) {
      g = new QTreeWidgetItem(tree_, {caption});
      g->setFirstColumnSpanned(true);
    }
    return g;
  };
  // One copy line per row, taken in the order the rows are made; `line` moves on with every field
  // and byte row.
  const std::vector<std::string> lines = compare::DifferenceLines(c, false);
  std::size_t line = 0;
  if (!c.error.empty()) {
    auto* row = new QTreeWidgetItem(tree_, {Q(c.device), Q(c.error)});
    row->setData(0, kLineRole, Q(lines.front()));
  }
  for (const compare::FieldDifference& d : c.fields) {
    // A difference with no group key goes under a group captioned for the device itself.
    const QString caption = d.group.empty() ? Tr("Прибор") : Q(compare::GroupCaption(d.group));
    auto* row = new QTreeWidgetItem(group(d.group, caption), {Q(d.element), Q(d.caption), Q(d.left), Q(d.right)});
    row->setData(0, kLineRole, Q(lines[line++]));
  }
  for (const compare::ByteDifference& b : c.bytes) {
    // All bytes no field covers share one group key. Offsets print with four hex digits and values
    // with two: offset 18, left 5, right 255 read 0x0012, 0x05 and 0xFF.
    auto* row = new QTreeWidgetItem(group("\x01", Tr("Байты вне элементов")),
                                    {Q(compare::ByteRoleText(b.role)), Q(fmt::format("0x{:04X}", b.offset)),
                                     Q(fmt::format("0x{:02X}", b.left)), Q(fmt::format("0x{:02X}", b.right))});
    row->setData(0, kLineRole, Q(lines[line++]));
  }
  tree_->expandAll();
  for (int i = 0; i < tree_->columnCount(); ++i) tree_->resizeColumnToContents(i);
  const std::size_t count = c.fields.size() + c.bytes.size();
  // An error replaces the count. Otherwise 3 field and 2 byte differences read as 5, and none
  // gives the text that the configurations match.
  summary_->setText(c.error.empty() ? (count ? Tr("Различий: %1").arg(count) : Tr("Конфигурации совпадают."))
                                    : Q(c.error));
  // A filter still in the box applies to the new rows as well.
  SetFilter(filter_->text());
  show();
  raise();
  activateWindow();
}

void DifferencesWindow::MarkStale(const QString& note) {
  stale_->setText(note);
  stale_->show();
  tree_->setEnabled(false);
}

bool DifferencesWindow::Stale() const { return !stale_->text().isEmpty(); }

void DifferencesWindow::SetFilter(const QString& text) {
  if (filter_->text() != text) filter_->setText(text);  // comes back here once
  auto matches = [&](const QTreeWidgetItem* item) {
    for (int c = 0; c < item->columnCount(); ++c)
      if (item->text(c).contains(text, Qt::CaseInsensitive)) return true;
    return false;
  };
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* top = tree_->topLevelItem(i);
    // A top-level row with no children, such as the error row, shows or hides by its own texts.
    if (top->childCount() == 0) {
      top->setHidden(!text.isEmpty() && !matches(top));
      continue;
    }
    // A group whose caption holds the text shows all its rows, so typing part of a group caption
    // shows that whole group. Otherwise a row needs the text in one of its columns, and a group
    // left with no shown row is hidden. An empty text shows everything.
    const bool groupMatches = !text.isEmpty() && matches(top);
    int shown = 0;
    for (int k = 0; k < top->childCount(); ++k) {
      const bool show = text.isEmpty() || groupMatches || matches(top->child(k));
      top->child(k)->setHidden(!show);
      shown += show ? 1 : 0;
    }
    top->setHidden(shown == 0);
  }
}

QString DifferencesWindow::VisibleText() const {
  QStringList out;
  auto add = [&](const QTreeWidgetItem* item) {
    const QString line = item->data(0, kLineRole).toString();
    // Group items carry no line, so only data rows are copied, and only those not hidden.
    if (!item->isHidden() && !line.isEmpty()) out << line;
  };
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* top = tree_->topLevelItem(i);
    if (top->isHidden()) continue;
    add(top);
    for (int k = 0; k < top->childCount(); ++k) add(top->child(k));
  }
  // Every line, the last one included, ends in a newline; when nothing is shown the result is an
  // empty string.
  return out.isEmpty() ? QString() : out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void DifferencesWindow::CopyVisible() { QApplication::clipboard()->setText(VisibleText()); }

}  // namespace vestrel::gui
