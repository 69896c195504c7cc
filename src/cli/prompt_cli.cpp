// The person seam of the command-line tool: messages go to stderr; questions are answered by
// --yes or --no, else asked on the terminal when stdin is one, else answered No (a script
// without a terminal never hangs on a question).
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "app/i18n.h"
#include "cli/cli.h"

namespace vestrel::cli {

namespace {
// y, д (Russian) and т (Ukrainian) begin the word yes; n and н the word no.
int Answer(const std::string& line) {
  for (const char* yes : {"y", "Y", "yes", "д", "Д", "да", "т", "Т", "так"})
    if (line == yes) return 1;
  for (const char* no : {"n", "N", "no", "н", "Н", "нет", "ні"})
    if (line == no) return 0;
  return -1;
}
}  // namespace

namespace {
void Show(const std::string& caption, const std::string& text) {
  // Messages carry names read from files and devices.
  if (caption.empty())
    std::fprintf(stderr, "%s\n", Visible(text, true).c_str());
  else
    std::fprintf(stderr, "%s: %s\n", Visible(caption).c_str(), Visible(text, true).c_str());
}
}  // namespace

void CliPrompt::Message(const std::string& caption, const std::string& text, PromptIcon) { Show(caption, text); }

int Report(const Result& result) {
  for (const Notice& n : result.notices) Show(n.Caption(), n.Text());
  return ExitCode(result.code);
}

bool CliPrompt::Question(const std::string& caption, const std::string& text, PromptIcon) {
  Show(caption, text);
  if (answer_ == "yes" && autoYes_ >= kAutoYesLimit) {
    std::fprintf(stderr, _("-> нет (ответ «да» дан уже %d раз)\n"), kAutoYesLimit);
    return false;
  }
  if (answer_ == "yes" || answer_ == "no") {
    std::fprintf(stderr, "%s\n", answer_ == "yes" ? _("-> да") : _("-> нет"));
    if (answer_ == "yes") ++autoYes_;
    return answer_ == "yes";
  }
  if (!::isatty(STDIN_FILENO)) {
    std::fprintf(stderr, "%s\n", _("-> нет (нет терминала для вопроса)"));
    return false;
  }
  for (;;) {
    std::fprintf(stderr, "%s", _("Ответ (y/n): "));
    std::fflush(stderr);
    std::string line;
    if (!std::getline(std::cin, line)) {
      return false;
    }
    const int a = Answer(line);
    if (a >= 0) return a == 1;
  }
}

std::unique_ptr<CliPrompt> MakeCliPrompt(const std::string& answer) {
  return std::make_unique<CliPrompt>(answer);
}

}  // namespace vestrel::cli
