// The worker threads of the main window: the bus search (ThreadCom), the device read
// (ThreadLoad) and the device write (ThreadWrite). Each runs one core operation; whatever the
// operation does to the windows and every question it asks reach the GUI thread through the
// bus events and the prompt, the thread waiting for them.
#pragma once

#include <QThread>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "bus/bus.h"

namespace vestrel::gui {

class ThreadCom : public QThread {
  Q_OBJECT
 public:
  explicit ThreadCom(Bus& bus, QObject* parent = nullptr) : QThread(parent), bus_(bus) {}
  int found() const { return found_; }
  // Why the port did not open, empty when it did; read once the thread has finished.
  const std::string& portError() const { return portError_; }

 protected:
  void run() override;

 private:
  Bus& bus_;
  std::atomic<int> found_{0};
  std::string portError_;
};

class ThreadLoad : public QThread {
  Q_OBJECT
 public:
  // `search`, when given, is a search thread asked to stop: the read opens the port only once
  // it has ended, and then runs `afterSearch` (on this thread) before it starts.
  ThreadLoad(Bus& bus, uint8_t address, QThread* search, std::function<void()> afterSearch,
             QObject* parent = nullptr)
      : QThread(parent), bus_(bus), address_(address), search_(search),
        afterSearch_(std::move(afterSearch)) {}
  uint8_t address() const { return address_; }
  bool succeeded() const { return ok_; }
  // Why the port did not open, empty when it did or was never asked for; read once finished.
  const std::string& portError() const { return portError_; }

 protected:
  void run() override;

 private:
  Bus& bus_;
  uint8_t address_;
  QThread* search_;
  std::function<void()> afterSearch_;
  std::atomic<bool> ok_{false};
  std::string portError_;
};

class ThreadWrite : public QThread {
  Q_OBJECT
 public:
  ThreadWrite(Bus& bus, uint8_t address, QObject* parent = nullptr)
      : QThread(parent), bus_(bus), address_(address) {}
  uint8_t address() const { return address_; }
  bool succeeded() const { return ok_; }
  // Why the port did not open, empty when it did or was never asked for; read once finished.
  const std::string& portError() const { return portError_; }

 protected:
  void run() override;

 private:
  Bus& bus_;
  uint8_t address_;
  std::atomic<bool> ok_{false};
  std::string portError_;
};

}  // namespace vestrel::gui
