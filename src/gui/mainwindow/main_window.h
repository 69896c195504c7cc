// The main window: device tree on the left, the element lists on the right, the progress bar
// along the bottom, the tool bar and the menus. It holds the program settings and the bus for
// the run and binds widgets to the core: the command states, the tree nodes and the list rows
// are what the core decides. Search, read and write run on worker threads; everything they do
// to the window, and every question they ask, is carried out on the GUI thread.
//
// The window is a shell over its parts: the commands with their menus, tool bar and states are
// a table (commands.h), the tree's nodes are kept by DeviceTree (device_tree.h), and a property
// command asks the core which window it opens (lists/properties.h) and hands the target to the
// window table (property_windows.h), which makes each window once.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/outcome.h"
#include "app/abortable_port.h"
#include "app/qt_progress.h"
#include "app/qt_prompt.h"
#include "app/settings.h"
#include "bus/bus.h"
#include "lists/lists.h"
#include "mainwindow/bus_threads.h"
#include "mainwindow/commands.h"
#include "mainwindow/device_tree.h"
#include "mainwindow/file_dialogs.h"
#include "mainwindow/property_windows.h"

class QLabel;
class QProgressBar;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace vestrel::gui {

class CentralCommands;
class CompareCommands;
class DeviceWindows;
class ElementListView;
class TAboutBox;
class TTuneSystem;
class TW_NewModule;
class ThreadCom;
class ThreadLoad;
class ThreadWrite;

class TMainW : public QMainWindow {
  Q_OBJECT
 public:
  // Reads the settings file of the current directory and chooses the interface language.
  // `arguments` are the program's command-line arguments without the program name.
  explicit TMainW(const std::vector<std::string>& arguments = {}, QWidget* parent = nullptr);
  ~TMainW() override;

  SystemSettings& settings() { return settings_; }
  const std::string& settingsPath() const { return settingsPath_; }
  bool scrambleFrames() const { return scrambleFrames_; }
  QtPrompt& prompt() { return *prompt_; }
  Progress& progress() { return *progress_; }
  Bus& bus() { return *bus_; }
  CentralCommands& centralCommands() { return *central_; }
  CompareCommands& compareCommands() { return *compare_; }
  // The commands of the tool bar and menus, for the command groups that add to them.
  const CommandSet& commands() const { return commands_; }
  // The bus address of the selected tree node (0 without selection).
  uint8_t SelectedAddress() const;
  // The selected tree node (a device or one of its group nodes), null without selection.
  QTreeWidgetItem* SelectedNode() const;

  // Tests answer the file dialogs through this; an empty provider brings the dialogs back.
  void SetFileDialogProvider(FileDialogProvider provider) { fileDialogs_ = std::move(provider); }

  // Makes `view` (one of the nine element lists) the only visible one.
  void SetListView(ElementListView* view);
  // The element list shown now.
  ElementListView* VisibleListView() const { return visibleList_; }
  const std::vector<ElementListView*>& listViews() const { return listViews_; }
  ElementListView* ListView(const QString& name) const;
  ElementListView* ListView(lists::View view) const;

  // Rebuilds the right-hand side for the selected tree node and sets the command states.
  void ReDrawList();
  // Shows a command-state record on the tool bar and the menus, and reads it back.
  void SetUprElements(const UprElementFlags& flags);
  UprElementFlags GetUprElements() const;

  // Whether a search, read or write thread is still running.
  bool TransferRunning() const;

  // The one way every command says in the status bar what runs or what happened: the text stays
  // until the next message (a hint shown while the pointer rests on a command covers it only
  // meanwhile, and takes nothing older back when it goes).
  void ShowStatus(const QString& text);
  // The one way the window tells how an operation of the core ended: each notice of the
  // result in a message box, in order.
  void ShowResult(const Result& result);
  QString StatusText() const;

  // The commands, as the tool bar and menus run them.
  void SearchModuleClick();
  void StopSearchButtClick();
  void StopReadClick();           // stops a running read; the device stays as it was
  void ReadModuleClick();         // the read command
  void TreeView1DbClick();        // double click on a tree node
  void MenuWriteModuleClick();
  void SaveFileClick();
  void OpenFileClick();
  void NewModuleClick();          // new configuration
  void ToolButtonNewModuleClick();
  void ToolButtonDelModuleClick();
  void SystemParametrClick();     // the settings dialog
  void AboutClick();              // the about box
  void PropertyClick(ElementListView* list);  // the element property of a list's selected row
  void ToolButtonEditClick();
  void MenuPropertyModuleClick();  // the property window of the selected device
  void QuitClick();
  // The device property windows (gui/devices/).
  DeviceWindows& deviceWindows();
  void MIcon1Click();
  void MReport1Click();
  void FormResize();
  // Widens the tree so that its captions show whole, up to a third of the window; it never
  // narrows it (the splitter is the person's).
  void FitTreeWidth();

 protected:
  // Stops a running transfer (answering its questions No), then writes the settings file.
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class WindowEvents;
  class WindowPrompt;
  friend class WindowEvents;

  void BuildViews();
  ElementListView* AddListView(const QString& name, const QStringList& columns);

  // What the bus operations do to the tree and the lists together (GUI thread).
  void ClearTree();
  void ClearDeviceChildren(uint8_t address);
  void AddGroupNodes(const ModuleEntry& entry);

  // Starts a worker, and what the window does when one ends.
  void StartRead(uint8_t address);
  // A read's or write's thread has ended: the window takes the device back from its copy.
  DeviceTransferEnd TakeTransferEnd(DeviceTransferThread& thread);
  void WorkerFinished(const DeviceTransferEnd& end = {});
  void SearchFinished();
  void ReadFinished(const DeviceTransferEnd& end);
  void WriteFinished(const DeviceTransferEnd& end);
  // After a read or write that failed: the port and why it did not open, when it did not.
  QString PortFailure(const std::string& error) const;
  // Shows the element list of a selection, leaving the command states alone.
  void DrawList(const lists::ListSelection& selection);
  // 1.052: after a completed central unit read, yellow with a warning for a caption while the
  // sorting of zones and loops is off, the normal look while it is on.
  void ShowCentralReadState(uint8_t address, const DeviceTransferEnd& end);
  // Ends every running transfer: the port goes dead, questions are answered No, and the GUI
  // thread keeps serving the workers until they have ended.
  void StopWorkers();
  // Serves the window until the device write under way has ended; its questions are asked.
  void WaitForWrite();
  bool WriteRunning() const;
  std::optional<FileChoice> AskFile(const FileDialogRequest& request);

  SystemSettings settings_;
  std::string settingsPath_;
  bool scrambleFrames_ = false;

  CommandSet commands_;
  std::unique_ptr<DeviceTree> tree_;
  QSplitter* splitter_ = nullptr;
  QTabWidget* pageControl1_ = nullptr;
  QWidget* tabSheetProperty_ = nullptr;
  QStackedWidget* listStack_ = nullptr;
  std::vector<ElementListView*> listViews_;
  ElementListView* listView1_ = nullptr;
  ElementListView* visibleList_ = nullptr;
  QProgressBar* progressBar1_ = nullptr;
  QLabel* statusText_ = nullptr;  // the lasting message of the status bar

  QtPrompt* prompt_ = nullptr;  // a child object of the window
  std::unique_ptr<WindowPrompt> busPrompt_;
  TTuneSystem* tuneSystem_ = nullptr;  // created on first use, children of the window
  TW_NewModule* newModule_ = nullptr;
  CentralCommands* central_ = nullptr;  // the central unit's element commands and windows
  CompareCommands* compare_ = nullptr;  // comparisons, the write's verification, the bus monitor
  std::unique_ptr<QtProgress> progress_;
  std::unique_ptr<WindowEvents> events_;
  AbortablePort* port_ = nullptr;  // owned by portOwner_
  std::unique_ptr<SerialPort> portOwner_;
  std::unique_ptr<Bus> bus_;
  // The property windows, made on first use; they work on the bus and go before it.
  std::unique_ptr<PropertyWindows> windows_;

  std::unique_ptr<ThreadCom> threadCom_;
  std::unique_ptr<ThreadLoad> threadLoad_;
  std::unique_ptr<ThreadWrite> threadWrite_;
  // The node a read started from, selected again when the read is stopped.
  lists::ListSelection readFrom_;
  bool writeRunning_ = false;
  // Raised when a write starts: the first Yes to its question says in the status bar that the
  // write runs (the question comes from the worker thread).
  std::atomic<bool> writeAsking_{false};
  uint8_t writeAddress_ = 0;
  UprElementFlags writeSaved_;
  // Set while the GUI thread carries out work for a waiting worker.
  int workerCall_ = 0;
  std::atomic<bool> closing_{false};
  bool closeAfterWrite_ = false;  // the window closes once the write under way has ended
  FileDialogProvider fileDialogs_;
  // ---- device property windows (gui/devices/) ----
  std::unique_ptr<DeviceWindows> deviceWindows_;
  void ConnectDeviceWindows(ElementListView* view);
};

}  // namespace vestrel::gui
