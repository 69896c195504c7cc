// Helpers shared by the command files: argument parsing, errors, file reading.
#include <cctype>
#include <cstdio>
#include <optional>

#include <fmt/printf.h>

#include "app/command_line.h"
#include "app/i18n.h"
#include "cli/cli.h"
#include "files/device_file.h"
#include "files/file_io.h"
#include "files/system_file.h"

namespace vestrel::cli {

// Keeps terminal control codes out of printed text: C0 controls and DEL become \xNN, and a UTF-8
// encoded C1 control becomes two escapes. For example, ESC (0x1B) prints as \x1b. A newline is
// kept only with keepLines; every other byte passes through unchanged.
std::string Visible(const std::string& text, bool keepLines) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  auto escape = [&](unsigned char c) {
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 15];
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // At the end of the text next is 0, so a trailing 0xC2 is copied through unchanged.
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (c == '\n' && keepLines) {
      out += '\n';
    } else if (c < 0x20 || c == 0x7F) {
      escape(c);
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
      // A C1 control in UTF-8 (U+0080 to U+009F): CSI and its kin.
      escape(c);
      escape(next);
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Returns its code so callers can write `return Fail(...)`.
int Fail(int code, const std::string& text) {
  std::fprintf(stderr, "vestrel-cli: %s\n", Visible(text, true).c_str());
  return code;
}

int UsageError(const Context& ctx, const std::string& text) {
  Fail(kUsage, text);
  // ctx.command is set only once main has chosen a command, so the usage line is printed only
  // then.
  if (ctx.command) std::fprintf(stderr, "%s: vestrel-cli %s\n", _("использование"), ctx.command->usage.c_str());
  return kUsage;
}

bool ParseArgs(const Context& ctx, const std::vector<std::string>& valued,
               const std::vector<std::string>& flags, std::size_t minPositional,
               std::size_t maxPositional, ParsedArgs& out) {
  // out is reset so that nothing from an earlier parse survives.
  out = ParsedArgs{};
  OptionReader reader(OptionReader::Others::Collect);
  for (const std::string& name : valued)
    reader.Valued(name, [&](const std::string& opt, const std::optional<std::string>& v) {
      if (!v) {
        UsageError(ctx, fmt::sprintf(_("параметру %s нужно значение"), opt));
        return false;
      }
      out.values[opt] = *v;
      return true;
    });
  for (const std::string& name : flags)
    reader.Flag(name, [&](const std::string& opt) {
      out.flags.insert(opt);
      return true;
    });
  const OptionReader::Outcome read = reader.Read(ctx.args);
  // A handler that returned false has already printed its usage error.
  if (read.kind == OptionReader::Outcome::Stopped) return false;
  if (read.kind == OptionReader::Outcome::Stray) {
    UsageError(ctx, fmt::sprintf(_("неизвестный параметр %s"), read.stray));
    return false;
  }
  out.positional = read.positional;
  // The count is checked against the caller's range; for example, uart allows 2 to 2 +
  // kUartParameters.
  if (out.positional.size() < minPositional || out.positional.size() > maxPositional) {
    UsageError(ctx, _("неверное число аргументов"));
    return false;
  }
  return true;
}

bool ParseAddress(const Context& ctx, const std::string& text, uint8_t& out) {
  long v = 0;
  if (!ParseDecimal(text, 1, 127, v)) {
    UsageError(ctx, fmt::sprintf(_("неверный адрес %s (нужно число от 1 до 127)"), text));
    return false;
  }
  out = static_cast<uint8_t>(v);
  return true;
}

bool ParseVersion(const Context& ctx, const std::string& text, unsigned& out) {
  long v = 0;
  const std::size_t dot = text.find('.');
  if (dot == std::string::npos) {
    // Without a dot the version is a plain number from 100 to 255.
    if (ParseDecimal(text, 100, 255, v)) {
      out = static_cast<unsigned>(v);
      return true;
    }
  } else if (text.size() - dot == 3) {
    long major = 0, minor = 0;
    if (ParseDecimal(text.substr(0, dot), 1, 2, major) && ParseDecimal(text.substr(dot + 1), 0, 99, minor) &&
        std::isdigit(static_cast<unsigned char>(text[dot + 1]))) {
      out = static_cast<unsigned>(major * 100 + minor);
      return true;
    }
  }
  UsageError(ctx, fmt::sprintf(_("неверная версия %s (например 101 или 1.01)"), text));
  return false;
}

Result ReadConfigFile(const std::string& path, std::vector<uint8_t>& out) {
  bool notRegular = false;
  // The same size limit, kMaxSystemFile, applies whether a device file or a system file is read.
  if (files::ReadFileBytes(path, files::kMaxSystemFile, out, &notRegular)) return {};
  // Told as the tool's own failures are: "vestrel-cli: " and the text.
  return {OutcomeCode::FileError,
          Notice{"vestrel-cli",
                 std::string(files::FileReadFailureText(notRegular)) + " " + path,
                 {},
                 PromptIcon::Warning,
                 false}};
}

}  // namespace vestrel::cli
