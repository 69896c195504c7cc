// A Bus without a port for tests of the files: a prompt that answers from a script and records
// what it was shown, tree events that are recorded, temporary folders.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/outcome.h"
#include "app/prompt.h"
#include "app/settings.h"
#include "bus/bus.h"
#include "link/serial_port.h"

namespace vestrel::test {

using NoPort = NoSerialPort;

// Questions are answered from `answers` in order; a question beyond the script is a test
// failure (answered No). Everything shown is kept in `shown`.
class ScriptedPrompt : public Prompt {
 public:
  struct Shown {
    bool question;
    std::string caption, text;
  };
  void Message(const std::string& caption, const std::string& text, PromptIcon) override;
  bool Question(const std::string& caption, const std::string& text, PromptIcon) override;

  std::deque<bool> answers;
  std::vector<Shown> shown;
  bool strict = true;  // unscripted questions fail the test

  // Texts of the messages and questions, in order.
  std::vector<std::string> Texts() const;
  void Clear() { shown.clear(); }
};

// The texts of a result's notices, in order, as they are shown.
inline std::vector<std::string> NoticeTexts(const Result& r) {
  std::vector<std::string> out;
  for (const Notice& n : r.notices) out.push_back(n.Text());
  return out;
}

// Shows a result's notices on `prompt` as the window and the tool show them, and hands the result
// back: the prompt then holds what a person sees, questions and notices, in the order seen.
template <class R>
R Told(Prompt& prompt, R result) {
  ShowNotices(prompt, result);
  return result;
}

class RecordingEvents : public BusEvents {
 public:
  void DeviceFound(const ModuleEntry& e) override { found.push_back(e.Address); }
  void ClearTree() override { ++treeCleared, found.clear(), groups.clear(); }
  void ClearDeviceChildren(uint8_t address) override { groups.erase(address); }
  void AddGroupNodes(const ModuleEntry& e) override;
  void RedrawList() override { ++redraws; }

  std::vector<uint8_t> found;
  // Address -> number of group nodes it has now.
  std::map<uint8_t, std::size_t> groups;
  int treeCleared = 0, redraws = 0;
};

struct FileBus {
  FileBus();
  NoPort port;
  ScriptedPrompt prompt;
  CountingProgress progress;
  SystemSettings settings;
  RecordingEvents events;
  Bus bus;

  // Enters a device in the module table as the search or the add-device window would.
  ModuleEntry& Declare(uint8_t address, uint8_t type, uint8_t version, uint8_t panels = 0);
  // The current image of a device (the central unit's for type 0).
  std::vector<uint8_t>& Current(uint8_t address);
};

// A fresh folder under the system's temporary folder, removed with its content at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

std::vector<uint8_t> ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace vestrel::test
