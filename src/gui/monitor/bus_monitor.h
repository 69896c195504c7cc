// The bus monitor: a dock window of the main window that shows every frame of the link as it
// goes (time, direction, address, command, verdict, the bytes in hex). It listens only while it
// is shown; the frames wait in the core's bounded ring (FrameMonitor), and the view takes the
// new ones a few times a second, so a transfer never waits for the window. It can be paused
// (the ring goes on filling), cleared and saved to a text file.
#pragma once

#include <QDockWidget>
#include <QString>
#include <cstdint>

#include "link/monitor.h"

class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace vestrel::gui {

class BusMonitorDock : public QDockWidget {
  Q_OBJECT
 public:
  // `link` is the one whose frames are shown; the dock must be gone before it.
  BusMonitorDock(Link& link, QWidget* parent = nullptr);
  ~BusMonitorDock() override;

  FrameMonitor& monitor() { return monitor_; }
  QTreeWidget* view() const { return view_; }
  QLabel* status() const { return status_; }

  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  // Forgets the frames, in the ring and on screen.
  void ClearFrames();
  // Writes the frames the ring holds, one line each, to `path`; false when it could not.
  bool SaveTo(const QString& path);
  // Takes the frames that came since the last look (the timer calls it).
  void Poll();

 private:
  void Listen(bool on);
  void SaveClick();

  Link& link_;
  FrameMonitor monitor_;
  QTreeWidget* view_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* pause_ = nullptr;
  QTimer* timer_ = nullptr;
  uint64_t seen_ = 0;  // the sequence of the last frame on screen
  bool paused_ = false;
};

}  // namespace vestrel::gui
