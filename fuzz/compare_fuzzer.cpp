// libFuzzer entry for the comparison: two mutated images of one type and firmware (see
// compare_rules.h); a broken rule stops the run.
#include <cstdio>
#include <cstdlib>

#include "compare_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken = vestrel::fuzz::CheckComparison(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "comparison: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
