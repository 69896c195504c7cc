// The command-line tool: common options, the person seam over flags or the terminal, and a
// registry that every command file adds itself to.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/outcome.h"
#include "app/prompt.h"
#include "app/settings.h"

namespace vestrel {
class LinkObserver;
}

namespace vestrel::cli {

// Exit codes a script can rely on (those of an operation's end: ExitCode of app/outcome.h).
enum Exit : int {
  kOk = 0,
  kFailed = 1,        // the operation ran and did not succeed (device said no, user gave up)
  kUsage = 2,         // bad command line or argument
  kPortError = 3,     // the port could not be opened
  kNoDevice = 4,      // nothing answered at the address
  kFileError = 5,     // a file could not be read or written, or was refused
};

struct Options {
  SystemSettings settings;   // from VestrelML.ini, then the flags
  std::string answer;        // "yes", "no" or "" (ask on the terminal, or give up without one)
  LinkObserver* trace = nullptr;  // --trace: sees every frame of the bus commands
};

// How many questions --yes answers Yes in one run of a command; the next ones get No, so that a
// fault that repeats for ever (a line that stays silent) cannot keep a script running.
inline constexpr int kAutoYesLimit = 20;

// The person seam of the tool: messages go to stderr, questions are answered from --yes/--no,
// else on the terminal when stdin is one, else No.
class CliPrompt : public Prompt {
 public:
  explicit CliPrompt(std::string answer) : answer_(std::move(answer)) {}
  void Message(const std::string& caption, const std::string& text, PromptIcon icon) override;
  bool Question(const std::string& caption, const std::string& text, PromptIcon icon) override;

 private:
  std::string answer_;
  int autoYes_ = 0;  // questions --yes answered
};

struct Command;

struct Context {
  Options options;
  std::vector<std::string> args;  // the command's own arguments, after its name
  CliPrompt* prompt = nullptr;
  const Command* command = nullptr;
};

struct Command {
  std::string name;
  std::string usage;    // the syntax, after the program name
  std::string summary;  // what it does (a catalogue key)
  std::function<int(Context&)> run;
};

// Called from a static object in each command's file.
bool RegisterCommand(Command command);
const std::vector<Command>& Commands();

std::unique_ptr<CliPrompt> MakeCliPrompt(const std::string& answer);

// ---- Helpers of the command files ----------------------------------------------------------

// Text that may come from a file or a device (names, captions, paths), made safe for a terminal:
// control characters (C0, DEL and the C1 range) are shown as \xNN, so that no escape sequence
// of a crafted file reaches the terminal. `keepLines` keeps line breaks of a message.
std::string Visible(const std::string& text, bool keepLines = false);

// The one place where the tool tells how an operation ended: each notice of `result` on stderr
// as its prompt shows a message (caption, colon, text); returns the result's exit code.
int Report(const Result& result);

// Prints "vestrel-cli: " and the text (already translated) to stderr; returns `code`.
int Fail(int code, const std::string& text);
// A usage error of the running command: the text, then its syntax line; returns kUsage.
int UsageError(const Context& ctx, const std::string& text);

// The arguments of a command split into positional ones, options with a value and flags.
struct ParsedArgs {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  std::set<std::string> flags;
  bool Has(const std::string& name) const { return flags.count(name) || values.count(name); }
  const std::string* Value(const std::string& name) const {
    auto it = values.find(name);
    return it == values.end() ? nullptr : &it->second;
  }
};
// `valued` options take the next argument as their value, `flags` take none (read by the shared
// OptionReader, the first fault in the order written). Anything else that starts with "-"
// (other than "-" alone and a negative number) is refused, as is a positional count outside
// [minPositional, maxPositional]. On refusal the usage error is printed and false returned.
bool ParseArgs(const Context& ctx, const std::vector<std::string>& valued,
               const std::vector<std::string>& flags, std::size_t minPositional,
               std::size_t maxPositional, ParsedArgs& out);

// A bus address 1 to 127 (usage error printed on failure).
bool ParseAddress(const Context& ctx, const std::string& text, uint8_t& out);
// A firmware version: "101" or "1.01" (usage error printed on failure).
bool ParseVersion(const Context& ctx, const std::string& text, unsigned& out);
// Reads a whole configuration file; a file error whose notice is "Файл конфигурации занят или
// отсутствует!" and the path when it cannot.
Result ReadConfigFile(const std::string& path, std::vector<uint8_t>& out);

}  // namespace vestrel::cli
