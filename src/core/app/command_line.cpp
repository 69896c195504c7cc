#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace vestrel {

bool ParseDecimal(std::string_view text, long lo, long hi, long& out) {
  if (text.empty() || text.size() > 12) return false;
  const std::size_t first = (lo < 0 && text[0] == '-') ? 1 : 0;
  if (first == text.size()) return false;
  for (std::size_t k = first; k < text.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
  const long v = std::strtol(std::string(text).c_str(), nullptr, 10);
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

namespace {

// An argument a command takes for an option of its own: "-x", "--x", but not "-" or "-5".
bool LooksLikeOption(const std::string& a) {
  return a.size() > 1 && a[0] == '-' && !std::isdigit(static_cast<unsigned char>(a[1]));
}

std::vector<std::string> Spellings(const std::string& names) {
  std::vector<std::string> out;
  std::string::size_type start = 0;
  for (;;) {
    const auto comma = names.find(',', start);
    out.push_back(names.substr(start, comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

// Thrown out of the library's parse when reading stops; `stray` is the index of the argument
// that stopped it, if one did.
struct Halt {
  std::optional<std::size_t> stray;
};

}  // namespace

void OptionReader::Valued(const std::string& names, ValueHandler handler) {
  options_.push_back({Spellings(names), true, std::move(handler), {}});
}

void OptionReader::Flag(const std::string& names, FlagHandler handler) {
  options_.push_back({Spellings(names), false, {}, std::move(handler)});
}

// The library reads the arguments; this keeps count of where it is, so that each option is
// checked to have been written exactly as one of its spellings, and an argument that is no
// option stops the reading at its place rather than at the end.
OptionReader::Outcome OptionReader::Read(const std::vector<std::string>& args) const {
  Outcome out;
  const std::size_t n = args.size();
  std::vector<std::string> pending(args.rbegin(), args.rend());  // the library eats from the back
  std::size_t pos = 0;  // the arguments before it are accounted for

  // The first argument of [from, to) that is no positional argument of the reader.
  auto strayIn = [&](std::size_t from, std::size_t to) -> std::optional<std::size_t> {
    for (std::size_t i = from; i < to; ++i)
      if (others_ != Others::Collect || LooksLikeOption(args[i])) return i;
    return std::nullopt;
  };
  auto spelt = [](const Option& o, const std::string& a) {
    return std::find(o.names.begin(), o.names.end(), a) != o.names.end();
  };
  // Called as the library hands an option over: its name (and value) are the last arguments read.
  auto account = [&](const Option& o) -> std::size_t {
    const std::size_t end = n - pending.size();
    const std::size_t width = o.valued ? 2 : 1;
    if (end < width + pos || !spelt(o, args[end - width])) throw Halt{strayIn(pos, end).value_or(pos)};
    if (auto s = strayIn(pos, end - width)) throw Halt{s};
    pos = end;
    return end - 1;
  };

  CLI::App app;
  app.set_help_flag();
  app.allow_extras();
  if (others_ == Others::StopAtFirst) app.prefix_command();
  std::vector<std::string> positional;
  if (others_ == Others::Collect) app.add_option("positional", positional)->allow_extra_args();
  for (const Option& o : options_) {
    std::string names;
    for (const std::string& s : o.names) names += (names.empty() ? "" : ",") + s;
    if (o.valued) {
      app.add_option_function<std::string>(names, [&](const std::string&) {
           const std::size_t last = account(o);
           if (!o.value(args[last - 1], args[last])) throw Halt{};
         })->trigger_on_parse();
    } else {
      app.add_flag_function(names, [&](std::int64_t) {
           const std::size_t last = account(o);
           if (!o.flag(args[last])) throw Halt{};
         })->trigger_on_parse();
    }
  }

  std::optional<std::size_t> stray;
  try {
    app.parse(pending);
    stray = strayIn(pos, n);
  } catch (const Halt& h) {
    if (!h.stray) {
      out.kind = Outcome::Stopped;
      return out;
    }
    stray = h.stray;
  } catch (const CLI::Error&) {
    // The library refused an argument, or an option came last without its value.
    stray = strayIn(pos, n);
    if (stray && *stray + 1 == n) {
      for (const Option& o : options_) {
        if (!o.valued || !spelt(o, args[*stray])) continue;
        if (!o.value(args[*stray], std::nullopt)) {
          out.kind = Outcome::Stopped;
          return out;
        }
      }
    }
    if (!stray) stray = n - 1;
  }
  if (stray && others_ == Others::StopAtFirst) {
    out.rest.assign(args.begin() + static_cast<std::ptrdiff_t>(*stray), args.end());
  } else if (stray) {
    out.kind = Outcome::Stray;
    out.stray = args[*stray];
  }
  out.positional = std::move(positional);
  return out;
}

}  // namespace vestrel
