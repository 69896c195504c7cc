// A serial port that can be cut off from another thread: once Abort() is called every read
// finds nothing and every write fails at once, so a transfer in progress runs into its
// "no answer" path (and its question) instead of waiting on the line. Used to end a transfer
// when the main window closes.
#pragma once

#include <atomic>
#include <memory>

#include "link/serial_port.h"

namespace vestrel::gui {

class AbortablePort : public SerialPort {
 public:
  explicit AbortablePort(std::unique_ptr<SerialPort> port) : port_(std::move(port)) {}

  void Abort() { aborted_ = true; }
  void Resume() { aborted_ = false; }
  bool aborted() const { return aborted_; }

  OpenResult Open(const std::string& name, int32_t baud) override;
  bool SetTimeouts(const PortTimeouts& t) override { return port_->SetTimeouts(t); }
  int Write(const uint8_t* data, int count) override;
  int Read(uint8_t* buffer, int count) override;
  void PurgeReceive() override { port_->PurgeReceive(); }
  void PurgeTransmit() override { port_->PurgeTransmit(); }
  void Close() override { port_->Close(); }
  bool IsOpen() const override { return port_->IsOpen(); }
  bool Lost() const override { return port_->Lost(); }

 private:
  std::unique_ptr<SerialPort> port_;
  std::atomic<bool> aborted_{false};
};

}  // namespace vestrel::gui
