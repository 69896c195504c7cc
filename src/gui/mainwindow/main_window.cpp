#include "mainwindow/main_window.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/i18n.h"
#include "app/startup.h"
#include "mainwindow/element_list_view.h"

namespace vestrel::gui {
namespace {

QString Tr(const char* key) { return QString::fromUtf8(_(key)); }

constexpr int kTreeWidth = 225;
constexpr int kTreeIndent = 35;

}  // namespace

TMainW::TMainW(const std::vector<std::string>& arguments, QWidget* parent) : QMainWindow(parent) {
  if (IsCodeSwitch(arguments)) scrambleFrames_ = false;
  settingsPath_ = SettingsPathFromCurrentDirectory();
  settings_ = LoadSettingsFile(settingsPath_);
  settings_.WriteChangesOnly = true;
  // The language is chosen once, before any window (this one included) shows a text.
  UseLanguage(LanguageCodeForIndex(settings_.LanguageIndex));

  setObjectName(QStringLiteral("MainW"));
  setWindowTitle(Tr(kMainWindowCaption));
  prompt_ = new QtPrompt(this);
  BuildMenus();
  BuildViews();
  progress_ = std::make_unique<QtProgress>(progressBar1_);
  resize(900, 600);
}

TMainW::~TMainW() = default;

void TMainW::BuildMenus() {
  fileMenu_ = menuBar()->addMenu(Tr("Файл"));
  fileMenu_->setObjectName(QStringLiteral("File"));
  quitMainW_ = fileMenu_->addAction(Tr("Выйти"));
  quitMainW_->setObjectName(QStringLiteral("QuitMainW"));
  quitMainW_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(quitMainW_, &QAction::triggered, this, &QWidget::close);
}

ElementListView* TMainW::AddListView(const QString& name, const QStringList& columns) {
  auto* view = new ElementListView(name, columns, listStack_);
  listStack_->addWidget(view);
  listViews_.push_back(view);
  return view;
}

void TMainW::BuildViews() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);

  splitter_ = new QSplitter(Qt::Horizontal, central);
  splitter_->setObjectName(QStringLiteral("Splitter1"));
  splitter_->setChildrenCollapsible(false);

  treeView1_ = new QTreeWidget(splitter_);
  treeView1_->setObjectName(QStringLiteral("TreeView1"));
  treeView1_->setHeaderHidden(true);
  treeView1_->setIndentation(kTreeIndent);
  treeView1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  treeView1_->setSelectionBehavior(QAbstractItemView::SelectRows);
  treeView1_->setSortingEnabled(true);
  treeView1_->sortByColumn(0, Qt::AscendingOrder);

  pageControl1_ = new QTabWidget(splitter_);
  pageControl1_->setObjectName(QStringLiteral("PageControl1"));
  pageControl1_->setTabPosition(QTabWidget::South);
  tabSheetProperty_ = new QWidget(pageControl1_);
  tabSheetProperty_->setObjectName(QStringLiteral("TabSheetProperty"));
  auto* sheetLayout = new QVBoxLayout(tabSheetProperty_);
  sheetLayout->setContentsMargins(0, 0, 0, 0);
  listStack_ = new QStackedWidget(tabSheetProperty_);
  listStack_->setObjectName(QStringLiteral("ListViews"));
  sheetLayout->addWidget(listStack_);
  pageControl1_->addTab(tabSheetProperty_, Tr("Свойства"));

  ElementListView* first = AddListView(QStringLiteral("ListView1"), {});
  AddListView(QStringLiteral("ListViewShsVELA"), {});
  AddListView(QStringLiteral("ListViewGIRA"), {"Индикатор", "Зона", "Тип"});
  AddListView(QStringLiteral("ListViewRele"), {"Реле", "Программа", "Время управления"});
  AddListView(QStringLiteral("ListViewReleKIMA"), {"Реле", "Программа", "Время управления",
                                                   "К.Линии", "К.Питания", "КЗ", "Обрыв", "Питание"});
  AddListView(QStringLiteral("ListViewInput"), {"Вход", "Событие", "Инверсия", "Время фильтрации"});
  AddListView(QStringLiteral("ListViewLogic"), {"Состояние", "Событие", "Инверсия"});
  AddListView(QStringLiteral("ListViewLogicKIMA"),
              {"Состояние", "Событие", "Инверсия", "Неисправность"});
  AddListView(QStringLiteral("ListViewTimer"), {});
  SetListView(first);

  splitter_->addWidget(treeView1_);
  splitter_->addWidget(pageControl1_);
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({kTreeWidth, 900 - kTreeWidth});

  progressBar1_ = new QProgressBar(central);
  progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
  progressBar1_->setRange(0, 100);
  progressBar1_->setValue(0);
  progressBar1_->setTextVisible(false);
  progressBar1_->setMaximumHeight(16);

  layout->addWidget(splitter_, 1);
  layout->addWidget(progressBar1_);
  setCentralWidget(central);
}

void TMainW::SetListView(QWidget* view) {
  if (view && listStack_->indexOf(view) >= 0) listStack_->setCurrentWidget(view);
}

void TMainW::closeEvent(QCloseEvent* event) {
  // A settings file that cannot be written is not reported.
  (void)SaveSettingsFile(settingsPath_, settings_);
  event->accept();
}

}  // namespace vestrel::gui
