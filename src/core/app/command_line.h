// Command lines of the tool and the simulator: one strict number parser and one option reader.
// The reader hands each option to its handler the moment it is read, so the first fault on the
// line (in the order written) is the one a program reports; no text of the parsing library
// reaches the person.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestrel {

// A strict decimal within [lo, hi]: digits only (a leading '-' when lo is negative), at most 12
// characters. False on anything else, `out` then unchanged.
bool ParseDecimal(std::string_view text, long lo, long hi, long& out);

class OptionReader {
 public:
  // What becomes of an argument that is none of the options.
  enum class Others {
    Refuse,       // it is a stray (the first one is reported)
    Collect,      // a positional argument; one that looks like an option ("-x", "--x") is a stray
    StopAtFirst,  // reading stops there; it and everything after it are `rest`
  };
  // A handler returns false to stop reading (it has reported why).
  using ValueHandler = std::function<bool(const std::string& name, const std::optional<std::string>& value)>;
  using FlagHandler = std::function<bool(const std::string& name)>;

  explicit OptionReader(Others others) : others_(others) {}
  // An option with one value: the next argument, whatever it looks like. `names` are the spellings
  // ("-h,--help"); "--name=value" and "-nVALUE" are no spellings of it. Without a value the
  // handler gets nullopt.
  void Valued(const std::string& names, ValueHandler handler);
  void Flag(const std::string& names, FlagHandler handler);

  struct Outcome {
    enum Kind { Read, Stopped, Stray } kind = Read;
    std::string stray;                    // Stray: the argument
    std::vector<std::string> positional;  // Collect
    std::vector<std::string> rest;        // StopAtFirst: the first other argument and all after it
  };
  Outcome Read(const std::vector<std::string>& args) const;

 private:
  struct Option {
    std::vector<std::string> names;
    bool valued = false;
    ValueHandler value;
    FlagHandler flag;
  };
  Others others_;
  std::vector<Option> options_;
};

}  // namespace vestrel
