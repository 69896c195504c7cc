// The configurator state a command works on: a `Bus` with its settings, progress and person seam.
// A file session has no port: its commands only read and write files.
#pragma once

#include <memory>
#include <set>

#include "app/i18n.h"
#include "bus/bus.h"
#include "files/file_io.h"
#include "cli/cli.h"
#include "link/serial_port.h"

namespace vestrel::cli {

using NoPort = NoSerialPort;

// Passes messages on to the tool's prompt and answers every question Yes: a file command works on
// a configuration of its own making, so the questions it meets (a conversion the person asked
// for) have only one answer. Replacing a read-only file is the person's to decide: that question
// goes on to the tool's prompt.
class ConsentingPrompt : public Prompt {
 public:
  explicit ConsentingPrompt(Prompt& inner) : inner_(inner) {}
  void Message(const std::string& c, const std::string& t, PromptIcon i) override { inner_.Message(c, t, i); }
  bool Question(const std::string& c, const std::string& t, PromptIcon i) override {
    if (t.rfind(_(files::kReplaceReadOnlyText), 0) == 0) return inner_.Question(c, t, i);
    return true;
  }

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

// Passes everything on to the tool's prompt, except the questions whose text the command has
// already answered by being given (the confirmation of a write the command line asked for).
class CommandPrompt : public Prompt {
 public:
  explicit CommandPrompt(Prompt& inner) : inner_(inner) {}
  void Message(const std::string& c, const std::string& t, PromptIcon i) override { inner_.Message(c, t, i); }
  bool Question(const std::string& c, const std::string& t, PromptIcon i) override {
    return answered.count(t) ? true : inner_.Question(c, t, i);
  }
  std::set<std::string> answered;  // translated texts answered Yes

 private:
  Prompt& inner_;
};

// Progress of a transfer on stderr, only when it is a terminal.
class CliProgress : public CountingProgress {
 public:
  CliProgress();
  ~CliProgress() override;
  void SetPosition(int p) override;
  void Step() override;

 private:
  void Show();
  bool terminal_ = false;
  int shown_ = -1;
};

// A bus on the serial port of the settings.
class BusSession {
 public:
  explicit BusSession(Context& ctx);
  Bus& bus() { return bus_; }
  CommandPrompt& prompt() { return prompt_; }
  // Identifies the device at `address` and enters it as the search would. kOk, or the exit code
  // of what went wrong (with its message): kPortError, kNoDevice, kFailed.
  int Identify(uint8_t address);
  // Opens and closes the port: kOk or kPortError (the port's message shown).
  int CheckPort();

 private:
  SystemSettings settings_;
  std::unique_ptr<SerialPort> port_;
  CommandPrompt prompt_;
  CliProgress progress_;
  Bus bus_;
};

}  // namespace vestrel::cli
