// A serial port whose replies come from a script, and which records what was sent and every
// purge, for tests of the exchanges without a device.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "link/serial_port.h"

namespace vestrel::test {

class ScriptedPort : public SerialPort {
 public:
  // One read: the bytes it delivers (cut to what the read asks), or a failure.
  struct ReadStep {
    std::vector<uint8_t> bytes;
    bool fail = false;
  };

  OpenResult Open(const std::string& name, int32_t baud) override {
    openedName = name;
    openedBaud = baud;
    if (openResult == OpenResult::Ok) open = true;
    return openResult;
  }
  bool SetTimeouts(const PortTimeouts& t) override {
    timeouts = t;
    return open;
  }
  int Write(const uint8_t* data, int count) override {
    sent.emplace_back(data, data + count);
    log.push_back("send");
    if (!writeFailures.empty()) {
      const int result = writeFailures.front();
      writeFailures.pop_front();
      return result;
    }
    return count;
  }
  int Read(uint8_t* buffer, int count) override {
    log.push_back("read");
    readSizes.push_back(count);
    if (reads.empty()) return 0;  // silence once the script is used up
    ReadStep step = reads.front();
    reads.pop_front();
    if (step.fail) return -1;
    const int n = std::min<int>(count, static_cast<int>(step.bytes.size()));
    std::copy_n(step.bytes.begin(), n, buffer);
    return n;
  }
  void PurgeReceive() override { log.push_back("purge-rx"); }
  void PurgeTransmit() override { log.push_back("purge-tx"); }
  void Close() override {
    log.push_back("close");
    open = false;
  }
  bool IsOpen() const override { return open; }

  void Reply(std::vector<uint8_t> bytes) { reads.push_back({std::move(bytes), false}); }
  void Silence(int times = 1) {
    for (int i = 0; i < times; ++i) reads.push_back({{}, false});
  }

  OpenResult openResult = OpenResult::Ok;
  bool open = false;
  std::string openedName;
  int32_t openedBaud = 0;
  PortTimeouts timeouts;
  std::deque<ReadStep> reads;
  std::deque<int> writeFailures;  // results of the next writes (-1 or a short count)
  std::vector<std::vector<uint8_t>> sent;
  std::vector<int> readSizes;
  std::vector<std::string> log;  // "send", "read", "purge-rx", "purge-tx", "close"
};

}  // namespace vestrel::test
