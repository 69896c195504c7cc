/*
 * Table-driven tests of ParseDecimal's strict number parsing and of OptionReader, which reads
 * registered options off an argument list and hands each to its handler. The reader cases build a
 * Fixture whose handlers log every call. Each case then checks three things: the Outcome kind, the
 * handler log, and the arguments left over (rest, stray or positional). They run under the
 * StopAtFirst, Collect and Refuse modes for other arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace vestrel {
namespace {

TEST(ParseDecimal, StrictDigitsWithinRange) {
  struct Case {
    const char* text;
    long lo, hi;
    bool ok;
    long value;
  };
  // An optional minus sign is taken as a sign, so "-1" passes within -5..5 but fails 0..255 on
  // range. "1234567890123" is refused by the upper bound, and the twenty nines overflow a long and
  // must be refused rather than wrap.
  const Case cases[] = {
      {"0", 0, 255, true, 0},          {"255", 0, 255, true, 255},   {"256", 0, 255, false, 0},
      {"007", 0, 255, true, 7},        {"", 0, 255, false, 0},       {"+5", 0, 255, false, 0},
      {" 5", 0, 255, false, 0},        {"5 ", 0, 255, false, 0},     {"5x", 0, 255, false, 0},
      {"-1", 0, 255, false, 0},        {"-1", -5, 5, true, -1},      {"-", -5, 5, false, 0},
      {"1234567890123", 0, 9, false, 0}, {"99999999999999999999", 0, 255, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // 42 is a sentinel: it lets each refused case show that ParseDecimal wrote nothing to the
    // output.
    long v = 42;
    EXPECT_EQ(ParseDecimal(c.text, c.lo, c.hi, v), c.ok);
    EXPECT_EQ(v, c.ok ? c.value : 42) << "a refused text leaves the value as it was";
  }
}

// A reader with --port (valued), -o (valued), --yes (flag); it logs what its handlers saw.
struct Fixture {
  std::vector<std::string> log;
  OptionReader reader;
  // A handler returning false stops the reading with Outcome::Stopped. --port and -o do so only
  // when their value is missing. --baud also does so when refuseBaud is set, which shows a stop
  // coming from a handler even though a value was there.
  explicit Fixture(OptionReader::Others others, bool refuseBaud = false) : reader(others) {
    reader.Valued("--port", [this](const std::string& name, const std::optional<std::string>& v) {
      log.push_back(name + "=" + (v ? *v : "<none>"));
      return v.has_value();
    });
    reader.Valued("-o", [this](const std::string& name, const std::optional<std::string>& v) {
      log.push_back(name + "=" + (v ? *v : "<none>"));
      return v.has_value();
    });
    reader.Valued("--baud", [this, refuseBaud](const std::string& name, const std::optional<std::string>& v) {
      log.push_back(name + "=" + (v ? *v : "<none>"));
      return v.has_value() && !refuseBaud;
    });
    // One handler serves both spellings, and it logs the spelling actually used, so "--yes -y" in
    // a log means two separate calls.
    reader.Flag("-y,--yes", [this](const std::string& name) {
      log.push_back(name);
      return true;
    });
  }
};

// Single spaces between items and "" for an empty vector, so logs and leftovers compare as one
// string.
std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

TEST(OptionReader, StopsAtTheFirstOtherArgumentAndLeavesTheRest) {
  using Others = OptionReader::Others;
  struct Case {
    std::vector<std::string> args;
    OptionReader::Outcome::Kind kind;
    const char* log;   // the handlers' calls, in order
    const char* rest;  // or the stray
  };
  // First case, traced: "--port x" is read and logged, and "read" is not an option, so reading
  // stops there. The rest is everything from "read" on, including the later "--port y", which is
  // never handed to a handler.
  const Case cases[] = {
      {{"--port", "x", "read", "5", "--port", "y"}, OptionReader::Outcome::Read, "--port=x", "read 5 --port y"},
      // A value is the next argument whatever it looks like.
      {{"--port", "--yes", "read"}, OptionReader::Outcome::Read, "--port=--yes", "read"},
      {{"--yes", "-y", "--port", ""}, OptionReader::Outcome::Read, "--yes -y --port=", ""},
      // Unknown options and other arguments stop the reading where they stand: options after them are not read.
      {{"--frob", "--port", "x", "read"}, OptionReader::Outcome::Read, "", "--frob --port x read"},
      {{"-x", "--yes"}, OptionReader::Outcome::Read, "", "-x --yes"},
      {{"--", "read"}, OptionReader::Outcome::Read, "", "-- read"},
      // Only the spellings given are the option.
      {{"--port=x", "read"}, OptionReader::Outcome::Read, "", "--port=x read"},
      {{"--yes=1", "read"}, OptionReader::Outcome::Read, "", "--yes=1 read"},
      {{"--help"}, OptionReader::Outcome::Read, "", "--help"},
      // A value that is missing reaches the handler, which stops the reading.
      {{"--yes", "--port"}, OptionReader::Outcome::Stopped, "--yes --port=<none>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Join(c.args));
    // A fresh Fixture per case keeps the log from carrying over.
    Fixture f(Others::StopAtFirst);
    const OptionReader::Outcome out = f.reader.Read(c.args);
    EXPECT_EQ(out.kind, c.kind);
    EXPECT_EQ(Join(f.log), c.log);
    EXPECT_EQ(Join(out.rest), c.rest);
  }
}

TEST(OptionReader, FirstFaultInTheOrderWritten) {
  using Others = OptionReader::Others;
  using Kind = OptionReader::Outcome::Kind;
  struct Case {
    Others others;
    std::vector<std::string> args;
    Kind kind;
    const char* log;
    const char* stray;
    const char* positional;
  };
  // Under Collect, "5", "-" and "-7" are kept as positionals and reading goes on, while unknown
  // option-like words ("--frob", "-ofile", "-!", "--") end it as Stray. In the "--baud 1 --frob"
  // case the refused --baud stops the reading before "--frob" is seen, so the earlier fault wins.
  // Under Refuse any non-option is stray.
  const Case cases[] = {
      {Others::Collect, {"5", "-o", "f", "-", "-7", "--yes"}, Kind::Read, "-o=f --yes", "", "5 - -7"},
      {Others::Collect, {"-o", "--x", "5"}, Kind::Read, "-o=--x", "", "5"},
      {Others::Collect, {"5", "--frob", "-o"}, Kind::Stray, "", "--frob", ""},
      {Others::Collect, {"5", "-o"}, Kind::Stopped, "-o=<none>", "", ""},
      {Others::Collect, {"-ofile", "5"}, Kind::Stray, "", "-ofile", ""},
      {Others::Collect, {"-!", "-o", "f"}, Kind::Stray, "", "-!", ""},
      {Others::Collect, {"5", "--", "-o", "f"}, Kind::Stray, "", "--", ""},
      {Others::Collect, {"--yes", "--baud", "1", "--frob"}, Kind::Stopped, "--yes --baud=1", "", ""},
      {Others::Refuse, {"--port", "p", "stray", "--baud", "1"}, Kind::Stray, "--port=p", "stray", ""},
      {Others::Refuse, {"--baud", "1", "--port", "p"}, Kind::Stopped, "--baud=1", "", ""},
      {Others::Refuse, {"-h"}, Kind::Stray, "", "-h", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Join(c.args));
    // With refuseBaud on, every --baud with a value ends as Stopped, which gives a handler fault
    // to order against stray arguments.
    Fixture f(c.others, /*refuseBaud=*/true);
    const OptionReader::Outcome out = f.reader.Read(c.args);
    EXPECT_EQ(out.kind, c.kind);
    EXPECT_EQ(Join(f.log), c.log);
    EXPECT_EQ(out.stray, c.stray);
    // Positionals are only meaningful when the whole list was read.
    if (c.kind == Kind::Read) {
      EXPECT_EQ(Join(out.positional), c.positional);
    }
  }
}

}  // namespace
}  // namespace vestrel
