// Holds back the signals that end the program (Ctrl+C, SIGTERM, SIGHUP) while a device is being
// written: a device left with half a configuration is worse than either the old one or the new
// one. The tool says at once on stderr that it finishes the write first and about how long that
// takes (again at every further signal); when the write is over, the first signal held ends the
// program as it would have. Only SIGKILL cuts a write short.
#pragma once

namespace vestrel::cli {

class WriteGuard {
 public:
  // `fallbackSeconds`: how long the whole write is expected to take, said while the progress
  // of the transfer does not yet tell.
  explicit WriteGuard(int fallbackSeconds);
  ~WriteGuard();
  WriteGuard(const WriteGuard&) = delete;
  WriteGuard& operator=(const WriteGuard&) = delete;
  // A signal came while the guard held it.
  static bool Held();
};

// The progress of the transfer under way (the tool's progress bar calls it), from which the
// guard estimates the time left.
void NoteTransferProgress(int minimum, int maximum, int position);

}  // namespace vestrel::cli
