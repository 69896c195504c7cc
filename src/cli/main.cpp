#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <sys/stat.h>

#include "app/edition.h"
#include "app/i18n.h"
#include "app/tune_system.h"
#include "cli/cli.h"
#include "files/file_io.h"
#include "link/monitor.h"

namespace vestrel::cli {

namespace {
std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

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
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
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
  if (::stat(path.c_str(), &st) != 0) return true;
  if (!S_ISREG(st.st_mode)) {
    Fail(kFileError, std::string(_("Файл трассировки не является обычным файлом: ")) + path);
    return false;
  }
  if (!files::ReadOnlyFile(path, st.st_mode)) return true;
  if (!files::AskToReplaceReadOnly(prompt)(path)) {
    Fail(kFileError, std::string(_("Файл трассировки не открыт: ")) + path);
    return false;
  }
  replaceReadOnly = true;
  return true;
}

// A trace that could not be written is a failure of the run, whatever the command gave.
int FinishTrace(FrameTrace& trace, int code) {
  if (trace.Close()) return code;
  Fail(kFileError, std::string(_("Файл трассировки не записан: ")) + trace.Path() + ": " + trace.Error());
  return code == kOk ? kFileError : code;
}

std::string Format(const char* fmt, const char* a, long lo = 0, long hi = 0) {
  char buf[512];
  std::snprintf(buf, sizeof buf, fmt, a, lo, hi);
  return buf;
}
}  // namespace

bool RegisterCommand(Command command) {
  Registry().push_back(std::move(command));
  return true;
}

const std::vector<Command>& Commands() { return Registry(); }

bool ParseNumber(const std::string& text, long lo, long hi, long& out) {
  if (text.empty() || text.size() > 12) return false;
  std::size_t i = (lo < 0 && text[0] == '-') ? 1 : 0;
  if (i == text.size()) return false;
  for (std::size_t k = i; k < text.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace vestrel::cli

int main(int argc, char** argv) {
  using namespace vestrel;
  using namespace vestrel::cli;
  Context ctx;
  bool settingsRefused = false;
  ctx.options.settings = LoadSettingsFile(SettingsPathFromCurrentDirectory(), &settingsRefused);
  // The language of the settings file, as the configurator uses it; automatic: the environment's.
  UseLanguage(LanguageCodeForIndex(ctx.options.settings.LanguageIndex));
  if (settingsRefused) Fail(kOk, std::string(_("Файл настроек не является обычным файлом; взяты настройки по умолчанию: ")) + kSettingsFileName);
  std::string tracePath;
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    std::string opt = argv[i];
    auto value = [&](long lo, long hi, long& out) {
      if (i + 1 >= argc || !ParseNumber(argv[i + 1], lo, hi, out)) {
        Fail(kUsage, Format(_("%s: нужно число от %ld до %ld"), opt.c_str(), lo, hi));
        return false;
      }
      ++i;
      return true;
    };
    long n = 0;
    if (opt == "--edition") {
      const std::string e = i + 1 < argc ? argv[i + 1] : "";
      if (e != "2010" && e != "1052") return Fail(kUsage, Format(_("%s: нужно 2010 или 1052"), opt.c_str()));
      ++i;
      SetEdition(e == "1052" ? Edition::V1052 : Edition::V2010);
    } else if (opt == "--port") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return Fail(kUsage, Format(_("параметру %s нужно значение"), opt.c_str()));
      ctx.options.settings.PortName = argv[++i];
    } else if (opt == "--baud") {
      // The rates of the settings dialog; any other would leave the line and its time-outs to
      // guesswork (a rate of 1 waits half a minute for an empty address).
      std::string rates;
      for (int32_t r : kBaudRates) rates += (rates.empty() ? "" : ", ") + std::to_string(r);
      const bool known = i + 1 < argc && ParseNumber(argv[i + 1], 1, 4000000, n) &&
                         std::find(kBaudRates.begin(), kBaudRates.end(), n) != kBaudRates.end();
      if (!known) return Fail(kUsage, opt + ": " + _("нужна одна из скоростей:") + " " + rates);
      ++i;
      ctx.options.settings.BaudRate = static_cast<int32_t>(n);
    } else if (opt == "--repeat") {
      if (!value(0, 255, n)) return kUsage;
      ctx.options.settings.RepetRead = static_cast<uint8_t>(n);
      ctx.options.settings.RepetSearch = static_cast<int32_t>(n);
    } else if (opt == "--timeout") {
      if (!value(0, 60000, n)) return kUsage;
      ctx.options.settings.TimeOutRead = ctx.options.settings.TimeOutWrite = static_cast<int32_t>(n);
    } else if (opt == "--trace") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return Fail(kUsage, Format(_("параметру %s нужно значение"), opt.c_str()));
      tracePath = argv[++i];
    } else if (opt == "--yes" || opt == "--no") {
      ctx.options.answer = opt.substr(2);
    } else if (opt == "--help") {
      Usage(stdout);
      return FinishOutput(kOk);
    } else {
      Fail(kUsage, Format(_("неизвестный параметр %s"), opt.c_str()));
      Usage(stderr);
      return kUsage;
    }
  }
  if (i >= argc) {
    Usage(stderr);
    return kUsage;
  }
  const std::string name = argv[i++];
  if (name == "help") {
    Usage(stdout);
    return FinishOutput(kOk);
  }
  for (const Command& c : Commands()) {
    if (c.name != name) continue;
    ctx.args.assign(argv + i, argv + argc);
    auto prompt = MakeCliPrompt(ctx.options.answer);
    ctx.prompt = prompt.get();
    ctx.command = &c;
    std::unique_ptr<FrameTrace> trace;
    if (!tracePath.empty()) {
      bool replaceReadOnly = false;
      if (!TraceFileAccepted(tracePath, *prompt, replaceReadOnly)) return kFileError;
      trace = std::make_unique<FrameTrace>(tracePath, replaceReadOnly);
      ctx.options.trace = trace.get();
    }
    const int code = FinishOutput(c.run(ctx));
    return trace ? FinishTrace(*trace, code) : code;
  }
  Fail(kUsage, Format(_("неизвестная команда %s"), name.c_str()));
  Usage(stderr);
  return kUsage;
}
