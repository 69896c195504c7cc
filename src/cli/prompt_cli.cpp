// Placeholder prompt: prints messages and answers No until the terminal prompt is built.
#include <cstdio>

#include "cli/cli.h"

namespace vestrel::cli {
namespace {
class PendingPrompt : public Prompt {
 public:
  void Message(const std::string& c, const std::string& t, PromptIcon) override {
    std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
  }
  bool Question(const std::string& c, const std::string& t, PromptIcon) override {
    std::fprintf(stderr, "%s: %s -> no\n", c.c_str(), t.c_str());
    return false;
  }
};
}  // namespace
std::unique_ptr<Prompt> MakeCliPrompt(const std::string&) { return std::make_unique<PendingPrompt>(); }
}  // namespace vestrel::cli
