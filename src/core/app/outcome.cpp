/*
 * Turns results into what is shown or returned: notices are translated and filled with their
 * arguments, results are merged, and outcome codes map to the tool's exit codes. Notice::Text
 * chooses plain appending or printf formatting by whether the format holds any '%'.
 */
#include "app/outcome.h"

#include <fmt/args.h>
#include <fmt/printf.h>

#include "app/i18n.h"

namespace vestrel {

// An empty caption stays empty instead of being looked up in the catalogue.
std::string Notice::Caption() const { return caption.empty() || !translate ? caption : _(caption); }

std::string Notice::Text() const {
  const std::string format = translate ? _(text) : text;
  if (args.empty()) return format;
  // Without any conversion the arguments are appended in order with no separator: "Count: " with 5
  // gives "Count: 5".
  if (format.find('%') == std::string::npos) {
    std::string out = format;
    for (const Arg& a : args)
      out += std::holds_alternative<long long>(a) ? std::to_string(std::get<long long>(a)) : std::get<std::string>(a);
    return out;
  }
  fmt::dynamic_format_arg_store<fmt::printf_context> store;
  for (const Arg& a : args) {
    if (std::holds_alternative<long long>(a))
      store.push_back(std::get<long long>(a));
    else
      store.push_back(std::get<std::string>(a));
  }
  return fmt::vsprintf(fmt::string_view(format), store);
}

Result& Result::Take(Result other) {
  // The first failure is kept: a result that already failed keeps its own code and only gains
  // notices.
  if (Ok()) code = other.code;
  for (Notice& n : other.notices) notices.push_back(std::move(n));
  return *this;
}

int ExitCode(OutcomeCode code) {
  switch (code) {
    case OutcomeCode::Ok:
      return 0;
    case OutcomeCode::Failed:
      // Failed shares exit code 1 with any value the switch does not list.
      break;
    case OutcomeCode::PortError:
      return 3;
    case OutcomeCode::NoDevice:
      return 4;
    case OutcomeCode::FileError:
      return 5;
  }
  return 1;
}

Notice Attention(std::string text, std::vector<Notice::Arg> args) {
  return Notice{"Внимание", std::move(text), std::move(args), PromptIcon::Warning};
}

void ShowNotices(Prompt& prompt, const Result& result) {
  for (const Notice& n : result.notices) prompt.Message(n.Caption(), n.Text(), n.icon);
}

}  // namespace vestrel
