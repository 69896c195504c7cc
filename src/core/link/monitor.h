// The bus monitor's side in the core: frames of the link kept in a bounded ring for a window
// that looks at them now and then, and the one text line a frame is written as (the monitor's
// saved text and the command-line tool's trace).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "link/link.h"

namespace vestrel {

// A frame as the monitor keeps it.
struct FrameRecord {
  uint64_t sequence = 0;  // 1 for the first frame seen, counting dropped ones
  double seconds = 0;     // since the monitor started (or was cleared)
  bool sent = false;
  uint8_t address = 0;
  int command = -1;       // the request's command code; kClockCommand for a clock frame
  FrameVerdict verdict = FrameVerdict::Sent;
  std::vector<uint8_t> bytes;
  static constexpr int kClockCommand = 256;
};

// The address and command a request frame carries; a reply is of the last request sent.
class FrameReader {
 public:
  void Read(const FrameEvent& e, FrameRecord& r);

 private:
  uint8_t address_ = 0;
  int command_ = -1;
};

// The word of a verdict (translated): "отправлен", "повтор", "норма", "нет ответа",
// "неверная длина", "ошибка контрольной суммы".
const char* VerdictText(FrameVerdict v);
// The bytes as "05 0A 00 43 ...".
std::string HexBytes(const std::vector<uint8_t>& bytes);
// One line: time, direction, address, command, verdict, bytes.
//   "    12.345 -> 005 cmd 67  отправлен      05 0A 00 43 ..."
std::string FrameLine(const FrameRecord& r);

// Keeps the last `capacity` frames; older ones are dropped and counted. Safe to feed on the
// exchange's thread and to look at from another one.
class FrameMonitor : public LinkObserver {
 public:
  explicit FrameMonitor(std::size_t capacity = 20000);
  void Frame(const FrameEvent& event) override;

  // The frames kept whose sequence is above `after`, oldest first.
  std::vector<FrameRecord> Since(uint64_t after) const;
  // Frames dropped from the ring since it was started or cleared.
  uint64_t Dropped() const;
  std::size_t Size() const;
  std::size_t Capacity() const { return capacity_; }
  // Forgets the frames and the count of dropped ones; times start again from now.
  void Clear();

 private:
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::vector<FrameRecord> ring_;
  std::size_t next_ = 0;  // where the next frame goes once the ring is full
  uint64_t sequence_ = 0;
  uint64_t dropped_ = 0;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  FrameReader reader_;
};

// Writes every frame as a line to a file as it goes (vestrel-cli --trace). The file is created
// (or replaced) only when the first frame comes, so a command that is refused or never reaches
// the bus leaves an existing file as it was. A file that could not be opened or written is
// remembered, never lost silently: the caller asks Close() at the end. `replaceReadOnly`: the
// person agreed to replace a read-only file, which is then removed and written anew.
class FrameTrace : public LinkObserver {
 public:
  explicit FrameTrace(std::string path, bool replaceReadOnly = false)
      : path_(std::move(path)), replaceReadOnly_(replaceReadOnly) {}
  ~FrameTrace() override;
  FrameTrace(const FrameTrace&) = delete;
  FrameTrace& operator=(const FrameTrace&) = delete;
  void Frame(const FrameEvent& event) override;

  // Closes the file; false when a line could not be written or the file not opened or closed,
  // with the reason in Error().
  bool Close();
  const std::string& Error() const { return error_; }
  const std::string& Path() const { return path_; }
  bool Opened() const { return opened_; }

 private:
  void Failed(int error);

  std::string path_;
  bool replaceReadOnly_ = false;
  std::FILE* out_ = nullptr;
  bool opened_ = false;
  std::string error_;
  uint64_t sequence_ = 0;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  FrameReader reader_;
};

}  // namespace vestrel
