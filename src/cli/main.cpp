#include <cstdio>
#include <cstring>
#include <string>

#include "app/i18n.h"
#include "cli/cli.h"

namespace vestrel::cli {

namespace {
std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

void Usage(FILE* out) {
  std::fprintf(out,
               "usage: vestrel-cli [--port TTY] [--baud B] [--yes|--no] [--repeat N] "
               "[--timeout MS] COMMAND ...\ncommands:\n");
  for (const Command& c : Commands()) std::fprintf(out, "  %s\n", c.usage.c_str());
}
}  // namespace

bool RegisterCommand(Command command) {
  Registry().push_back(std::move(command));
  return true;
}

const std::vector<Command>& Commands() { return Registry(); }

bool ParseNumber(const std::string& text, long lo, long hi, long& out) {
  if (text.empty() || text.size() > 12) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace vestrel::cli

int main(int argc, char** argv) {
  using namespace vestrel;
  using namespace vestrel::cli;
  UseLanguage(SystemLanguageCode());
  Context ctx;
  ctx.options.settings = LoadSettingsFile(SettingsPathFromCurrentDirectory());
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    std::string opt = argv[i];
    auto value = [&](long lo, long hi, long& out) {
      if (i + 1 >= argc || !ParseNumber(argv[i + 1], lo, hi, out)) {
        std::fprintf(stderr, "vestrel-cli: %s needs a number from %ld to %ld\n", opt.c_str(), lo, hi);
        return false;
      }
      ++i;
      return true;
    };
    long n = 0;
    if (opt == "--port" && i + 1 < argc) {
      ctx.options.settings.PortName = argv[++i];
    } else if (opt == "--baud") {
      if (!value(1, 4000000, n)) return kUsage;
      ctx.options.settings.BaudRate = static_cast<int32_t>(n);
    } else if (opt == "--repeat") {
      if (!value(0, 255, n)) return kUsage;
      ctx.options.settings.RepetRead = static_cast<uint8_t>(n);
      ctx.options.settings.RepetSearch = static_cast<int32_t>(n);
    } else if (opt == "--timeout") {
      if (!value(0, 60000, n)) return kUsage;
      ctx.options.settings.TimeOutRead = ctx.options.settings.TimeOutWrite = static_cast<int32_t>(n);
    } else if (opt == "--yes" || opt == "--no") {
      ctx.options.answer = opt.substr(2);
    } else if (opt == "--help") {
      Usage(stdout);
      return kOk;
    } else {
      std::fprintf(stderr, "vestrel-cli: unknown option %s\n", opt.c_str());
      Usage(stderr);
      return kUsage;
    }
  }
  if (i >= argc) {
    Usage(stderr);
    return kUsage;
  }
  const std::string name = argv[i++];
  for (const Command& c : Commands()) {
    if (c.name != name) continue;
    ctx.args.assign(argv + i, argv + argc);
    auto prompt = MakeCliPrompt(ctx.options.answer);
    ctx.prompt = prompt.get();
    return c.run(ctx);
  }
  std::fprintf(stderr, "vestrel-cli: unknown command %s\n", name.c_str());
  Usage(stderr);
  return kUsage;
}
