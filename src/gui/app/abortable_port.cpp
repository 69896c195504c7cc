/*
 * Forwards each call to the wrapped port, but once aborted Open reports CannotOpen, Write returns
 * -1 and Read returns 0 without touching the port.
 */
#include "app/abortable_port.h"

namespace vestrel::gui {

SerialPort::OpenResult AbortablePort::Open(const std::string& name, int32_t baud) {
  if (aborted_) return OpenResult::CannotOpen;
  return port_->Open(name, baud);
}

int AbortablePort::Write(const uint8_t* data, int count) {
  if (aborted_) return -1;
  return port_->Write(data, count);
}

int AbortablePort::Read(uint8_t* buffer, int count) {
  if (aborted_) return 0;
  return port_->Read(buffer, count);
}

}  // namespace vestrel::gui
