#include "mainwindow/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <functional>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QProgressBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/about_box.h"
#include "app/application.h"
#include "app/gui_thread.h"
#include "app/i18n.h"
#include "app/edition.h"
#include "app/startup.h"
#include "app/tune_system_dialog.h"
#include "bus/command_states.h"
#include "bus/declare.h"
#include "bus/device_types.h"
#include "bus/new_module_dialog.h"
#include "bus/read_write.h"
#include "bus/search.h"
#include "central/central_commands.h"
#include "compare/compare_commands.h"
#include "files/csv_export.h"
#include "files/device_file.h"
#include "files/file_tools.h"
#include "files/new_config.h"
#include "files/system_file.h"
#include "lists/properties.h"
#include "mainwindow/bus_threads.h"
#include "devices/device_windows.h"
#include "mainwindow/element_list_view.h"

namespace vestrel::gui {
namespace {

QString Tr(const char* key) { return QString::fromUtf8(_(key)); }

constexpr int kTreeWidth = 225;

// Keeps the window's events going until `done` holds, looking every 10 ms: the workers' queued
// calls still reach the window meanwhile.
void SpinUntil(const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  tick.start(10);
  loop.exec();
}

}  // namespace

// The bus operations' changes to the window. Called on a worker thread they are carried out on
// the GUI thread while the worker waits.
class TMainW::WindowEvents : public BusEvents {
 public:
  explicit WindowEvents(TMainW* window) : w_(window) {}

  void DeviceFound(const ModuleEntry& entry) override {
    Gui([&] { w_->tree_->AddDevice(entry); });
  }
  void ClearTree() override { Gui([&] { w_->ClearTree(); }); }
  void DeviceMoved(uint8_t oldAddress, uint8_t newAddress, const std::string& caption) override {
    Gui([&] { w_->tree_->MoveDevice(oldAddress, newAddress, caption); });
  }
  void DeviceRemoved(uint8_t address) override { Gui([&] { w_->tree_->RemoveDevice(address); }); }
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
    Gui([&] { w_->commands_.Button(UprElementFlags::WriteModule)->setEnabled(true); });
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
  WindowPrompt(QtPrompt& boxes, const std::atomic<bool>& closing, std::function<void(bool)> answered)
      : boxes_(boxes), closing_(closing), answered_(std::move(answered)) {}
  void Message(const std::string& caption, const std::string& text, PromptIcon icon) override {
    if (!closing_) boxes_.Message(caption, text, icon);
  }
  bool Question(const std::string& caption, const std::string& text, PromptIcon icon) override {
    const bool yes = !closing_ && boxes_.Question(caption, text, icon);
    answered_(yes);
    return yes;
  }

 private:
  QtPrompt& boxes_;
  const std::atomic<bool>& closing_;
  std::function<void(bool)> answered_;
};

TMainW::TMainW(const std::vector<std::string>& arguments, QWidget* parent) : QMainWindow(parent) {
  if (IsCodeSwitch(arguments)) scrambleFrames_ = false;
  settingsPath_ = SettingsPathFromCurrentDirectory();
  bool settingsRefused = false;
  settings_ = LoadSettingsFile(settingsPath_, &settingsRefused);
  settings_.WriteChangesOnly = true;
  // The language is chosen once, before any window (this one included) shows a text.
  UseLanguage(LanguageCodeForIndex(settings_.LanguageIndex));
  // Qt's own texts (file dialogs, standard buttons) in the same language, where Qt has them.
  UseQtTranslations(CurrentLanguage());

  setObjectName(QStringLiteral("MainW"));
  setWindowTitle(Tr(MainWindowCaption()));
  prompt_ = new QtPrompt(this);
  // A write says that it writes once its question is answered Yes, not before.
  busPrompt_ = std::make_unique<WindowPrompt>(*prompt_, closing_, [this](bool yes) {
    if (!writeAsking_.exchange(false)) return;
    QMetaObject::invokeMethod(
        this, [this, yes, a = int{writeAddress_}] {
          if (yes && writeRunning_) ShowStatus(Tr("Запись в прибор %1...").arg(a));
        },
        Qt::QueuedConnection);
  });
  commands_.Build(this);
  commands_.Action("StopReadButt")->setEnabled(false);
  BuildViews();
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  statusText_ = new QLabel(statusBar());
  statusText_->setObjectName(QStringLiteral("StatusText"));
  statusText_->setIndent(4);
  statusBar()->addWidget(statusText_, 1);
  progress_ = std::make_unique<QtProgress>(progressBar1_);
  events_ = std::make_unique<WindowEvents>(this);
  auto port = std::make_unique<AbortablePort>(MakePosixSerialPort());
  port_ = port.get();
  portOwner_ = std::move(port);
  bus_ = std::make_unique<Bus>(*portOwner_, *busPrompt_, *progress_, settings_, events_.get());
  bus_->link.ScrambleFrames = scrambleFrames_;
  central_ = new CentralCommands(*this);
  windows_ = std::make_unique<PropertyWindows>(*this);
  compare_ = new CompareCommands(*this);

  // At start nothing is selected: the bus commands and the settings are available.
  using U = UprElementFlags;
  bus_->upr[U::NewModule] = bus_->upr[U::Search] = bus_->upr[U::SysParametr] = true;
  ReDrawList();
  resize(1000, 640);
  // Said once the window runs: the defaults are in use instead of what could not be read.
  if (settingsRefused)
    QTimer::singleShot(0, this, [this] {
      busPrompt_->Message(_("Внимание"),
                          std::string(_("Файл настроек не является обычным файлом; взяты настройки по умолчанию: ")) +
                              settingsPath_,
                          PromptIcon::Warning);
    });
}

TMainW::~TMainW() {
  StopWorkers();
  // These windows work on the settings and the bus, which go before the window's children do.
  windows_.reset();
  delete tuneSystem_;
  delete newModule_;
  delete central_;
  delete compare_;
}

ElementListView* TMainW::AddListView(const QString& name, const QStringList& columns) {
  auto* view = new ElementListView(name, columns, listStack_);
  listStack_->addWidget(view->page());
  listViews_.push_back(view);
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& p) {
    commands_.listMenu()->popup(view->viewport()->mapToGlobal(p));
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

  tree_ = std::make_unique<DeviceTree>(splitter_);
  QTreeWidget* tree = tree_->view();
  connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& p) {
    if (QTreeWidgetItem* item = tree->itemAt(p)) tree->setCurrentItem(item);
    commands_.treeMenu()->popup(tree->viewport()->mapToGlobal(p));
  });
  connect(tree, &QTreeWidget::itemSelectionChanged, this, &TMainW::ReDrawList);
  connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1DbClick(); });

  pageControl1_ = new QTabWidget(splitter_);
  pageControl1_->setObjectName(QStringLiteral("PageControl1"));
  pageControl1_->setTabPosition(QTabWidget::South);
  // Its one tab is no stop on the way from the tree to the list.
  pageControl1_->tabBar()->setFocusPolicy(Qt::NoFocus);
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

  splitter_->addWidget(tree);
  splitter_->addWidget(pageControl1_);
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({kTreeWidth, 1000 - kTreeWidth});

  progressBar1_ = new TransferBar(central);
  progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
  progressBar1_->setRange(0, 100);
  progressBar1_->setValue(0);
  progressBar1_->setMaximumHeight(20);

  layout->addWidget(splitter_, 1);
  layout->addWidget(progressBar1_);
  setCentralWidget(central);
}

ElementListView* TMainW::ListView(const QString& name) const {
  for (ElementListView* v : listViews_)
    if (v->objectName() == name) return v;
  return nullptr;
}

ElementListView* TMainW::ListView(lists::View view) const {
  for (ElementListView* v : listViews_)
    if (v->view() == view) return v;
  return nullptr;
}

void TMainW::SetListView(ElementListView* view) {
  if (!view || listStack_->indexOf(view->page()) < 0) return;
  listStack_->setCurrentWidget(view->page());
  visibleList_ = view;
  // Tab goes from the tree to the list that shows.
  QWidget::setTabOrder(tree_->view(), view);
}

// ---- command states ----

void TMainW::SetUprElements(const UprElementFlags& f) { commands_.Apply(f); }

UprElementFlags TMainW::GetUprElements() const { return commands_.Shown(); }

// ---- tree ----

uint8_t TMainW::SelectedAddress() const { return tree_->SelectedAddress(); }
QTreeWidgetItem* TMainW::SelectedNode() const { return tree_->SelectedNode(); }

void TMainW::FitTreeWidth() { tree_->FitWidth(); }

void TMainW::ClearTree() {
  tree_->Clear();
  for (ElementListView* v : listViews_) v->clear();
  listView1_->ClearAll();
  ReDrawList();
}

void TMainW::ClearDeviceChildren(uint8_t address) {
  listView1_->ClearAll();
  if (tree_->RemoveGroups(address)) {
    ReDrawList();
    return;
  }
  // The list does not go blank: a device that is being read says so.
  DrawList(DeviceTree::SelectionOf(tree_->SelectedNode()));
}

void TMainW::AddGroupNodes(const ModuleEntry& entry) {
  if (!tree_->DeviceNode(entry.Address)) return;
  tree_->view()->setUpdatesEnabled(false);
  listView1_->ClearAll();
  ClearDeviceChildren(entry.Address);
  tree_->AddGroups(entry);
  tree_->view()->setUpdatesEnabled(true);
}

// ---- right-hand side ----

void TMainW::ReDrawList() {
  using U = UprElementFlags;
  Bus& bus = *bus_;
  // While a worker runs, only the GUI thread's own redraws (a click in the tree) are held back:
  // the worker owns the command states until it ends, and the window keeps them off.
  const bool held = TransferRunning() && workerCall_ == 0;
  const lists::ListSelection selection = DeviceTree::SelectionOf(tree_->SelectedNode());
  UprSelection s = lists::UprSelectionFor(bus, selection);
  s.readRunning = s.readRunning || writeRunning_;
  const UprElementFlags flags = ComputeUprElements(held ? GetUprElements() : bus.upr, s);

  central_->CloseWindows();
  DrawList(selection);

  if (held) {
    // Nothing that touches the bus, the table or the images while a transfer runs; the stop of
    // a search and the element properties stay as the rule says.
    UprElementFlags shown;
    shown[U::StopSearch] = flags[U::StopSearch];
    // A write sends the image as it was when the write began: nothing may change it meanwhile,
    // or the reference copy would take edits that never reached the device.
    shown[U::EditElement] = flags[U::EditElement] && !writeRunning_;
    SetUprElements(shown);
  } else {
    bus.upr = flags;
    SetUprElements(flags);
  }
}

void TMainW::DrawList(const lists::ListSelection& selection) {
  const lists::ListContent content = lists::ReDrawList(*bus_, selection);
  ElementListView* view = ListView(QString::fromLatin1(lists::ViewName(content.view)));
  if (!view) view = listView1_;
  view->Show(content);
  SetListView(view);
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
      busPrompt_->Message(_("Внимание"), _("Идет чтение конфигурации прибора!"), PromptIcon::Warning);
    return;
  }
  if (!BeginSearchCommand(*bus_)) return;
  // The search rebuilds the module table on its thread: no device is declared meanwhile.
  if (newModule_) newModule_->hide();
  threadCom_ = std::make_unique<ThreadCom>(*bus_);
  connect(threadCom_.get(), &QThread::finished, this, [this] {
    SearchFinished();
    WorkerFinished();
  });
  threadCom_->start();
  ShowStatus(Tr("Поиск приборов..."));
}

void TMainW::StopSearchButtClick() { RequestSearchStop(*bus_); }

void TMainW::StopReadClick() {
  if (!threadLoad_ || !threadLoad_->isRunning()) return;
  // Before its copy is made (a search still ending) the window's own flag stops it.
  RequestReadStop(*bus_);
  if (DeviceWork* work = threadLoad_->work()) RequestReadStop(work->bus());
}

void TMainW::ShowStatus(const QString& text) {
  // A message of the status bar's own (QStatusBar::showMessage) would cover the label; none is
  // used, and one a hint left behind goes.
  statusBar()->clearMessage();
  statusText_->setText(text);
}

void TMainW::ShowResult(const Result& result) { ShowNotices(prompt(), result); }

QString TMainW::StatusText() const { return statusText_->text(); }

void TMainW::SearchFinished() {
  if (!threadCom_ || closing_) return;
  // A read that stopped the search speaks for itself.
  if (threadLoad_ && threadLoad_->isRunning()) return;
  // A port that did not open says nothing about the bus.
  if (!threadCom_->portError().empty()) {
    ShowStatus(Tr("Поиск приборов не выполнен: порт %1 не открыт. %2")
                   .arg(QString::fromStdString(settings_.PortName), QString::fromStdString(threadCom_->portError())));
    return;
  }
  ShowStatus(Tr("Поиск приборов завершен. Найдено приборов: %1").arg(threadCom_->found()));
}

void TMainW::ReadFinished(const DeviceTransferEnd& end) {
  commands_.Action("StopReadButt")->setEnabled(false);
  if (!threadLoad_ || closing_) return;
  const int a = threadLoad_->address();
  if (end.ok)
    ShowStatus(Tr("Прибор %1 прочитан.").arg(a));
  else if (ReadStopped(*bus_)) {
    // The device has its group nodes back; the one the read started from is selected again.
    QTreeWidgetItem* device = tree_->DeviceNode(static_cast<uint8_t>(a));
    if (device && readFrom_.address == a && readFrom_.group != 0 && tree_->SelectedNode() == device)
      tree_->SelectGroup(device, readFrom_);
    ShowStatus(Tr("Чтение прибора %1 остановлено, его конфигурация осталась прежней.").arg(a));
  }
  else
    ShowStatus(Tr("Чтение прибора %1 не выполнено.").arg(a) + PortFailure(end.portError));
}

QString TMainW::PortFailure(const std::string& error) const {
  if (error.empty()) return {};
  return QLatin1Char(' ') +
         Tr("Порт %1 не открыт. %2").arg(QString::fromStdString(settings_.PortName), QString::fromStdString(error));
}

void TMainW::WriteFinished(const DeviceTransferEnd& end) {
  writeAsking_ = false;
  if (!threadWrite_ || closing_) return;
  const int a = threadWrite_->address();
  ShowStatus(end.ok ? Tr("Конфигурация записана в прибор %1.").arg(a)
                    : Tr("Запись в прибор %1 не выполнена.").arg(a) + PortFailure(end.portError));
}

void TMainW::ReadModuleClick() {
  const uint8_t a = SelectedAddress();
  if (a == 0 || writeRunning_) return;
  if (threadLoad_ && threadLoad_->isRunning()) {
    busPrompt_->Message(_("Внимание"), _("Уже идет чтение конфигурации прибора!"), PromptIcon::Warning);
    return;
  }
  if (!BeginReadCommand(*bus_, a)) return;
  StartRead(a);
}

void TMainW::StartRead(uint8_t address) {
  central_->CloseWindows();
  readFrom_ = DeviceTree::SelectionOf(tree_->SelectedNode());
  QThread* search = threadCom_ && threadCom_->isRunning() ? threadCom_.get() : nullptr;
  // A search thread that has not opened the port yet has not raised its flag either, so the
  // read command did not ask it to stop: ask here, or the read would wait for the whole bus.
  if (search) RequestSearchStop(*bus_);
  // The end of the stopped search gave the commands back; the read takes them again.
  // The read's copy of the device is made when it begins, on this thread: after a search, from
  // the table the search left. The window's own record says the device is being read.
  auto begin = [this, address, afterSearch = search != nullptr] {
    ++workerCall_;
    if (afterSearch) {
      bus_->upr.SetAll(false);
      SetUprElements(bus_->upr);
    }
    auto work = std::make_unique<DeviceWork>(*bus_, address);
    bus_->Module(address).Busy = 1;
    --workerCall_;
    return work;
  };
  threadLoad_ = std::make_unique<ThreadLoad>(address, search, begin);
  connect(threadLoad_.get(), &QThread::finished, this, [this, address] {
    const DeviceTransferEnd end = TakeTransferEnd(*threadLoad_);
    if (!closing_) ShowResult(end.result);  // before the status line, as the worker told it
    ReadFinished(end);
    WorkerFinished(end);
    ShowCentralReadState(address, end);
  });
  threadLoad_->start();
  commands_.Action("StopReadButt")->setEnabled(true);
  ShowStatus(Tr("Чтение прибора %1...").arg(address));
}

void TMainW::TreeView1DbClick() {
  QTreeWidgetItem* node = tree_->SelectedNode();
  if (!node) {
    commands_.Button(UprElementFlags::ReadModule)->setEnabled(false);
    return;
  }
  switch (TreeDoubleClickAction(*bus_, DeviceTree::NodeAddress(node))) {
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
  // No window stays open whose Apply could change the image while it is sent.
  central_->CloseWindows();
  if (deviceWindows_) deviceWindows_->HideAll();
  writeSaved_ = bus_->upr;
  bus_->upr.SetAll(false);
  SetUprElements(bus_->upr);
  writeRunning_ = true;
  threadWrite_ = std::make_unique<ThreadWrite>(std::make_unique<DeviceWork>(*bus_, a));
  connect(threadWrite_.get(), &QThread::finished, this, [this] {
    const DeviceTransferEnd end = TakeTransferEnd(*threadWrite_);
    if (!closing_) ShowResult(end.result);  // before the status line, as the worker told it
    WriteFinished(end);
    WorkerFinished(end);
  });
  // Nothing is said to run before the write's question is answered: the bar is emptied of what
  // an earlier command said until then.
  writeAddress_ = a;
  writeAsking_ = true;
  ShowStatus(QString());
  threadWrite_->start();
}

DeviceTransferEnd TMainW::TakeTransferEnd(DeviceTransferThread& thread) {
  DeviceTransferEnd end = thread.TakeEnd();
  if (end.work) end.work->HandBack(*bus_);
  return end;
}

void TMainW::WorkerFinished(const DeviceTransferEnd& end) {
  if (writeRunning_ && !(threadWrite_ && threadWrite_->isRunning())) {
    writeRunning_ = false;
    bus_->upr = writeSaved_;
    SetUprElements(bus_->upr);
    if (threadWrite_) compare_->WriteEnded(threadWrite_->address());
    if (!closing_ && !closeAfterWrite_ && threadWrite_ && end.ok)
      QTimer::singleShot(0, compare_, [this, a = threadWrite_->address()] { compare_->OfferVerify(a); });
  }
  if (closing_ || TransferRunning()) return;
  // The states follow the selection again, which may have changed while the worker ran.
  ReDrawList();
}

void TMainW::ShowCentralReadState(uint8_t address, const DeviceTransferEnd& end) {
  if (!EarlyEdition() || closing_ || !end.ok) return;
  if (bus_->Module(address).Type != kTypeCentral) return;
  const char* warning = CentralReadWarning(settings_.NoSorting);
  setWindowTitle(Tr(warning ? warning : MainWindowCaption()));
  QPalette look;  // an empty palette gives the window the application's colours back
  if (warning) {
    look = palette();
    look.setColor(QPalette::Window, Qt::yellow);
  }
  setAutoFillBackground(warning != nullptr);
  setPalette(look);
}

bool TMainW::WriteRunning() const { return threadWrite_ && threadWrite_->isRunning(); }

void TMainW::WaitForWrite() {
  if (WriteRunning()) SpinUntil([this] { return !WriteRunning(); });
}

void TMainW::StopWorkers() {
  if (TransferRunning()) {
    // A write is never cut: a device left with half a configuration is worse than either.
    closeAfterWrite_ = true;
    WaitForWrite();
  }
  if (TransferRunning()) {
    closing_ = true;
    port_->Abort();
    bus_->stopSearch = true;
    SpinUntil([this] { return !TransferRunning(); });
    // Deliver the workers' last queued work (progress, finished) while the window still exists.
    QCoreApplication::sendPostedEvents(this);
    port_->Resume();
    closing_ = false;
  }
  // Whatever the workers did comes before what the window does next (its prompt and bus go).
  if (threadCom_) threadCom_->Settle();
  if (threadLoad_) threadLoad_->Settle();
  if (threadWrite_) threadWrite_->Settle();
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
  bool saved = false;
  switch (choice->filterIndex) {
    case 1:
      if (a != 0) {
        const Result r = files::SaveDeviceFile(*bus_, a, path);
        ShowResult(r);
        saved = r.Ok();
      }
      break;
    case 2: {
      const Result r = files::SaveSystemFile(*bus_, path);
      ShowResult(r);
      saved = r.Ok();
      break;
    }
    case 3: {
      // Told why when the selected device is not the central unit.
      const Result r = files::ExportCsv(*bus_, a, path);
      ShowResult(r);
      if (r) {
        ShowStatus(Tr("Таблицы CSV сохранены в файлах %1 и %1_mdb").arg(choice->path));
        return;
      }
      break;
    }
    default:
      break;
  }
  ShowStatus(saved ? Tr("Конфигурация сохранена в файле %1").arg(choice->path)
                   : Tr("Файл %1 не сохранен.").arg(choice->path));
}

void TMainW::OpenFileClick() {
  if (TransferRunning()) return;
  const std::optional<FileChoice> choice = AskFile(OpenConfigRequest());
  if (!choice) return;
  const std::string path = choice->path.toStdString();
  // The filter only narrows what the dialog lists: the file itself says what it holds.
  const files::FileKind chosen = choice->filterIndex == 1 ? files::FileKind::Device : files::FileKind::System;
  bool opened = false;
  if (files::FileKindToOpen(path, chosen) == files::FileKind::Device) {
    const Result r = files::OpenDeviceFile(*bus_, SelectedAddress(), path);
    ShowResult(r);
    opened = r.Ok();
  } else {
    // Devices the file could not give back are told; the rest of the system is open.
    const files::OpenedSystem r = files::OpenSystemFile(*bus_, path);
    ShowResult(r);
    opened = r.loaded;
  }
  if (opened) ShowStatus(Tr("Конфигурация открыта из файла %1").arg(choice->path));
}

void TMainW::NewModuleClick() {
  if (TransferRunning()) return;
  ShowResult(files::NewConfiguration(*bus_, SelectedAddress()));
}

void TMainW::ToolButtonNewModuleClick() {
  if (TransferRunning()) return;
  if (!newModule_) {
    newModule_ = new TW_NewModule(*bus_, this);
    // The device just added is the one the person goes on with.
    connect(newModule_, &TW_NewModule::deviceAdded, this, [this](uint8_t address) {
      if (QTreeWidgetItem* node = tree_->DeviceNode(address)) tree_->view()->setCurrentItem(node);
    });
  }
  newModule_->Open();
}

void TMainW::ToolButtonDelModuleClick() {
  if (TransferRunning()) return;
  RemoveSelectedDevice(*bus_, SelectedAddress(), tree_->view());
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
  QTreeWidgetItem* node = tree_->SelectedNode();
  QTreeWidgetItem* row = list ? list->SelectedRow() : nullptr;
  if (!node || !row) return;
  const lists::ListSelection selection = DeviceTree::SelectionOf(node);
  const lists::PropertyTarget target = lists::ElementPropertyTarget(
      *bus_, selection, ElementListView::RowOf(row), list->SelectedPositions(), list->view());
  // While a write runs only a group opens: no window that could change the image being sent.
  if (writeRunning_ && !target.group) return;
  // A row of the group summary opens its group.
  if (target.group) {
    if (tree_->SelectGroup(node, *target.group)) ReDrawList();
    return;
  }
  windows_->Open(target, SelectedAddress());
}

void TMainW::MenuPropertyModuleClick() {
  if (TransferRunning()) return;
  windows_->Open(lists::DevicePropertyTarget(*bus_, SelectedAddress()), SelectedAddress());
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
        *bus_, this, [this] { return TransferRunning(); }, [this] { return DeviceTree::SelectionOf(tree_->SelectedNode()); });
  return *deviceWindows_;
}

void TMainW::ConnectDeviceWindows(ElementListView* view) {
  auto follow = [this, view] {
    QTreeWidgetItem* node = tree_->SelectedNode();
    QTreeWidgetItem* row = view->SelectedRow();
    if (!node || !row) return;
    deviceWindows().FollowSelection(
        lists::ElementPropertyTarget(*bus_, DeviceTree::SelectionOf(node),
                                     ElementListView::RowOf(row), view->SelectedPositions(),
                                     view->view()),
        view);
  };
  connect(view, &ElementListView::rowClicked, this, follow);
  if (!EarlyEdition()) connect(view, &ElementListView::keyReleased, this, follow);  // 1.052: no key handler
}


void TMainW::MIcon1Click() {
  for (ElementListView* v : listViews_) v->SetLargeIcons(true);
  commands_.Action("MIcon1")->setChecked(true);
  commands_.Action("MReport1")->setChecked(false);
}

void TMainW::MReport1Click() {
  for (ElementListView* v : listViews_) v->SetLargeIcons(false);
  commands_.Action("MIcon1")->setChecked(false);
  commands_.Action("MReport1")->setChecked(true);
}

void TMainW::QuitClick() { close(); }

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
  if (WriteRunning()) {
    if (!prompt_->Question(_("Запись в модуль"),
                           _("Идет запись в прибор. Прервать её нельзя: прибор остался бы с половиной "
                             "конфигурации. Дождаться окончания записи и закрыть программу?"),
                           PromptIcon::Question)) {
      event->ignore();
      return;
    }
    closeAfterWrite_ = true;
    ShowStatus(Tr("Программа закроется после окончания записи в прибор."));
    WaitForWrite();
  }
  StopWorkers();
  // A settings file that cannot be written is not reported.
  (void)SaveSettingsFile(settingsPath_, settings_);
  event->accept();
}

}  // namespace vestrel::gui
