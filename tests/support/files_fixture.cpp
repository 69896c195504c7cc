/*
 * Implements the file-test doubles: a prompt that records all it shows and answers from a queue,
 * group-node counts per address, a Bus on a port-less link, a self-removing temporary folder and
 * whole-file reading and writing.
 */
#include "support/files_fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "bus/nodes.h"

namespace vestrel::test {

void ScriptedPrompt::Message(const std::string& caption, const std::string& text, PromptIcon) {
  shown.push_back({false, caption, text});
}

bool ScriptedPrompt::Question(const std::string& caption, const std::string& text, PromptIcon) {
  // Recorded before answering, so even an unscripted question appears in `shown` and Texts.
  shown.push_back({true, caption, text});
  if (answers.empty()) {
    if (strict) ADD_FAILURE() << "unexpected question: " << text;
    return false;
  }
  const bool a = answers.front();
  answers.pop_front();
  return a;
}

std::vector<std::string> ScriptedPrompt::Texts() const {
  std::vector<std::string> t;
  for (const Shown& s : shown) t.push_back(s.text);
  return t;
}

void RecordingEvents::AddGroupNodes(const ModuleEntry& e) { groups[e.Address] = DeviceGroups(e).size(); }

// The members the Bus gets are declared before it, so they exist before the Bus takes them.
FileBus::FileBus() : bus(port, prompt, progress, settings, &events) {}

ModuleEntry& FileBus::Declare(uint8_t address, uint8_t type, uint8_t version, uint8_t panels) {
  ModuleEntry& e = bus.Module(address);
  // Resetting first leaves nothing of an earlier entry at this address; a version the catalogue
  // lacks gets slot 0.
  e = ModuleEntry{};
  e.Type = type;
  e.Address = address;
  e.Version = version;
  const int slot = FindVersionSlot(type, version);
  e.VersionSlot = static_cast<uint8_t>(slot < 0 ? 0 : slot);
  e.PanelCount = panels;
  CopyCatalogueName(e);
  return e;
}

std::vector<uint8_t>& FileBus::Current(uint8_t address) {
  if (bus.Module(address).Type == 0) return bus.central.current;
  return bus.DeviceImages(address)->current;
}

TempDir::TempDir() {
  std::string t = (std::filesystem::temp_directory_path() / "vestrel-files-XXXXXX").string();
  if (::mkdtemp(t.data())) dir_ = t;
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!dir_.empty()) {
    // Owner permissions come back first so a folder a test locked is still removed; error_code
    // overloads keep failures from throwing.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir_, ec);
  }
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vestrel::test
