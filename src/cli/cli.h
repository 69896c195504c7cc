// The command-line tool: common options, the person seam over flags or the terminal, and a
// registry that every command file adds itself to.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/prompt.h"
#include "app/settings.h"

namespace vestrel::cli {

// Exit codes a script can rely on.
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
};

struct Context {
  Options options;
  std::vector<std::string> args;  // the command's own arguments, after its name
  Prompt* prompt = nullptr;
};

struct Command {
  std::string name;
  std::string usage;  // one line, after the program name
  std::function<int(Context&)> run;
};

// Called from a static object in each command's file.
bool RegisterCommand(Command command);
const std::vector<Command>& Commands();

// A prompt that prints messages to stderr and answers questions from --yes/--no, else from
// the terminal when stdin is one, else No.
std::unique_ptr<Prompt> MakeCliPrompt(const std::string& answer);

// Strict decimal parse of an argument within [lo, hi]; false on anything else.
bool ParseNumber(const std::string& text, long lo, long hi, long& out);

}  // namespace vestrel::cli
