// What an operation of the core ends with: a code that says how it ended (the tool's exit code
// follows from it) and the notices to show, each a catalogue text with its arguments, the
// caption and the icon of its message box. The operation asks its questions on the way through
// the prompt; what it has to say at its end travels here, and the window and the tool each show
// a result in one place.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "app/prompt.h"

namespace vestrel {

enum class OutcomeCode {
  Ok,
  Failed,     // the operation ran and did not succeed: refused, given up, a device said no
  PortError,  // the port could not be opened or was lost
  NoDevice,   // nothing answered at the address
  FileError,  // a file could not be read or written, or was refused
};

struct Notice {
  using Arg = std::variant<long long, std::string>;
  std::string caption;    // catalogue text ("Внимание"), or empty for none
  std::string text;       // catalogue text; a printf format when it has arguments to put in
  std::vector<Arg> args;  // put into `text` by its conversions, or (a text without any)
                          // written after it one by one
  PromptIcon icon = PromptIcon::Warning;
  bool translate = true;  // false: `caption` and `text` are shown as they stand

  // Translated for the language in use.
  std::string Caption() const;
  std::string Text() const;
  bool operator==(const Notice&) const = default;
};

class [[nodiscard]] Result {
 public:
  Result() = default;
  Result(OutcomeCode c) : code(c) {}  // NOLINT: a code alone is a result without notices
  Result(OutcomeCode c, Notice n) : code(c), notices{std::move(n)} {}

  bool Ok() const { return code == OutcomeCode::Ok; }
  explicit operator bool() const { return Ok(); }
  // Adds the notices of `other` after this one's and takes its code when this one is Ok.
  Result& Take(Result other);
  Result& Add(Notice n) {
    notices.push_back(std::move(n));
    return *this;
  }

  OutcomeCode code = OutcomeCode::Ok;
  std::vector<Notice> notices;
};

// The command-line tool's exit code for each way an operation ends: 0, 1, 3, 4 and 5 (2 is the
// tool's own, a command line it cannot use).
int ExitCode(OutcomeCode code);

// The notice every file refusal uses: caption "Внимание", warning icon.
Notice Attention(std::string text, std::vector<Notice::Arg> args = {});

// Shows each notice of `result` as a message of `prompt`, in order.
void ShowNotices(Prompt& prompt, const Result& result);

}  // namespace vestrel
