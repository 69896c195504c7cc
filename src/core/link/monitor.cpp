/*
 * Turns link frame events into FrameRecords and either keeps them in a bounded, mutex-guarded ring
 * (FrameMonitor) or writes each one as a text line to a file (FrameTrace). Both pass each event
 * through their own FrameReader, then stamp it with a sequence number and the seconds since start.
 * FrameLine renders a record as one line. FrameTrace opens its file on the first frame and keeps
 * only the first error, for Close to report.
 */
#include "link/monitor.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include <fmt/format.h>

#include "app/i18n.h"

namespace vestrel {
namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Only a sent frame of at least 4 bytes updates the remembered address and command. Every other
// frame, each reply included, gets the last values, which are 0 and -1 before any such frame. For
// example, sent 05 0A 00 43 gives address 5 and command 67.
void FrameReader::Read(const FrameEvent& e, FrameRecord& r) {
  r.sent = e.sent;
  r.verdict = e.verdict;
  r.bytes.assign(e.bytes, e.bytes + e.count);
  if (e.sent && e.count >= 4) {
    address_ = e.bytes[0];
    // Frames with a command carry a zero key byte before it; a clock frame carries its code word.
    command_ = e.bytes[2] == 0 ? e.bytes[3] : FrameRecord::kClockCommand;
  }
  r.address = address_;
  r.command = command_;
}

const char* VerdictText(FrameVerdict v) {
  switch (v) {
    case FrameVerdict::Sent:
      return _("отправлен");
    case FrameVerdict::Repeated:
      return _("повтор");
    case FrameVerdict::Good:
      return _("норма");
    case FrameVerdict::NoReply:
      return _("нет ответа");
    case FrameVerdict::WrongLength:
      return _("неверная длина");
    case FrameVerdict::BadChecksum:
      return _("ошибка контрольной суммы");
    case FrameVerdict::Discarded:
      return _("отброшено");
  }
  // A value outside the enumerators gets an empty text.
  return "";
}

std::string HexBytes(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Each byte needs two digits and at most one space, so three characters per byte is enough.
  out.reserve(bytes.size() * 3);
  for (uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string FrameLine(const FrameRecord& r) {
  const std::string command = r.command == FrameRecord::kClockCommand ? "clock"
                              : r.command >= 0                        ? fmt::format("cmd {}", r.command)
                                                                      : "-";
  // Gives seconds in 10 columns with 3 decimals, and the address as three zero-padded digits. For
  // example, address 5 becomes "005".
  std::string line = fmt::format("{:10.3f} {} {:03} {:<7} ", r.seconds, r.sent ? "->" : "<-", r.address, command);
  line += VerdictText(r.verdict);
  if (!r.bytes.empty()) line += "  " + HexBytes(r.bytes);
  return line;
}

// Raising 0 to 1 keeps the modulo in Frame and Since from dividing by zero.
FrameMonitor::FrameMonitor(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

void FrameMonitor::Frame(const FrameEvent& event) {
  std::lock_guard<std::mutex> lock(mutex_);
  FrameRecord* r = nullptr;
  if (ring_.size() < capacity_) {
    r = &ring_.emplace_back();
  } else {
    // Once full, next_ is the oldest slot. For example, with capacity 3 the fourth frame
    // overwrites slot 0 and next_ becomes 1.
    r = &ring_[next_];
    next_ = (next_ + 1) % capacity_;
    ++dropped_;
  }
  reader_.Read(event, *r);
  // sequence_ survives drops and Clear, so a cursor that a caller passed to Since stays valid.
  r->sequence = ++sequence_;
  r->seconds = SecondsSince(start_);
}

std::vector<FrameRecord> FrameMonitor::Since(uint64_t after) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<FrameRecord> out;
  const std::size_t n = ring_.size();
  // For example, a full ring of 3 with next_ 1 is read in slot order 1, 2, 0.
  const std::size_t oldest = n < capacity_ ? 0 : next_;
  for (std::size_t i = 0; i < n; ++i) {
    const FrameRecord& r = ring_[(oldest + i) % n];
    if (r.sequence > after) out.push_back(r);
  }
  return out;
}

uint64_t FrameMonitor::Dropped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dropped_;
}

std::size_t FrameMonitor::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ring_.size();
}

void FrameMonitor::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  ring_.clear();
  next_ = 0;
  dropped_ = 0;
  // sequence_ and reader_ are deliberately left as they are.
  start_ = std::chrono::steady_clock::now();
}

FrameTrace::~FrameTrace() { Close(); }

void FrameTrace::Failed(int error) {
  // Only the first error is kept, and errno 0 becomes "I/O error".
  if (error_.empty()) error_ = error != 0 ? std::strerror(error) : "I/O error";
}

void FrameTrace::Frame(const FrameEvent& event) {
  FrameRecord r;
  reader_.Read(event, r);
  r.sequence = ++sequence_;
  r.seconds = SecondsSince(start_);
  // Set before opening, so a failed open is never retried.
  if (!opened_) {
    opened_ = true;
    errno = 0;
    // Removing the read-only file lets fopen create a new one.
    if (replaceReadOnly_) ::unlink(path_.c_str());
    out_ = std::fopen(path_.c_str(), "w");
    if (!out_) Failed(errno);
  }
  if (!out_ || !error_.empty()) return;
  errno = 0;
  // Flushing every line keeps the file complete up to the last frame written.
  if (std::fprintf(out_, "%s\n", FrameLine(r).c_str()) < 0 || std::fflush(out_) != 0) Failed(errno);
}

bool FrameTrace::Close() {
  if (out_) {
    errno = 0;
    if (std::fclose(out_) != 0) Failed(errno);
    // Clearing out_ makes the destructor's second Close a no-op that returns the same result.
    out_ = nullptr;
  }
  return error_.empty();
}

}  // namespace vestrel
