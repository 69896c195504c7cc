// The person seam of the command-line tool: messages go to stderr; questions are answered by
// --yes or --no, else asked on the terminal when stdin is one, else answered No (a script
// without a terminal never hangs on a question).
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "cli/cli.h"

namespace vestrel::cli {
namespace {

class CliPrompt : public Prompt {
 public:
  explicit CliPrompt(std::string answer) : answer_(std::move(answer)) {}

  void Message(const std::string& caption, const std::string& text, PromptIcon) override {
    std::fprintf(stderr, "%s %s\n", caption.c_str(), text.c_str());
  }

  bool Question(const std::string& caption, const std::string& text, PromptIcon) override {
    if (answer_ == "yes" || answer_ == "no") {
      std::fprintf(stderr, "%s %s [%s]\n", caption.c_str(), text.c_str(), answer_.c_str());
      return answer_ == "yes";
    }
    if (!isatty(STDIN_FILENO)) {
      std::fprintf(stderr, "%s %s [no: no terminal to ask]\n", caption.c_str(), text.c_str());
      return false;
    }
    for (;;) {
      std::fprintf(stderr, "%s %s [y/n] ", caption.c_str(), text.c_str());
      std::fflush(stderr);
      std::string line;
      if (!std::getline(std::cin, line)) return false;
      if (line == "y" || line == "Y" || line == "yes") return true;
      if (line == "n" || line == "N" || line == "no") return false;
    }
  }

 private:
  std::string answer_;
};

}  // namespace

std::unique_ptr<Prompt> MakeCliPrompt(const std::string& answer) { return std::make_unique<CliPrompt>(answer); }

}  // namespace vestrel::cli
