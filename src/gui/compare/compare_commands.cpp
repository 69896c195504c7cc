/*
 * Adds the comparison commands to the main window: comparing the selected device's configuration
 * with a file or with the device, showing what a changes-only write will send, and offering to
 * read back a finished write. Device reads run on a worker thread through RunOnWorker while a
 * local event loop keeps the window responsive; running_ blocks new comparisons meanwhile, and the
 * event filter turns a close during a read into an abort and a later close. Results go to one
 * DifferencesWindow, made on first use and remembered with its device address so WriteEnded can
 * mark it stale.
 */
#include "compare/compare_commands.h"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include "app/abortable_port.h"
#include "app/i18n.h"
#include "bus/nodes.h"
#include "compare/differences_window.h"
#include "compare/sources.h"
#include "files/file_io.h"
#include "files/file_tools.h"
#include "files/system_file.h"
#include "mainwindow/commands.h"
#include "mainwindow/device_tree.h"
#include "mainwindow/main_window.h"
#include "monitor/bus_monitor.h"

namespace vestrel::gui {
namespace {

QString Tr(const char* key) { return QString::fromUtf8(_(key)); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

CompareCommands::CompareCommands(TMainW& window) : QObject(&window), window_(window) {
  setObjectName(QStringLiteral("CompareCommands"));
  withFile_ = new QAction(Tr("Сравнить с файлом..."), &window);
  withFile_->setObjectName(QStringLiteral("CompareWithFile"));
  withFile_->setStatusTip(Tr("Сравнить конфигурацию выбранного прибора с файлом"));
  withDevice_ = new QAction(Tr("Сравнить с прибором"), &window);
  withDevice_->setObjectName(QStringLiteral("CompareWithDevice"));
  withDevice_->setStatusTip(Tr("Прочитать прибор и сравнить с его конфигурацией, ничего не меняя"));
  connect(withFile_, &QAction::triggered, this, &CompareCommands::CompareWithFileClick);
  connect(withDevice_, &QAction::triggered, this, &CompareCommands::CompareWithDeviceClick);

  // The monitor is parented to the window, but this object's destructor deletes it.
  monitor_ = new BusMonitorDock(window.bus().link, &window);
  window.addDockWidget(Qt::BottomDockWidgetArea, monitor_);
  monitor_->hide();
  QAction* showMonitor = monitor_->toggleViewAction();
  showMonitor->setObjectName(QStringLiteral("ShowBusMonitor"));
  showMonitor->setText(Tr("Монитор шины"));

  // The service menu stands before the help menu, which ends the menu bar.
  QMenu* menu = new QMenu(Tr("Сервис"), window.menuBar());
  menu->setObjectName(QStringLiteral("Service"));
  QMenu* help = window.commands().helpMenu();
  // Without a help menu, insertMenu with a null action appends the service menu at the end.
  window.menuBar()->insertMenu(help ? help->menuAction() : nullptr, menu);
  menu->addAction(withFile_);
  menu->addAction(withDevice_);
  menu->addSeparator();
  menu->addAction(showMonitor);
  // Enabled states are worked out each time the menu opens rather than tracked.
  connect(menu, &QMenu::aboutToShow, this, &CompareCommands::UpdateStates);
  if (QMenu* tree = window.commands().treeMenu()) {
    tree->addSeparator();
    tree->addAction(withFile_);
    tree->addAction(withDevice_);
    connect(tree, &QMenu::aboutToShow, this, &CompareCommands::UpdateStates);
    AssignMnemonics(tree->actions());
  }
  AssignMnemonics(window.menuBar()->actions());
  AssignMnemonics(menu->actions());
  // A changes-only write shows what it is about to change beside its question; the window's
  // own handler has started the write (and its question) before this runs.
  for (QAction* write : window.commands().ActionsRunning(&TMainW::MenuWriteModuleClick))
    connect(write, &QAction::triggered, this, &CompareCommands::ShowPendingChanges);
  // Watches the window's own events so eventFilter can catch a close during a read.
  window.installEventFilter(this);
}

void CompareCommands::ShowPendingChanges() {
  const uint8_t a = window_.SelectedAddress();
  Bus& bus = window_.bus();
  // Nothing is shown without a selection, without a running transfer, or for a write that
  // compare::ChangesOnlyWrite does not count as changes-only.
  if (a == 0 || !window_.TransferRunning() || !compare::ChangesOnlyWrite(bus, a)) return;
  // What the device holds against what the write will send, prepared as the write prepares it.
  const std::optional<compare::Snapshot> device = compare::SnapshotOf(bus, a, true);
  const std::optional<compare::Snapshot> changed = compare::SnapshotToWrite(bus, a);
  // Either snapshot failing shows nothing, and equal snapshots open no window.
  if (!device || !changed) return;
  const compare::DeviceComparison c = compare::CompareSnapshots(*device, *changed, true);
  if (c.Equal()) return;
  ShowDifferences(Tr("Будет записано в прибор: ") + Q(DeviceCaption(bus.Module(a))), c, Tr("Прибор"),
                  Tr("Будет записано"), a);
}

// The monitor listens to the bus's link and the differences window belongs to the comparisons:
// both go with them, before the window's bus does.
CompareCommands::~CompareCommands() {
  delete monitor_;
  // Deleting a null pointer does nothing, so a differences window that was never made is no
  // problem here.
  delete differences_.data();
}

DifferencesWindow* CompareCommands::differences() const { return differences_.data(); }

void CompareCommands::UpdateStates() {
  const uint8_t a = window_.SelectedAddress();
  const bool loaded = a != 0 && window_.bus().Module(a).ConfigLoaded;
  // Both commands need a loaded configuration and neither a comparison nor a transfer running.
  const bool idle = !running_ && !window_.TransferRunning();
  withFile_->setEnabled(loaded && idle);
  withDevice_->setEnabled(loaded && idle);
}

uint8_t CompareCommands::LoadedSelection() {
  // While busy it returns 0 silently; only a missing or unloaded selection gets a message.
  if (running_ || window_.TransferRunning()) return 0;
  const uint8_t a = window_.SelectedAddress();
  if (a != 0 && window_.bus().Module(a).ConfigLoaded) return a;
  window_.prompt().Message(_("Внимание"), _("Выберите прибор с прочитанной или открытой конфигурацией."),
                           PromptIcon::None);
  return 0;
}

void CompareCommands::ShowDifferences(const QString& title, const compare::DeviceComparison& c, const QString& left,
                                      const QString& right, uint8_t address) {
  // The window is made on the first comparison, with the main window as parent, and reused
  // afterwards.
  if (!differences_) differences_ = new DifferencesWindow(&window_);
  differences_->Show(title, c, left, right);
  // The remembered address lets WriteEnded and VerifyWrite tell whether the list on show is of
  // their device.
  shownAddress_ = address;
}

void CompareCommands::WriteEnded(uint8_t address) {
  // Whatever the window lists of that device was drawn before the write.
  if (!differences_ || shownAddress_ != address || differences_->Stale()) return;
  differences_->MarkStale(Tr("Составлено до записи в прибор %1 (%2): список больше не текущий.")
                              .arg(address)
                              .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
}

void CompareCommands::CompareWithFileClick() {
  const uint8_t a = LoadedSelection();
  if (a == 0) return;
  FileDialogRequest request = OpenConfigRequest();
  request.title = Tr("Сравнить с файлом");
  // When fileDialogs_ is set it is used instead of the real dialog.
  const std::optional<FileChoice> choice = fileDialogs_ ? fileDialogs_(request) : ShowFileDialog(&window_, request);
  if (!choice) return;
  Bus& bus = window_.bus();
  const std::string path = choice->path.toStdString();
  std::vector<uint8_t> bytes;
  bool notRegular = false;
  // The read is capped at kMaxSystemFile bytes; notRegular picks which failure text is shown.
  if (!files::ReadFileBytes(path, files::kMaxSystemFile, bytes, &notRegular)) {
    window_.prompt().Message(_("Внимание"), std::string(files::FileReadFailureText(notRegular)) + "\n" + path,
                             PromptIcon::None);
    return;
  }
  // A file is refused as opening it would refuse it; a system file gives its device at the
  // selected address.
  std::optional<compare::Snapshot> file;
  // Only a system file is searched for the device by address; any other file is taken as one
  // device's file.
  if (files::GuessFileKind(path, bytes) == files::FileKind::System) {
    Result opened;
    const auto system = compare::SystemFileSnapshots(bytes, opened);
    // The outcome of opening is reported whether or not a snapshot came out.
    window_.ShowResult(opened);
    if (!system) return;
    // If several snapshots carry address a, the last one wins.
    for (const compare::Snapshot& s : *system)
      if (s.address == a) file = s;
    if (!file) {
      window_.prompt().Message(_("Внимание"), _("В файле системы нет прибора с этим адресом."), PromptIcon::None);
      return;
    }
  } else {
    Result opened;
    file = compare::DeviceFileSnapshot(bytes, opened);
    window_.ShowResult(opened);
    if (!file) return;
  }
  // The current configuration is taken only once the file gave a snapshot.
  const std::optional<compare::Snapshot> current = compare::SnapshotOf(bus, a);
  if (!current) return;
  const compare::DeviceComparison c = compare::CompareSnapshots(*current, *file);
  const QString name = QFileInfo(choice->path).fileName();
  ShowDifferences(Q(DeviceCaption(bus.Module(a))) + QStringLiteral(" / ") + name, c, Tr("Конфигурация"), name, a);
  // Another type or firmware is said as it is, not as a difference.
  window_.ShowStatus(!c.error.empty() ? Q(c.error)
                                   : c.Equal()      ? Tr("Конфигурация совпадает с файлом.")
                                                    : Tr("Конфигурация отличается от файла."));
}

void CompareCommands::CompareWithDeviceClick() {
  const uint8_t a = LoadedSelection();
  if (a == 0) return;
  Bus& bus = window_.bus();
  const std::optional<compare::Snapshot> current = compare::SnapshotOf(bus, a);
  if (!current) return;
  // The status line is set before the read, which blocks inside RunOnWorker.
  window_.ShowStatus(Tr("Сравнение: чтение прибора %1...").arg(a));
  // nullopt comes both from a failed read and from a close asked during the read.
  const std::optional<compare::Snapshot> device = ReadScratch(a);
  if (!device) {
    window_.ShowStatus(Tr("Сравнение не выполнено: прибор не прочитан."));
    return;
  }
  const compare::DeviceComparison c = compare::CompareSnapshots(*current, *device);
  ShowDifferences(Q(DeviceCaption(bus.Module(a))), c, Tr("Конфигурация"), Tr("Прибор"), a);
  window_.ShowStatus(c.Equal() ? Tr("Конфигурация совпадает с прибором.")
                                             : Tr("Конфигурация отличается от прибора."));
}

void CompareCommands::OfferVerify(uint8_t address) {
  // What was written is kept now: the person may edit the configuration before verifying.
  written_ = compare::KeepWritten(window_.bus(), address);
  if (!written_) return;
  // The verify button is made once in the status bar and reused; only its caption changes with the
  // device.
  if (!verify_) {
    verify_ = new QPushButton(Tr("Проверить запись"), window_.statusBar());
    verify_->setObjectName(QStringLiteral("VerifyWrite"));
    verify_->setToolTip(Tr("Прочитать из прибора то, что записано, и сравнить"));
    connect(verify_, &QPushButton::clicked, this, &CompareCommands::VerifyWrite);
    window_.statusBar()->addPermanentWidget(verify_);
  }
  verify_->setText(Tr("Проверить запись") + QStringLiteral(" (%1)").arg(Q(DeviceCaption(window_.bus().Module(address)))));
  verify_->show();
}

bool CompareCommands::VerifyOffered() const { return verify_ && verify_->isVisible(); }

void CompareCommands::VerifyWrite() {
  if (!written_ || running_ || window_.TransferRunning()) return;
  const uint8_t address = written_->snapshot.address;
  // The offer is withdrawn before any check, so a device that no longer matches leaves no button
  // behind.
  verify_->hide();
  Bus& bus = window_.bus();
  const ModuleEntry& e = bus.Module(address);
  // The device at that address must still be the one written.
  if (e.Address == 0 || e.Type != written_->snapshot.type || e.Version != written_->snapshot.version) return;
  window_.ShowStatus(Tr("Проверка записи: чтение из прибора %1 того, что записано...").arg(address));
  // The worker gets its own copy of what was written and hands the verdict back.
  compare::Verification v;
  // v is filled on the worker and read only after RunOnWorker has waited for the thread to end.
  RunOnWorker([&bus, &v, written = *written_] { v = compare::VerifyWrite(bus, written); });
  // After a close during the read nothing more is shown, as the window is about to close.
  if (closeAsked_) return;
  if (!v.read) {
    window_.ShowStatus(Tr("Проверка записи не выполнена: прибор не прочитан."));
    return;
  }
  const QString title = Tr("Проверка записи: ") + Q(DeviceCaption(e));
  if (v.Holds()) {
    window_.ShowStatus(Tr("Проверка записи: прибор хранит записанное."));
    // A list on show of that device gives way to the verification's verdict.
    if (differences_ && differences_->isVisible() && shownAddress_ == address)
      ShowDifferences(title, v.comparison, Tr("Записано"), Tr("Прибор"), address);
    return;
  }
  QString text = Tr("Проверка записи: прибор хранит не то, что записано (различий: %1).")
                     .arg(v.comparison.fields.size() + v.comparison.bytes.size());
  if (v.checkFailed) text += QLatin1Char(' ') + Tr("Контрольная сумма прочитанной конфигурации не сходится.");
  window_.ShowStatus(text);
  ShowDifferences(title, v.comparison, Tr("Записано"), Tr("Прибор"), address);
}

std::optional<compare::Snapshot> CompareCommands::ReadScratch(uint8_t address) {
  std::optional<compare::Snapshot> result;
  Bus& bus = window_.bus();
  // The address is captured by value and the bus by reference, so the worker reads through the
  // window's bus.
  RunOnWorker([&bus, &result, address] { result = compare::ReadDeviceSnapshot(bus, address); });
  return closeAsked_ ? std::nullopt : result;
}

void CompareCommands::RunOnWorker(const std::function<void()>& work) {
  Bus& bus = window_.bus();
  running_ = true;
  // The control flags are saved and replaced by default-constructed ones for the read, then
  // restored once it ends.
  const UprElementFlags saved = bus.upr;
  UprElementFlags off;
  window_.SetUprElements(off);
  QWidget* central = window_.centralWidget();
  // The central widget is disabled so the device list cannot be used during the read.
  if (central) central->setEnabled(false);
  QThread* worker = QThread::create(work);
  // The caller waits here in a local event loop until the thread finishes, so the window keeps
  // painting and receiving events, a close included.
  QEventLoop loop;
  connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
  worker->start();
  loop.exec();
  // Waiting after finished makes sure the thread has ended before its object is deleted.
  worker->wait();
  delete worker;
  // An abortable port is resumed whether or not a close aborted it, so later exchanges can run.
  if (auto* port = dynamic_cast<AbortablePort*>(&bus.link.port())) port->Resume();
  if (central) central->setEnabled(true);
  bus.upr = saved;
  running_ = false;
  window_.ReDrawList();
  // The close refused in eventFilter is asked again once control returns to the event loop, now
  // with running_ false so it passes the filter.
  if (closeAsked_) QTimer::singleShot(0, &window_, &QWidget::close);
}

bool CompareCommands::eventFilter(QObject* watched, QEvent* event) {
  // Closing while a comparison reads the device: the port is cut off, so the read ends at once,
  // and the window closes when it has.
  if (watched == &window_ && event->type() == QEvent::Close && running_) {
    closeAsked_ = true;
    if (auto* port = dynamic_cast<AbortablePort*>(&window_.bus().link.port())) port->Abort();
    // Ignoring the event keeps the window open until RunOnWorker closes it.
    event->ignore();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vestrel::gui
