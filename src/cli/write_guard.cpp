#include "cli/write_guard.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "app/i18n.h"

namespace vestrel::cli {
namespace {

constexpr int kHeld[] = {SIGINT, SIGTERM, SIGHUP};

// What the handler reads; all of it set before the handlers are installed, or lock-free atomics.
struct GuardState {
  struct sigaction previous[3];
  bool installed[3] = {};
  std::atomic<int> first{0};  // the first signal held
  std::atomic<int> minimum{0}, maximum{0}, position{0};
  long long startNs = 0;
  int fallbackSeconds = 0;
  // The message around the number of seconds, and without it.
  char before[512] = {}, after[256] = {};
};
GuardState gGuard;

long long NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void WriteText(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t w = ::write(STDERR_FILENO, text, left);
    if (w <= 0) return;
    text += w;
    left -= static_cast<std::size_t>(w);
  }
}

// The time left in whole seconds (at least 1): from the progress so far when there is some,
// else the expected time of the whole write less what has passed.
long long SecondsLeft() {
  const long long elapsedNs = NowNs() - gGuard.startNs;
  const long long mn = gGuard.minimum.load(), mx = gGuard.maximum.load(), pos = gGuard.position.load();
  long long left = 0;
  if (mx > mn && pos > mn && pos <= mx)
    left = elapsedNs / 1000000LL * (mx - pos) / (pos - mn) / 1000LL;
  else
    left = gGuard.fallbackSeconds - elapsedNs / 1000000000LL;
  return left < 1 ? 1 : left + 1;
}

void OnSignal(int signal) {
  const int saved = errno;
  int expected = 0;
  gGuard.first.compare_exchange_strong(expected, signal);
  char digits[24];
  int n = 0;
  long long s = SecondsLeft();
  char reversed[24];
  do {
    reversed[n++] = static_cast<char>('0' + s % 10);
    s /= 10;
  } while (s > 0 && n < 20);
  for (int i = 0; i < n; ++i) digits[i] = reversed[n - 1 - i];
  digits[n] = '\0';
  WriteText("\nvestrel-cli: ");
  WriteText(gGuard.before);
  WriteText(digits);
  WriteText(gGuard.after);
  WriteText("\n");
  errno = saved;
}

void Copy(char* to, std::size_t size, const std::string& from) {
  std::strncpy(to, from.c_str(), size - 1);
  to[size - 1] = '\0';
}

}  // namespace

WriteGuard::WriteGuard(int fallbackSeconds) {
  // The texts are translated now: a handler may not call the catalogue.
  const std::string text =
      _("Запись в прибор не прерывается: программа завершится, когда запись закончится (осталось около %d с).");
  const auto at = text.find("%d");
  Copy(gGuard.before, sizeof gGuard.before, text.substr(0, at));
  Copy(gGuard.after, sizeof gGuard.after, at == std::string::npos ? std::string() : text.substr(at + 2));
  gGuard.fallbackSeconds = fallbackSeconds;
  gGuard.startNs = NowNs();
  gGuard.minimum = gGuard.maximum = gGuard.position = 0;
  gGuard.first = 0;
  for (int i = 0; i < 3; ++i) {
    struct sigaction now {};
    // A signal the caller set to be ignored stays ignored.
    if (::sigaction(kHeld[i], nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
    struct sigaction ours {};
    ours.sa_handler = OnSignal;
    sigemptyset(&ours.sa_mask);
    for (int s : kHeld) sigaddset(&ours.sa_mask, s);
    ours.sa_flags = SA_RESTART;
    gGuard.installed[i] = ::sigaction(kHeld[i], &ours, &gGuard.previous[i]) == 0;
  }
}

WriteGuard::~WriteGuard() {
  // The signals are blocked while the handlers are put back, so that none falls in between.
  sigset_t all, before;
  sigemptyset(&all);
  for (int s : kHeld) sigaddset(&all, s);
  sigprocmask(SIG_BLOCK, &all, &before);
  for (int i = 0; i < 3; ++i)
    if (gGuard.installed[i]) ::sigaction(kHeld[i], &gGuard.previous[i], nullptr);
  for (bool& b : gGuard.installed) b = false;
  const int held = gGuard.first.exchange(0);
  std::fflush(stdout);
  std::fflush(stderr);
  if (held != 0) ::raise(held);  // delivered, as it would have been, once unblocked
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

bool WriteGuard::Held() { return gGuard.first.load() != 0; }

void NoteTransferProgress(int minimum, int maximum, int position) {
  gGuard.minimum = minimum;
  gGuard.maximum = maximum;
  gGuard.position = position;
}

}  // namespace vestrel::cli
