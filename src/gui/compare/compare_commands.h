// The comparison commands of the main window and its bus monitor. For the selected device:
// compare its configuration with a file, or with the device itself read into a scratch copy (the
// loaded image, its reference copy and the tree stay as they were); after a successful write,
// an offer (a button in the status bar) to verify it by reading the device back; a write that
// sends only the changes lists, beside its question, the elements it is about to change. The differences show in their own window,
// the outcome in the status bar. The commands stand in a menu of their own and in the tree's
// pop-up menu; the monitor is a dock window, off until its menu item shows it.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <optional>

#include "compare/compare.h"
#include "compare/verify.h"
#include <functional>
#include "mainwindow/file_dialogs.h"

class QAction;
class QPushButton;

namespace vestrel::gui {

class BusMonitorDock;
class DifferencesWindow;
class TMainW;

// Made once by the main window, which deletes it before its bus.
class CompareCommands : public QObject {
  Q_OBJECT
 public:
  explicit CompareCommands(TMainW& window);
  ~CompareCommands() override;

  void CompareWithFileClick();
  void CompareWithDeviceClick();
  // After a successful write of the device at `address`: keeps what was written and offers, by
  // a button in the status bar, to read the device back and compare (the write's own questions
  // and messages stay as they are).
  void OfferVerify(uint8_t address);
  bool VerifyOffered() const;
  // A write of the device at `address` ended (done or not): a list of that device on show was
  // drawn before it and is marked so.
  void WriteEnded(uint8_t address);
  // The button's work: reads back what the write sent and compares every byte of the device with
  // what was written (a read-back that fails its check value still names what differs); the
  // outcome in the status bar, the differences in their window.
  void VerifyWrite();

  // Whether a device is being read for a comparison.
  bool running() const { return running_; }
  // The differences window, made on first use (null before).
  DifferencesWindow* differences() const;
  BusMonitorDock* monitor() const { return monitor_; }
  QAction* compareWithFile() const { return withFile_; }
  QAction* compareWithDevice() const { return withDevice_; }

  // Tests answer the file dialog through this.
  void SetFileDialogProvider(FileDialogProvider provider) { fileDialogs_ = std::move(provider); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The selected device with a configuration to compare, or 0 after telling why not.
  uint8_t LoadedSelection();
  // Reads the device into a scratch copy on a worker thread; the window's commands are off and
  // its tree and lists closed to the person meanwhile, the monitor and the progress bar live.
  std::optional<compare::Snapshot> ReadScratch(uint8_t address);
  // Runs `work` on a worker thread in the same way, and waits for it with the window alive.
  void RunOnWorker(const std::function<void()>& work);
  void ShowDifferences(const QString& title, const compare::DeviceComparison& c, const QString& left,
                       const QString& right, uint8_t address);
  void UpdateStates();
  // At the start of a write that sends only the changes: the elements it is about to change.
  void ShowPendingChanges();

  TMainW& window_;
  QAction* withFile_ = nullptr;
  QAction* withDevice_ = nullptr;
  QPointer<DifferencesWindow> differences_;
  BusMonitorDock* monitor_ = nullptr;
  FileDialogProvider fileDialogs_;
  QPushButton* verify_ = nullptr;  // in the status bar, shown after a write
  std::optional<compare::WrittenDevice> written_;  // the window's copy of what the write left
  uint8_t shownAddress_ = 0;  // the device the differences window lists
  bool running_ = false;
  bool closeAsked_ = false;  // the window was asked to close while a read ran
};

}  // namespace vestrel::gui
