#include "mainwindow/main_window.h"

#include <QAction>
#include <algorithm>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/about_box.h"
#include "app/gui_thread.h"
#include "app/image_list.h"
#include "app/i18n.h"
#include "app/startup.h"
#include "app/tune_system_dialog.h"
#include "bus/command_states.h"
#include "bus/declare.h"
#include "bus/new_module_dialog.h"
#include "bus/nodes.h"
#include "bus/read_write.h"
#include "bus/search.h"
#include "files/csv_export.h"
#include "files/device_file.h"
#include "files/new_config.h"
#include "files/system_file.h"
#include "mainwindow/bus_threads.h"
#include "devices/device_windows.h"
#include "mainwindow/element_list_view.h"
#include "mainwindow/tool_icons.h"

namespace vestrel::gui {
namespace {

QString Tr(const char* key) { return QString::fromUtf8(_(key)); }

constexpr int kTreeWidth = 225;
constexpr int kTreeIndent = 35;

QTreeWidgetItem* MakeNode(const std::string& caption, int icon, int state, int data, int panel) {
  auto* item = new QTreeWidgetItem;
  item->setText(0, QString::fromStdString(caption));
  item->setIcon(0, ImageList1Icon(icon));
  item->setData(0, kIconRole, icon);
  item->setData(0, kStateRole, state);
  item->setData(0, kDataRole, data);
  item->setData(0, kPanelRole, panel);
  return item;
}

}  // namespace

// The bus operations' changes to the window. Called on a worker thread they are carried out on
// the GUI thread while the worker waits.
class TMainW::WindowEvents : public BusEvents {
 public:
  explicit WindowEvents(TMainW* window) : w_(window) {}

  void DeviceFound(const ModuleEntry& entry) override {
    Gui([&] { w_->AddDeviceNode(entry); });
  }
  void ClearTree() override { Gui([&] { w_->ClearTree(); }); }
  void DeviceMoved(uint8_t oldAddress, uint8_t newAddress, const std::string& caption) override {
    Gui([&] { w_->MoveDeviceNode(oldAddress, newAddress, caption); });
  }
  void DeviceRemoved(uint8_t address) override { Gui([&] { w_->RemoveDeviceNode(address); }); }
  void ApplyCommandStates(const UprElementFlags& flags) override {
    Gui([&] { w_->SetUprElements(flags); });
  }
  void ClearDeviceChildren(uint8_t address) override {
    Gui([&] { w_->ClearDeviceChildren(address); });
  }
  void AddGroupNodes(const ModuleEntry& entry) override {
    Gui([&] { w_->AddGroupNodes(entry); });
  }
  void EnableWrite() override {
    Gui([&] { w_->buttons_[UprElementFlags::WriteModule]->setEnabled(true); });
  }
  void RedrawList() override { Gui([&] { w_->ReDrawList(); }); }

 private:
  template <class Work>
  void Gui(Work&& work) {
    if (OnThreadOf(w_)) {
      work();
      return;
    }
    RunAndWait(w_, [&] {
      ++w_->workerCall_;
      work();
      --w_->workerCall_;
    });
  }

  TMainW* w_;
};

// The prompt of the bus operations: the window's message boxes, except while the window closes,
// when a running transfer gets No to every question and its messages are dropped.
class TMainW::WindowPrompt : public Prompt {
 public:
  WindowPrompt(QtPrompt& boxes, const std::atomic<bool>& closing) : boxes_(boxes), closing_(closing) {}
  void Message(const std::string& caption, const std::string& text, PromptIcon icon) override {
    if (!closing_) boxes_.Message(caption, text, icon);
  }
  bool Question(const std::string& caption, const std::string& text, PromptIcon icon) override {
    return !closing_ && boxes_.Question(caption, text, icon);
  }

 private:
  QtPrompt& boxes_;
  const std::atomic<bool>& closing_;
};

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
  busPrompt_ = std::make_unique<WindowPrompt>(*prompt_, closing_);
  BuildActions();
  BuildMenus();
  BuildToolBar();
  BuildViews();
  progress_ = std::make_unique<QtProgress>(progressBar1_);
  events_ = std::make_unique<WindowEvents>(this);
  auto port = std::make_unique<AbortablePort>(MakePosixSerialPort());
  port_ = port.get();
  portOwner_ = std::move(port);
  bus_ = std::make_unique<Bus>(*portOwner_, *busPrompt_, *progress_, settings_, events_.get());
  bus_->link.ScrambleFrames = scrambleFrames_;

  // At start nothing is selected: the bus commands and the settings are available.
  using U = UprElementFlags;
  bus_->upr[U::NewModule] = bus_->upr[U::Search] = bus_->upr[U::SysParametr] = true;
  ReDrawList();
  resize(1000, 640);
}

TMainW::~TMainW() {
  StopWorkers();
  // These windows work on the settings and the bus, which go before the window's children do.
  delete tuneSystem_;
  delete newModule_;
}

QAction* TMainW::MakeAction(const char* name, const char* text, const char* hint,
                            const QKeySequence& shortcut) {
  auto* action = new QAction(Tr(text), this);
  action->setObjectName(QString::fromLatin1(name));
  if (hint && *hint) {
    action->setToolTip(Tr(hint));
    action->setStatusTip(Tr(hint));
  }
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  return action;
}

void TMainW::BuildActions() {
  using U = UprElementFlags;
  QStyle* s = style();
  auto button = [&](U::Index i, const char* name, const char* hint, QStyle::StandardPixmap icon) {
    QAction* a = MakeAction(name, hint, hint);
    if (icon != QStyle::SP_CustomBase) a->setIcon(s->standardIcon(icon));
    buttons_[i] = a;
    return a;
  };
  button(U::NewModule, "ToolButtonNewModule", "Создание новых приборов", QStyle::SP_FileDialogNewFolder);
  button(U::DelModule, "ToolButtonDelModule", "Удаление выбранного прибора", QStyle::SP_TrashIcon);
  button(U::Search, "SearchModules", "Поиск приборов", QStyle::SP_BrowserReload);
  button(U::StopSearch, "StopSearchButt", "Стоп поиска приборов", QStyle::SP_BrowserStop);
  button(U::NewConfig, "ToolButtonNew", "Создать новую конфигурацию", QStyle::SP_FileIcon);
  button(U::OpenFile, "ToolButtonOpenFile", "Открыть файл конфигурации", QStyle::SP_DialogOpenButton);
  button(U::SaveFile, "ToolButtonSaveFile", "Сохранить конфигурацию в файле", QStyle::SP_DialogSaveButton);
  button(U::ReadModule, "ToolButtonReadModule", "Считать данные", QStyle::SP_ArrowDown);
  button(U::WriteModule, "ToolButtonWriteModule", "Записать конфигурацию в прибор", QStyle::SP_ArrowUp);
  button(U::SysParametr, "ToolButtonSysParametr", "Настройка системы", QStyle::SP_ComputerIcon);
  button(U::AddElement, "ToolButtonAdd", "Добавить элемент", QStyle::SP_CustomBase)
      ->setIcon(ToolIcon(ToolPicture::AddElement));
  button(U::EditElement, "ToolButtonEdit", "Свойства элемента", QStyle::SP_CustomBase)
      ->setIcon(ToolIcon(ToolPicture::EditElement));
  button(U::DeleteElement, "ToolButtonDelete", "Удалить элемент", QStyle::SP_CustomBase)
      ->setIcon(ToolIcon(ToolPicture::DeleteElement));

  // The tree's pop-up menu.
  menuSearch_ = MakeAction("MenuSearch", "Начать поиск приборов", "Поиск приборов",
                           QKeySequence(Qt::CTRL | Qt::Key_F));
  menuStopSearch_ = MakeAction("MenuStopSearch", "Остановить поиск приборов",
                               "Стоп поиска приборов", QKeySequence(Qt::CTRL | Qt::Key_C));
  menuReadModule_ = MakeAction("MenuReadModule", "Считать данные с прибора", "Считать данные",
                               QKeySequence(Qt::CTRL | Qt::Key_R));
  menuWriteModule_ = MakeAction("MenuWriteModule", "Записать данные в прибор",
                                "Записать конфигурацию в прибор", QKeySequence(Qt::CTRL | Qt::Key_W));
  menuAddModule_ = MakeAction("MenuAddModule", "Добавить прибор", "Создание новых приборов",
                              QKeySequence(Qt::Key_Insert));
  menuDelModule_ = MakeAction("MenuDelModule", "Удалить прибор", "Удаление выбранного прибора",
                              QKeySequence(Qt::Key_Delete));
  menuPropertyModule_ = MakeAction("MenuPropertyModule", "Свойства прибора", "Свойства прибора",
                                   QKeySequence(Qt::CTRL | Qt::Key_M));
  // These three repeat commands of the "Файл" menu, whose items hold the shortcuts; here the
  // shortcut is only shown, so that one key never names two actions.
  auto repeat = [&](const char* name, const char* text, const char* hint, const QKeySequence& key) {
    QAction* a = MakeAction(name, text, hint);
    a->setText(Tr(text) + QLatin1Char('\t') + key.toString(QKeySequence::NativeText));
    return a;
  };
  menuNewConfig_ = repeat("MenuNewConfig", "Создать новую конфигурацию",
                          "Создать новую конфигурацию", QKeySequence(Qt::CTRL | Qt::Key_N));
  menuOpenConfig_ = repeat("MenuOpenConfig", "Открыть файл конфигурации",
                           "Открыть файл конфигурации", QKeySequence(Qt::CTRL | Qt::Key_O));
  menuSaveConfig_ = repeat("MenuSaveConfig", "Сохранить конфигурацию в файле",
                           "Сохранить конфигурацию в файле", QKeySequence(Qt::CTRL | Qt::Key_S));

  // The "Файл" menu.
  new_ = MakeAction("New", "Создать новую конфигурацию", "Создать новую конфигурацию",
                    QKeySequence(Qt::CTRL | Qt::Key_N));
  openFile_ = MakeAction("OpenFile", "Открыть файл конфигурации", "Открыть файл конфигурации",
                         QKeySequence(Qt::CTRL | Qt::Key_O));
  saveFile_ = MakeAction("SaveFile", "Сохранить конфигурацию в файле",
                         "Сохранить конфигурацию в файле", QKeySequence(Qt::CTRL | Qt::Key_S));
  systemParametr_ = MakeAction("SystemParametr", "Настройка системы", "Настройка системы",
                               QKeySequence(Qt::CTRL | Qt::Key_P));
  about_ = MakeAction("About", "О программе...", "О программе...");
  quitMainW_ = MakeAction("QuitMainW", "Выйти", "Выйти", QKeySequence(Qt::CTRL | Qt::Key_Q));

  // The element lists' pop-up menu.
  add_ = MakeAction("Add", "Добавить", "Добавить элемент", QKeySequence(Qt::SHIFT | Qt::Key_Insert));
  property_ = MakeAction("Property", "Свойства", "Свойства элемента", QKeySequence(Qt::CTRL | Qt::Key_E));
  del_ = MakeAction("Del", "Удалить", "Удалить элемент", QKeySequence(Qt::SHIFT | Qt::Key_Delete));
  mIcon1_ = MakeAction("MIcon1", "Крупные значки", "Крупные значки");
  mReport1_ = MakeAction("MReport1", "Таблица", "Таблица");
  mIcon1_->setCheckable(true);
  mReport1_->setCheckable(true);
  mReport1_->setChecked(true);

  // The shortcuts of the pop-up menus work in the whole window, as the menu shows them.
  for (QAction* a : {menuSearch_, menuStopSearch_, menuReadModule_, menuWriteModule_,
                     menuAddModule_, menuDelModule_, menuPropertyModule_, add_, property_, del_})
    addAction(a);

  auto on = [this](QAction* a, void (TMainW::*handler)()) {
    connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  on(buttons_[U::NewModule], &TMainW::ToolButtonNewModuleClick);
  on(menuAddModule_, &TMainW::ToolButtonNewModuleClick);
  on(buttons_[U::DelModule], &TMainW::ToolButtonDelModuleClick);
  on(menuDelModule_, &TMainW::ToolButtonDelModuleClick);
  on(buttons_[U::Search], &TMainW::SearchModuleClick);
  on(menuSearch_, &TMainW::SearchModuleClick);
  on(buttons_[U::StopSearch], &TMainW::StopSearchButtClick);
  on(menuStopSearch_, &TMainW::StopSearchButtClick);
  on(buttons_[U::NewConfig], &TMainW::NewModuleClick);
  on(new_, &TMainW::NewModuleClick);
  on(menuNewConfig_, &TMainW::NewModuleClick);
  on(buttons_[U::OpenFile], &TMainW::OpenFileClick);
  on(openFile_, &TMainW::OpenFileClick);
  on(menuOpenConfig_, &TMainW::OpenFileClick);
  on(buttons_[U::SaveFile], &TMainW::SaveFileClick);
  on(saveFile_, &TMainW::SaveFileClick);
  on(menuSaveConfig_, &TMainW::SaveFileClick);
  on(buttons_[U::ReadModule], &TMainW::ReadModuleClick);
  on(menuReadModule_, &TMainW::ReadModuleClick);
  on(buttons_[U::WriteModule], &TMainW::MenuWriteModuleClick);
  on(menuWriteModule_, &TMainW::MenuWriteModuleClick);
  on(buttons_[U::EditElement], &TMainW::ToolButtonEditClick);
  on(property_, &TMainW::ToolButtonEditClick);
  on(menuPropertyModule_, &TMainW::MenuPropertyModuleClick);
  on(buttons_[U::SysParametr], &TMainW::SystemParametrClick);
  on(systemParametr_, &TMainW::SystemParametrClick);
  on(about_, &TMainW::AboutClick);
  on(mIcon1_, &TMainW::MIcon1Click);
  on(mReport1_, &TMainW::MReport1Click);
  connect(quitMainW_, &QAction::triggered, this, &QWidget::close);
}

void TMainW::BuildMenus() {
  fileMenu_ = menuBar()->addMenu(Tr("Файл"));
  fileMenu_->setObjectName(QStringLiteral("File"));
  fileMenu_->setToolTipsVisible(true);
  fileMenu_->addAction(new_);
  fileMenu_->addAction(openFile_);
  fileMenu_->addAction(saveFile_);
  fileMenu_->addSeparator();
  fileMenu_->addAction(systemParametr_);
  fileMenu_->addAction(about_);
  fileMenu_->addSeparator();
  fileMenu_->addAction(quitMainW_);

  popupMenuTree_ = new QMenu(this);
  popupMenuTree_->setObjectName(QStringLiteral("PopupMenuTree"));
  popupMenuTree_->setToolTipsVisible(true);
  popupMenuTree_->addAction(menuSearch_);
  popupMenuTree_->addAction(menuStopSearch_);
  popupMenuTree_->addSeparator();
  popupMenuTree_->addAction(menuReadModule_);
  popupMenuTree_->addAction(menuWriteModule_);
  popupMenuTree_->addSeparator();
  popupMenuTree_->addAction(menuAddModule_);
  popupMenuTree_->addAction(menuDelModule_);
  popupMenuTree_->addAction(menuPropertyModule_);
  popupMenuTree_->addSeparator();
  popupMenuTree_->addAction(menuNewConfig_);
  popupMenuTree_->addAction(menuOpenConfig_);
  popupMenuTree_->addAction(menuSaveConfig_);

  popupMenuSheet_ = new QMenu(this);
  popupMenuSheet_->setObjectName(QStringLiteral("PopupMenuSheet"));
  popupMenuSheet_->setToolTipsVisible(true);
  popupMenuSheet_->addAction(add_);
  popupMenuSheet_->addAction(property_);
  popupMenuSheet_->addAction(del_);
  popupMenuSheet_->addSeparator();
  popupMenuSheet_->addAction(mIcon1_);
  popupMenuSheet_->addAction(mReport1_);
}

void TMainW::BuildToolBar() {
  using U = UprElementFlags;
  toolBar_ = addToolBar(QStringLiteral("ToolBar1"));
  toolBar_->setObjectName(QStringLiteral("ToolBar1"));
  toolBar_->setMovable(false);
  toolBar_->setFloatable(false);
  toolBar_->setIconSize(QSize(24, 24));
  toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  const U::Index groups[][3] = {
      {U::Search, U::StopSearch, U::Count},
      {U::ReadModule, U::WriteModule, U::Count},
      {U::NewConfig, U::OpenFile, U::SaveFile},
      {U::NewModule, U::DelModule, U::Count},
      {U::AddElement, U::EditElement, U::DeleteElement},
      {U::SysParametr, U::Count, U::Count},
  };
  bool first = true;
  for (const auto& group : groups) {
    if (!first) toolBar_->addSeparator();
    first = false;
    for (U::Index i : group)
      if (i != U::Count) toolBar_->addAction(buttons_[i]);
  }
}

ElementListView* TMainW::AddListView(const QString& name, const QStringList& columns) {
  auto* view = new ElementListView(name, columns, listStack_);
  listStack_->addWidget(view->page());
  listViews_.push_back(view);
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& p) {
    popupMenuSheet_->popup(view->viewport()->mapToGlobal(p));
  });
  connect(view, &ElementListView::rowDoubleClicked, this, [this, view] { PropertyClick(view); });
  ConnectDeviceWindows(view);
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
  treeView1_->setSelectionMode(QAbstractItemView::SingleSelection);
  treeView1_->setSelectionBehavior(QAbstractItemView::SelectRows);
  treeView1_->setExpandsOnDoubleClick(false);
  treeView1_->setIconSize(QSize(24, 24));
  // Captions are never cut short: a long one gives the tree a horizontal scroll bar.
  treeView1_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  treeView1_->header()->setStretchLastSection(false);
  treeView1_->setSortingEnabled(true);
  treeView1_->sortByColumn(0, Qt::AscendingOrder);
  treeView1_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(treeView1_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    if (QTreeWidgetItem* item = treeView1_->itemAt(p)) treeView1_->setCurrentItem(item);
    popupMenuTree_->popup(treeView1_->viewport()->mapToGlobal(p));
  });
  connect(treeView1_, &QTreeWidget::itemSelectionChanged, this, &TMainW::ReDrawList);
  connect(treeView1_, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1DbClick(); });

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

  listView1_ = AddListView(QStringLiteral("ListView1"), {});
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
  SetListView(listView1_);

  splitter_->addWidget(treeView1_);
  splitter_->addWidget(pageControl1_);
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({kTreeWidth, 1000 - kTreeWidth});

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

ElementListView* TMainW::ListView(const QString& name) const {
  for (ElementListView* v : listViews_)
    if (v->objectName() == name) return v;
  return nullptr;
}

void TMainW::SetListView(ElementListView* view) {
  if (!view || listStack_->indexOf(view->page()) < 0) return;
  listStack_->setCurrentWidget(view->page());
  visibleList_ = view;
}

// ---- command states ----

void TMainW::SetUprElements(const UprElementFlags& f) {
  using U = UprElementFlags;
  for (int i = 0; i < U::Count; ++i) buttons_[i]->setEnabled(f.flag[i]);
  auto button = [this](U::Index i) { return buttons_[i]->isEnabled(); };
  menuAddModule_->setEnabled(button(U::NewModule));
  menuDelModule_->setEnabled(button(U::DelModule));
  menuSearch_->setEnabled(button(U::Search));
  menuStopSearch_->setEnabled(button(U::StopSearch));
  new_->setEnabled(f[U::NewConfig]);
  menuNewConfig_->setEnabled(button(U::NewConfig));
  openFile_->setEnabled(f[U::OpenFile]);
  menuOpenConfig_->setEnabled(button(U::OpenFile));
  saveFile_->setEnabled(f[U::SaveFile]);
  menuSaveConfig_->setEnabled(button(U::SaveFile));
  menuReadModule_->setEnabled(f[U::ReadModule]);
  menuPropertyModule_->setEnabled(f[U::ReadModule]);
  menuWriteModule_->setEnabled(f[U::WriteModule]);
  systemParametr_->setEnabled(f[U::SysParametr]);
  add_->setEnabled(f[U::AddElement]);
  property_->setEnabled(f[U::EditElement]);
  del_->setEnabled(f[U::DeleteElement]);
}

UprElementFlags TMainW::GetUprElements() const {
  UprElementFlags f;
  for (int i = 0; i < UprElementFlags::Count; ++i) f.flag[i] = buttons_[i]->isEnabled();
  return f;
}

// ---- tree ----

QTreeWidgetItem* TMainW::SelectedNode() const {
  const QList<QTreeWidgetItem*> selected = treeView1_->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

uint8_t TMainW::NodeAddress(const QTreeWidgetItem* node) {
  if (!node) return 0;
  const QTreeWidgetItem* device = node->parent() ? node->parent() : node;
  return static_cast<uint8_t>(device->data(0, kStateRole).toInt() & 0x7F);
}

uint8_t TMainW::SelectedAddress() const { return NodeAddress(SelectedNode()); }

void TMainW::AddDeviceNode(const ModuleEntry& entry) {
  const unsigned a = entry.Address & 0x7F;
  if (deviceNodes_[a]) RemoveDeviceNode(static_cast<uint8_t>(a));
  QTreeWidgetItem* node =
      MakeNode(DeviceCaption(entry), CatalogueRow(entry.Type).TreeIcon, static_cast<int>(a), 0, -1);
  treeView1_->addTopLevelItem(node);
  deviceNodes_[a] = node;
  // One fit after a burst of new nodes (a search, a system file).
  if (!treeFitPending_) {
    treeFitPending_ = true;
    QTimer::singleShot(0, this, [this] {
      treeFitPending_ = false;
      FitTreeWidth();
    });
  }
}

void TMainW::FitTreeWidth() {
  const QList<int> sizes = splitter_->sizes();
  if (sizes.size() != 2) return;
  const int total = sizes[0] + sizes[1];
  treeView1_->resizeColumnToContents(0);
  int needed = treeView1_->header()->sectionSize(0) + 2 * treeView1_->frameWidth() + 4;
  if (treeView1_->verticalScrollBar()->isVisible()) needed += treeView1_->verticalScrollBar()->width();
  const int width = std::min(needed, total / 3);
  if (width <= sizes[0]) return;
  splitter_->setSizes({width, total - width});
}

void TMainW::ClearTree() {
  {
    const QSignalBlocker block(treeView1_);
    treeView1_->clear();
  }
  deviceNodes_.fill(nullptr);
  for (ElementListView* v : listViews_) v->clear();
  listView1_->ClearAll();
  ReDrawList();
}

void TMainW::MoveDeviceNode(uint8_t oldAddress, uint8_t newAddress, const std::string& caption) {
  QTreeWidgetItem* node = deviceNodes_[oldAddress & 0x7F];
  if (!node) return;
  node->setData(0, kStateRole, int{newAddress});
  for (int i = 0; i < node->childCount(); ++i) node->child(i)->setData(0, kStateRole, int{newAddress});
  node->setText(0, QString::fromStdString(caption));
  deviceNodes_[oldAddress & 0x7F] = nullptr;
  deviceNodes_[newAddress & 0x7F] = node;
}

void TMainW::RemoveDeviceNode(uint8_t address) {
  QTreeWidgetItem* node = deviceNodes_[address & 0x7F];
  deviceNodes_[address & 0x7F] = nullptr;
  delete node;  // with its children; the tree takes the selection elsewhere
}

void TMainW::ClearDeviceChildren(uint8_t address) {
  listView1_->ClearAll();
  QTreeWidgetItem* node = deviceNodes_[address & 0x7F];
  if (!node || node->childCount() == 0) return;
  // A selected group node gives the selection to its device before it goes.
  QTreeWidgetItem* selected = SelectedNode();
  const bool groupSelected = selected && selected->parent() == node;
  {
    const QSignalBlocker block(treeView1_);
    if (groupSelected) treeView1_->setCurrentItem(node);
    qDeleteAll(node->takeChildren());
  }
  if (groupSelected) ReDrawList();
}

void TMainW::AddGroupNodes(const ModuleEntry& entry) {
  QTreeWidgetItem* node = deviceNodes_[entry.Address & 0x7F];
  if (!node) return;
  treeView1_->setUpdatesEnabled(false);
  listView1_->ClearAll();
  ClearDeviceChildren(entry.Address);
  const int state = node->data(0, kStateRole).toInt();
  for (const GroupNode& g : DeviceGroups(entry))
    node->addChild(MakeNode(g.caption, g.icon, state, g.code, g.panel));
  treeView1_->setUpdatesEnabled(true);
}

// ---- right-hand side ----

lists::ListSelection TMainW::SelectionOf(const QTreeWidgetItem* node) {
  lists::ListSelection s;
  if (!node) return s;
  s.hasNode = true;
  s.address = NodeAddress(node);
  s.group = node->parent() ? node->data(0, kDataRole).toInt() : 0;
  s.panel = node->parent() ? node->data(0, kPanelRole).toInt() : -1;
  return s;
}

void TMainW::ReDrawList() {
  using U = UprElementFlags;
  Bus& bus = *bus_;
  // While a worker runs, only the GUI thread's own redraws (a click in the tree) are held back:
  // the worker owns the command states until it ends, and the window keeps them off.
  const bool held = TransferRunning() && workerCall_ == 0;
  const lists::ListSelection selection = SelectionOf(SelectedNode());
  UprSelection s = lists::UprSelectionFor(bus, selection);
  s.readRunning = s.readRunning || writeRunning_;
  const UprElementFlags flags = ComputeUprElements(held ? GetUprElements() : bus.upr, s);

  const lists::ListContent content = lists::ReDrawList(bus, selection);
  ElementListView* view = ListView(QString::fromLatin1(lists::ViewName(content.view)));
  if (!view) view = listView1_;
  view->Show(content);
  SetListView(view);

  if (held) {
    // Nothing that touches the bus, the table or the images while a transfer runs; the stop of
    // a search and the element properties stay as the rule says.
    UprElementFlags shown;
    shown[U::StopSearch] = flags[U::StopSearch];
    shown[U::EditElement] = flags[U::EditElement];
    SetUprElements(shown);
  } else {
    bus.upr = flags;
    SetUprElements(flags);
  }
}

// ---- commands ----

bool TMainW::TransferRunning() const {
  return (threadCom_ && threadCom_->isRunning()) || (threadLoad_ && threadLoad_->isRunning()) ||
         (threadWrite_ && threadWrite_->isRunning());
}

void TMainW::SearchModuleClick() {
  if (TransferRunning()) {
    // A search runs already (its own button is off), or a read or write holds the port.
    if (bus_->readRunning || (threadLoad_ && threadLoad_->isRunning()))
      busPrompt_->Message(_("Внимание"), _("Идет чтение конфигурации прибора!"), PromptIcon::None);
    return;
  }
  if (!BeginSearchCommand(*bus_)) return;
  // The search rebuilds the module table on its thread: no device is declared meanwhile.
  if (newModule_) newModule_->hide();
  threadCom_ = std::make_unique<ThreadCom>(*bus_);
  connect(threadCom_.get(), &QThread::finished, this, &TMainW::WorkerFinished);
  threadCom_->start();
}

void TMainW::StopSearchButtClick() { RequestSearchStop(*bus_); }

void TMainW::ReadModuleClick() {
  const uint8_t a = SelectedAddress();
  if (a == 0 || writeRunning_) return;
  if (threadLoad_ && threadLoad_->isRunning()) {
    busPrompt_->Message(_("Внимание"), _("Уже идет чтение конфигурации прибора!"), PromptIcon::None);
    return;
  }
  if (!BeginReadCommand(*bus_, a)) return;
  StartRead(a);
}

void TMainW::StartRead(uint8_t address) {
  QThread* search = threadCom_ && threadCom_->isRunning() ? threadCom_.get() : nullptr;
  // A search thread that has not opened the port yet has not raised its flag either, so the
  // read command did not ask it to stop: ask here, or the read would wait for the whole bus.
  if (search) RequestSearchStop(*bus_);
  // The end of the stopped search gave the commands back; the read takes them again.
  auto afterSearch = [this] {
    RunAndWait(this, [this] {
      ++workerCall_;
      bus_->upr.SetAll(false);
      SetUprElements(bus_->upr);
      --workerCall_;
    });
  };
  threadLoad_ = std::make_unique<ThreadLoad>(*bus_, address, search, afterSearch);
  connect(threadLoad_.get(), &QThread::finished, this, &TMainW::WorkerFinished);
  threadLoad_->start();
}

void TMainW::TreeView1DbClick() {
  QTreeWidgetItem* node = SelectedNode();
  if (!node) {
    buttons_[UprElementFlags::ReadModule]->setEnabled(false);
    return;
  }
  switch (TreeDoubleClickAction(*bus_, NodeAddress(node))) {
    case TreeDoubleClick::Expand:
      node->setExpanded(true);
      break;
    case TreeDoubleClick::Read:
      ReadModuleClick();
      break;
    case TreeDoubleClick::Nothing:
      break;
  }
}

void TMainW::MenuWriteModuleClick() {
  const uint8_t a = SelectedAddress();
  if (a == 0 || TransferRunning()) return;
  writeSaved_ = bus_->upr;
  bus_->upr.SetAll(false);
  SetUprElements(bus_->upr);
  writeRunning_ = true;
  threadWrite_ = std::make_unique<ThreadWrite>(*bus_, a);
  connect(threadWrite_.get(), &QThread::finished, this, &TMainW::WorkerFinished);
  threadWrite_->start();
}

void TMainW::WorkerFinished() {
  if (writeRunning_ && !(threadWrite_ && threadWrite_->isRunning())) {
    writeRunning_ = false;
    bus_->upr = writeSaved_;
    SetUprElements(bus_->upr);
  }
  if (closing_ || TransferRunning()) return;
  // The states follow the selection again, which may have changed while the worker ran.
  ReDrawList();
}

void TMainW::StopWorkers() {
  if (!TransferRunning()) return;
  closing_ = true;
  port_->Abort();
  bus_->stopSearch = true;
  QEventLoop loop;
  QTimer tick;
  connect(&tick, &QTimer::timeout, &loop, [&] {
    if (!TransferRunning()) loop.quit();
  });
  tick.start(10);
  loop.exec();
  // Deliver the workers' last queued work (progress, finished) while the window still exists.
  QCoreApplication::sendPostedEvents(this);
  port_->Resume();
  closing_ = false;
}

std::optional<FileChoice> TMainW::AskFile(const FileDialogRequest& request) {
  if (fileDialogs_) return fileDialogs_(request);
  return ShowFileDialog(this, request);
}

void TMainW::SaveFileClick() {
  if (TransferRunning()) return;
  const uint8_t a = SelectedAddress();
  const std::optional<FileChoice> choice = AskFile(SaveConfigRequest(a));
  if (!choice) return;
  const std::string path = choice->path.toStdString();
  switch (choice->filterIndex) {
    case 1:
      if (a != 0) files::SaveDeviceFile(*bus_, a, path);
      break;
    case 2:
      files::SaveSystemFile(*bus_, path);
      break;
    case 3:
      if (a != 0) files::ExportCsv(*bus_, a, path);
      break;
    default:
      break;
  }
}

void TMainW::OpenFileClick() {
  if (TransferRunning()) return;
  const std::optional<FileChoice> choice = AskFile(OpenConfigRequest());
  if (!choice) return;
  const std::string path = choice->path.toStdString();
  if (choice->filterIndex == 1)
    files::OpenDeviceFile(*bus_, SelectedAddress(), path);
  else
    files::OpenSystemFile(*bus_, path);
}

void TMainW::NewModuleClick() {
  if (TransferRunning()) return;
  files::NewConfiguration(*bus_, SelectedAddress());
}

void TMainW::ToolButtonNewModuleClick() {
  if (TransferRunning()) return;
  if (!newModule_) newModule_ = new TW_NewModule(*bus_, this);
  newModule_->Open();
}

void TMainW::ToolButtonDelModuleClick() {
  if (TransferRunning()) return;
  RemoveSelectedDevice(*bus_, SelectedAddress(), treeView1_);
}

void TMainW::SystemParametrClick() {
  // The settings are the link's while a transfer runs.
  if (TransferRunning()) return;
  if (!tuneSystem_) tuneSystem_ = new TTuneSystem(settings_, *busPrompt_, this);
  tuneSystem_->Open();
}

void TMainW::AboutClick() {
  TAboutBox box(this);
  box.exec();
}

void TMainW::PropertyClick(ElementListView* list) {
  QTreeWidgetItem* node = SelectedNode();
  QTreeWidgetItem* row = list ? list->SelectedRow() : nullptr;
  if (!node || !row) return;
  const int code = row->data(0, kDataRole).toInt();
  switch (code) {
    case 100: case 101: case 107: case 114: case 124:
      deviceWindows().FillPropertyItem(SelectionOf(node), list);
      return;
    default:
      break;
  }
  switch (node->data(0, kDataRole).toInt()) {
    case kGroupDeviceTypes: case kGroupDevices: case kGroupZones: case kGroupZoneGroups:
    case kGroupSysRelays: case kGroupPasswords:
      return;  // the central unit's element windows
    default:
      break;
  }
  // A row of the group summary opens its group.
  const std::optional<lists::ListSelection> target =
      lists::SummaryRowTarget(*bus_, SelectionOf(node), ElementListView::RowOf(row));
  if (!target) return;
  for (int i = 0; i < node->childCount(); ++i) {
    QTreeWidgetItem* child = node->child(i);
    if (child->data(0, kDataRole).toInt() != target->group ||
        child->data(0, kPanelRole).toInt() != target->panel)
      continue;
    node->setExpanded(true);
    {
      const QSignalBlocker block(treeView1_);
      treeView1_->setCurrentItem(child);
    }
    ReDrawList();
    return;
  }
}

void TMainW::ToolButtonEditClick() {
  const char* order[] = {"ListView1",     "ListViewShsVELA",   "ListViewInput",
                         "ListViewLogic", "ListViewTimer",     "ListViewRele",
                         "ListViewLogicKIMA", "ListViewReleKIMA", "ListViewGIRA"};
  ElementListView* shown = nullptr;
  for (const char* name : order)
    if (ElementListView* v = ListView(QString::fromLatin1(name)); v == visibleList_) shown = v;
  PropertyClick(shown);
}

// ---- device property windows ----

DeviceWindows& TMainW::deviceWindows() {
  // Nothing is stored into an image while a transfer runs.
  if (!deviceWindows_)
    deviceWindows_ = std::make_unique<DeviceWindows>(
        *bus_, this, [this] { return TransferRunning(); }, [this] { return SelectionOf(SelectedNode()); });
  return *deviceWindows_;
}

void TMainW::ConnectDeviceWindows(ElementListView* view) {
  auto follow = [this, view] {
    if (QTreeWidgetItem* node = SelectedNode(); node && view->SelectedRow())
      deviceWindows().FollowSelection(SelectionOf(node), view);
  };
  connect(view, &ElementListView::rowClicked, this, follow);
  connect(view, &ElementListView::keyReleased, this, follow);
}

void TMainW::MenuPropertyModuleClick() { deviceWindows().OpenModule(SelectionOf(SelectedNode())); }

void TMainW::MIcon1Click() {
  for (ElementListView* v : listViews_) v->SetLargeIcons(true);
  mIcon1_->setChecked(true);
  mReport1_->setChecked(false);
}

void TMainW::MReport1Click() {
  for (ElementListView* v : listViews_) v->SetLargeIcons(false);
  mIcon1_->setChecked(false);
  mReport1_->setChecked(true);
}

void TMainW::FormResize() {
  // The tab sheet fills the page control and every list fills the tab sheet; the layouts keep
  // it so, this only makes a pending layout happen now.
  if (QLayout* l = tabSheetProperty_->layout()) l->activate();
}

void TMainW::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

void TMainW::closeEvent(QCloseEvent* event) {
  StopWorkers();
  // A settings file that cannot be written is not reported.
  (void)SaveSettingsFile(settingsPath_, settings_);
  event->accept();
}

}  // namespace vestrel::gui
