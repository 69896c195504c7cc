/*
 * Entry point of the command-line tool. It loads the settings file of the current directory and
 * takes its language, then reads the global options up to the first word that is not one of them.
 * It then finds that word among the commands that the command files registered during static
 * initialisation. The chosen command runs with its own prompt and an optional frame trace. The
 * command's exit code is then overridden when stdout could not be flushed or the trace could not
 * be written, so a script never sees success with lost output.
 */
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <sys/stat.h>

#include <fmt/printf.h>

#include "app/command_line.h"
#include "app/edition.h"
#include "app/i18n.h"
#include "app/tune_system.h"
#include "cli/cli.h"
#include "files/file_io.h"
#include "link/monitor.h"

namespace vestrel::cli {

namespace {
// A function-local static is built on its first call, so a RegisterCommand made from another
// file's static initialiser always finds the vector constructed, whatever order the files are
// initialised in.
std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

// Commands are listed in the order they were registered, each as its usage line and its translated
// summary.
void Usage(FILE* out) {
  std::fprintf(out,
               "%s: vestrel-cli [--edition 2010|1052] [--port TTY] [--baud B] [--yes|--no] [--repeat N] "
               "[--timeout MS] [--trace FILE] COMMAND ...\n\n%s\n",
               _("использование"), _("Команды:"));
  for (const Command& c : Commands())
    std::fprintf(out, "  %s\n      %s\n", c.usage.c_str(), _(c.summary.c_str()));
  std::fprintf(out, "\n%s\n", _("Параметры:"));
  std::fprintf(out, "  --edition E   %s\n", _("правила редакции программы: 2010 (по умолчанию) или 1052"));
  std::fprintf(out, "  --port TTY    %s\n", _("порт (COMn, имя устройства в /dev или полный путь); без него порт из VestrelML.ini текущей папки"));
  std::fprintf(out, "  --baud B      %s\n", _("скорость обмена, бит/с"));
  std::fprintf(out, "  --repeat N    %s\n", _("число попыток обмена до вопроса"));
  std::fprintf(out, "  --timeout MS  %s\n", _("тайм-ауты чтения и записи, мс"));
  std::fprintf(out, "  --trace FILE  %s\n", _("каждый кадр обмена строкой в файл: время, направление, адрес, команда, итог, байты; файл заменяется при первом кадре"));
  std::fprintf(out, "  --yes, --no   %s\n", _("ответ на все вопросы (без него вопрос задаётся на терминале, иначе ответ - нет)"));
  std::fprintf(out, "                ");
  // The limit printed here is the same constant CliPrompt::Question counts against.
  std::fprintf(out, _("--yes отвечает «да» не более чем на %d вопросов за команду, дальше - нет"), kAutoYesLimit);
  std::fprintf(out, "\n");
  std::fprintf(out, "\n%s\n", _("Коды завершения:"));
  const std::pair<int, const char*> codes[] = {
      {kOk, "успешно"},
      {kFailed, "операция не удалась (прибор отказал или ответ - нет)"},
      {kUsage, "неверная командная строка или аргумент"},
      {kPortError, "порт не открылся"},
      {kNoDevice, "по адресу никто не ответил"},
      {kFileError, "файл не прочитан, не записан или отвергнут"},
  };
  for (const auto& c : codes) std::fprintf(out, "  %d  %s\n", c.first, _(c.second));
}

// Output that could not be written (a full disk, /dev/full) is a failure, never a success with
// half a document.
int FinishOutput(int code) {
  // errno is cleared first and read straight after fflush, so the message names this flush's error
  // and not an older one.
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  // ferror also catches a write that failed earlier, even when this last flush succeeded.
  if (flushed && !std::ferror(stdout)) return code;
  std::string text = _("Вывод не записан");
  if (error != 0) text += std::string(": ") + std::strerror(error);
  Fail(kFileError, text);
  // Whatever the command's own result: a script cannot rely on output that never came.
  return kFileError;
}

// The trace goes to a regular file only: a FIFO or a device would block or swallow it. A
// read-only file is replaced only when the person says so, as a save asks.
bool TraceFileAccepted(const std::string& path, Prompt& prompt, bool& replaceReadOnly) {
  replaceReadOnly = false;
  struct stat st {};
  // A path that cannot be stat'ed is accepted here; opening it is left to the trace itself.
  if (::stat(path.c_str(), &st) != 0) return true;
  if (!S_ISREG(st.st_mode)) {
    Fail(kFileError, std::string(_("Файл трассировки не является обычным файлом: ")) + path);
    return false;
  }
  // A regular file that is not read-only is accepted without a question.
  if (!files::ReadOnlyFile(path, st.st_mode)) return true;
  // AskToReplaceReadOnly gives a callable that asks about this path through the prompt; No refuses
  // the trace.
  if (!files::AskToReplaceReadOnly(prompt)(path)) {
    Fail(kFileError, std::string(_("Файл трассировки не открыт: ")) + path);
    return false;
  }
  replaceReadOnly = true;
  return true;
}

// A trace that could not be written is a failure of the run, whatever the command gave.
int FinishTrace(FrameTrace& trace, int code) {
  // Close reports whether everything traced reached the file.
  if (trace.Close()) return code;
  Fail(kFileError, std::string(_("Файл трассировки не записан: ")) + trace.Path() + ": " + trace.Error());
  // A failure code the command already gave is kept; only a success is turned into kFileError.
  return code == kOk ? kFileError : code;
}

}  // namespace

// The return value lets each command file call this from the initialiser of a namespace-scope
// constant, such as the `registered` flags.
bool RegisterCommand(Command command) {
  Registry().push_back(std::move(command));
  return true;
}

const std::vector<Command>& Commands() { return Registry(); }

}  // namespace vestrel::cli

int main(int argc, char** argv) {
  using namespace vestrel;
  using namespace vestrel::cli;
  Context ctx;
  bool settingsRefused = false;
  // settingsRefused is set when the settings path exists but is not a regular file; default
  // settings are then used.
  ctx.options.settings = LoadSettingsFile(SettingsPathFromCurrentDirectory(), &settingsRefused);
  // The language of the settings file, as the configurator uses it; automatic: the environment's.
  UseLanguage(LanguageCodeForIndex(ctx.options.settings.LanguageIndex));
  // kOk only prints the message here; its returned code is dropped and the run goes on.
  if (settingsRefused) Fail(kOk, std::string(_("Файл настроек не является обычным файлом; взяты настройки по умолчанию: ")) + kSettingsFileName);
  std::string tracePath;
  // Each option is checked as it is read; the first fault on the line is the one told.
  int refused = kOk;  // the exit code of an option that stopped the reading
  // A handler that returns false stops the reader; fail has already stored kUsage in refused, so
  // main returns it.
  auto fail = [&](const std::string& text) {
    refused = Fail(kUsage, text);
    return false;
  };
  auto needsValue = [&](const std::string& opt, const std::optional<std::string>& v) {
    // An empty value counts the same as a missing one.
    return !v || v->empty() ? fail(fmt::sprintf(_("параметру %s нужно значение"), opt)) : true;
  };
  auto number = [&](const std::string& opt, const std::optional<std::string>& v, long lo, long hi, long& out) {
    return v && ParseDecimal(*v, lo, hi, out) ? true : fail(fmt::sprintf(_("%s: нужно число от %ld до %ld"), opt, lo, hi));
  };
  OptionReader reader(OptionReader::Others::StopAtFirst);
  reader.Valued("--edition", [&](const std::string& opt, const std::optional<std::string>& e) {
    // A missing value is an empty optional, equal to neither string, so it is refused with the
    // same message.
    if (e != "2010" && e != "1052") return fail(fmt::sprintf(_("%s: нужно 2010 или 1052"), opt));
    SetEdition(e == "1052" ? Edition::V1052 : Edition::V2010);
    return true;
  });
  reader.Valued("--port", [&](const std::string& opt, const std::optional<std::string>& v) {
    if (!needsValue(opt, v)) return false;
    ctx.options.settings.PortName = *v;
    return true;
  });
  reader.Valued("--baud", [&](const std::string& opt, const std::optional<std::string>& v) {
    // The rates of the settings dialog; any other would leave the line and its time-outs to
    // guesswork (a rate of 1 waits half a minute for an empty address).
    std::string rates;
    // The list of rates is built only for the error text.
    for (int32_t r : kBaudRates) rates += (rates.empty() ? "" : ", ") + std::to_string(r);
    long n = 0;
    // Besides being in 1..4000000, the number must be one of kBaudRates; for example, 9601 is
    // refused.
    const bool known = v && ParseDecimal(*v, 1, 4000000, n) &&
                       std::find(kBaudRates.begin(), kBaudRates.end(), n) != kBaudRates.end();
    if (!known) return fail(opt + ": " + _("нужна одна из скоростей:") + " " + rates);
    ctx.options.settings.BaudRate = static_cast<int32_t>(n);
    return true;
  });
  reader.Valued("--repeat", [&](const std::string& opt, const std::optional<std::string>& v) {
    long n = 0;
    if (!number(opt, v, 0, 255, n)) return false;
    ctx.options.settings.RepetRead = static_cast<uint8_t>(n);
    // One --repeat sets both the read and the search attempt counts.
    ctx.options.settings.RepetSearch = static_cast<int32_t>(n);
    return true;
  });
  reader.Valued("--timeout", [&](const std::string& opt, const std::optional<std::string>& v) {
    long n = 0;
    if (!number(opt, v, 0, 60000, n)) return false;
    // One --timeout sets both the read and the write time-outs.
    ctx.options.settings.TimeOutRead = ctx.options.settings.TimeOutWrite = static_cast<int32_t>(n);
    return true;
  });
  reader.Valued("--trace", [&](const std::string& opt, const std::optional<std::string>& v) {
    if (!needsValue(opt, v)) return false;
    tracePath = *v;
    return true;
  });
  for (const char* answer : {"--yes", "--no"})
    reader.Flag(answer, [&](const std::string& opt) {
      // Stripping the two dashes leaves "yes" or "no", the strings CliPrompt::Question compares
      // against.
      ctx.options.answer = opt.substr(2);
      return true;
    });
  // --help stops the reading on purpose; refused then holds the flush result, so the exit is 0
  // unless stdout failed.
  reader.Flag("--help", [&](const std::string&) {
    Usage(stdout);
    refused = FinishOutput(kOk);
    return false;
  });
  const OptionReader::Outcome read = reader.Read(std::vector<std::string>(argv + 1, argv + argc));
  // Stopped means either a refused option or --help, and refused already holds the exit code.
  if (read.kind == OptionReader::Outcome::Stopped) return refused;
  const std::vector<std::string>& rest = read.rest;
  // With StopAtFirst an option the reader does not know is left as the first remaining word;
  // options after the command name belong to the command.
  if (!rest.empty() && rest.front().rfind("--", 0) == 0) {
    Fail(kUsage, fmt::sprintf(_("неизвестный параметр %s"), rest.front()));
    Usage(stderr);
    return kUsage;
  }
  if (rest.empty()) {
    Usage(stderr);
    return kUsage;
  }
  const std::string& name = rest.front();
  if (name == "help") {
    Usage(stdout);
    return FinishOutput(kOk);
  }
  for (const Command& c : Commands()) {
    if (c.name != name) continue;
    // The command sees only the words after its own name.
    ctx.args.assign(rest.begin() + 1, rest.end());
    // The prompt is owned here for the whole run; ctx.prompt stays a raw pointer into it until
    // main returns.
    auto prompt = MakeCliPrompt(ctx.options.answer);
    ctx.prompt = prompt.get();
    ctx.command = &c;
    std::unique_ptr<FrameTrace> trace;
    if (!tracePath.empty()) {
      bool replaceReadOnly = false;
      // The trace file is checked only once a known command has been found.
      if (!TraceFileAccepted(tracePath, *prompt, replaceReadOnly)) return kFileError;
      trace = std::make_unique<FrameTrace>(tracePath, replaceReadOnly);
      ctx.options.trace = trace.get();
    }
    // Output is checked before the trace, and each can turn a success into kFileError.
    const int code = FinishOutput(c.run(ctx));
    return trace ? FinishTrace(*trace, code) : code;
  }
  Fail(kUsage, fmt::sprintf(_("неизвестная команда %s"), name));
  Usage(stderr);
  return kUsage;
}
