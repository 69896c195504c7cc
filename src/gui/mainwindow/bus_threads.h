// The worker threads of the main window: the bus search (ThreadCom), the device read
// (ThreadLoad) and the device write (ThreadWrite). Each runs one core operation; whatever the
// operation does to the windows and every question it asks reach the GUI thread through the
// bus events and the prompt, the thread waiting for them. A read and a write work on their own
// copy of the device (DeviceWork) and hand it back when they have ended; the window takes it
// on its own thread.
#pragma once

#include <QThread>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "bus/bus.h"
#include "bus/device_work.h"

namespace vestrel::gui {

// A worker thread whose end the window takes under a standard lock: whatever the thread did
// happens, for a thread checker too, before what the window does after `Settle` (Qt's own wait
// for a thread is hidden from the checker).
class WorkerThread : public QThread {
  Q_OBJECT
 public:
  using QThread::QThread;
  // Once the thread has finished: takes its end under the hand-over lock (GUI thread).
  void Settle() { std::lock_guard lock(handOver_); }

 protected:
  std::mutex handOver_;  // held by the thread as it leaves its result, by the window as it takes it
};

class ThreadCom : public WorkerThread {
  Q_OBJECT
 public:
  explicit ThreadCom(Bus& bus, QObject* parent = nullptr) : WorkerThread(parent), bus_(bus) {}
  int found() const { return found_; }
  // Why the port did not open, empty when it did; read once the thread has finished.
  std::string portError() {
    std::lock_guard lock(handOver_);
    return portError_;
  }

 protected:
  void run() override;

 private:
  Bus& bus_;
  std::atomic<int> found_{0};
  std::string portError_;
};

// What a read or write left: taken by the window once the thread has finished.
struct DeviceTransferEnd {
  std::unique_ptr<DeviceWork> work;  // null when the transfer never began
  bool ok = false;
  Result result = OutcomeCode::Failed;  // what the read or write ended with, its notices to show
  std::string portError;  // why the port did not open, empty when it did or was never asked for
};

// The common part of the read and the write: the copy being worked on and the hand-over of
// what the transfer left.
class DeviceTransferThread : public WorkerThread {
  Q_OBJECT
 public:
  explicit DeviceTransferThread(uint8_t address, QObject* parent = nullptr) : WorkerThread(parent), address_(address) {}
  uint8_t address() const { return address_; }
  // The copy the transfer works on, null before it began; for the stop command (GUI thread).
  DeviceWork* work() const { return working_; }
  // Once the thread has finished: what it left, handed over once.
  DeviceTransferEnd TakeEnd();

 protected:
  void Finish(std::unique_ptr<DeviceWork> work, Result result);
  DeviceWork* working_ = nullptr;  // set on the GUI thread

 private:
  uint8_t address_;
  DeviceTransferEnd end_;
};

class ThreadLoad : public DeviceTransferThread {
  Q_OBJECT
 public:
  // `begin` runs on the GUI thread when the read is about to start and gives it its copy of the
  // device. `search`, when given, is a search thread asked to stop: the read begins only once it
  // has ended.
  ThreadLoad(uint8_t address, QThread* search, std::function<std::unique_ptr<DeviceWork>()> begin,
             QObject* parent = nullptr)
      : DeviceTransferThread(address, parent), search_(search), begin_(std::move(begin)) {}

 protected:
  void run() override;

 private:
  QThread* search_;
  std::function<std::unique_ptr<DeviceWork>()> begin_;
};

class ThreadWrite : public DeviceTransferThread {
  Q_OBJECT
 public:
  explicit ThreadWrite(std::unique_ptr<DeviceWork> work, QObject* parent = nullptr)
      : DeviceTransferThread(work->address(), parent), work_(std::move(work)) {
    working_ = work_.get();
  }

 protected:
  void run() override;

 private:
  std::unique_ptr<DeviceWork> work_;
};

}  // namespace vestrel::gui
