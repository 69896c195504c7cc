// The two ways the core reaches a person: a message and a Yes/No question, and the
// progress bar of a transfer. The GUI shows modal boxes on its own thread, the CLI answers
// from its flags or the terminal, tests script the answers and record what was asked.
#pragma once

#include <string>

namespace vestrel {

enum class PromptIcon { None, Information, Warning, Error, Question };

class Prompt {
 public:
  virtual ~Prompt() = default;
  // A message with an OK button. Texts arrive already translated.
  virtual void Message(const std::string& caption, const std::string& text, PromptIcon icon) = 0;
  // A question with Yes and No; true means Yes.
  virtual bool Question(const std::string& caption, const std::string& text, PromptIcon icon) = 0;
};

class Progress {
 public:
  virtual ~Progress() = default;
  virtual void SetColor(int red, int green, int blue) = 0;
  virtual void SetRange(int minimum, int maximum) = 0;
  virtual void SetPosition(int position) = 0;
  virtual void Step() = 0;
};

// Navy while reading, red while writing.
inline void ProgressReading(Progress& p) { p.SetColor(0, 0, 128); }
inline void ProgressWriting(Progress& p) { p.SetColor(255, 0, 0); }

// A progress sink that only remembers where it is; for the CLI and for tests.
class CountingProgress : public Progress {
 public:
  void SetColor(int r, int g, int b) override { red = r, green = g, blue = b; }
  void SetRange(int mn, int mx) override { minimum = mn, maximum = mx; }
  void SetPosition(int p) override { position = p; }
  void Step() override { ++position, ++steps; }
  int red = 0, green = 0, blue = 0, minimum = 0, maximum = 100, position = 0, steps = 0;
};

}  // namespace vestrel
