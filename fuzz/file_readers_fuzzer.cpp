// libFuzzer entry for the configuration file readers: every input is opened as a device file
// or a system file (its first byte says which and how) and a broken rule stops the run.
#include <cstdio>
#include <cstdlib>

#include "file_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken = vestrel::fuzz::CheckFileReaders(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "file readers: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
