// Placeholder until the exchanges are built.
#include "link/link.h"

namespace vestrel {

// SerialPort is abstract, so port_ can only refer to the caller's port, which must outlive the
// Link.
Link::Link(SerialPort& port, Prompt& prompt, const SystemSettings& settings)
    : port_(port), prompt_(prompt), settings_(settings) {}
// Every exchange here returns false without touching the port.
bool Link::OpenPort(const std::string&, int32_t) { return false; }
void Link::ClosePort() {}
bool Link::in_out_paket(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t*) { return false; }
bool Link::in_out_data(uint8_t, uint8_t, int, uint8_t*, int, const uint8_t*, uint8_t, uint16_t) { return false; }
bool Link::in_out_time(uint8_t, uint16_t, int, uint8_t*, int, const uint8_t*) { return false; }
bool Link::in_out_uart(uint8_t, uint8_t, int, uint8_t*, int, const uint8_t*, uint8_t) { return false; }

}  // namespace vestrel
