// The configurator state a command works on: a `Bus` with its settings, progress and person seam.
// A file session has no port: its commands only read and write files.
#pragma once

#include <memory>

#include "bus/bus.h"
#include "cli/cli.h"
#include "link/serial_port.h"

namespace vestrel::cli {

// A port that never opens.
class NoPort : public SerialPort {
 public:
  OpenResult Open(const std::string&, int32_t) override { return OpenResult::CannotOpen; }
  bool SetTimeouts(const PortTimeouts&) override { return false; }
  int Write(const uint8_t*, int) override { return -1; }
  int Read(uint8_t*, int) override { return -1; }
  void PurgeReceive() override {}
  void PurgeTransmit() override {}
  void Close() override {}
  bool IsOpen() const override { return false; }
};

// Passes messages on to the tool's prompt and answers every question Yes: a file command works on
// a configuration of its own making, so the questions it meets (a conversion the person asked
// for) have only one answer.
class ConsentingPrompt : public Prompt {
 public:
  explicit ConsentingPrompt(Prompt& inner) : inner_(inner) {}
  void Message(const std::string& c, const std::string& t, PromptIcon i) override { inner_.Message(c, t, i); }
  bool Question(const std::string&, const std::string&, PromptIcon) override { return true; }

 private:
  Prompt& inner_;
};

class FileSession {
 public:
  explicit FileSession(Context& ctx)
      : settings_(ctx.options.settings), prompt_(*ctx.prompt), bus_(port_, prompt_, progress_, settings_) {}
  Bus& bus() { return bus_; }

 private:
  SystemSettings settings_;
  NoPort port_;
  ConsentingPrompt prompt_;
  CountingProgress progress_;
  Bus bus_;
};

}  // namespace vestrel::cli
