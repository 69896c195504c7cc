/*
 * Runs the simulator and the programs under test. SimHarness builds a bus model and runs the
 * simulator in this process on a pseudo-terminal. SimProcess spawns the simulator binary and waits
 * for the link it creates. RawExchange sends one request and collects the reply. RunProgram runs a
 * binary with temporary files as its standard streams, reporting exit status as shells do.
 */
#include "support/sim_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace vestrel::test {

// The simulator takes over the model, and it starts only if its pseudo-terminal opened; the error
// text is dropped.
SimHarness::SimHarness(const std::vector<sim::Device>& devices, const std::vector<sim::Fault>& faults,
                       sim::RunOptions options) {
  sim::BusModel bus;
  for (const auto& d : devices) bus.Add(d);
  for (const auto& f : faults) bus.AddFault(f);
  sim_ = std::make_unique<sim::Simulator>(std::move(bus), std::move(options));
  std::string error;
  if (sim_->OpenPty("", error)) sim_->Start();
}

SimHarness::~SimHarness() { sim_->Stop(); }

// rfind at position 0 is a starts-with test; an empty prefix keeps every line.
std::vector<std::string> SimHarness::TraceLines(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& l : Trace())
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

std::string BinaryPath(const std::string& name) { return std::string(VESTREL_BIN_DIR) + "/" + name; }

namespace {
// In the child, each non-negative descriptor replaces standard input, output or error. Then
// argv[0] runs as a path, with no PATH search, and any failure ends the child with 127 through
// _exit. A failed fork returns -1.
pid_t Spawn(const std::vector<std::string>& argv, int in, int out, int err, const std::string& workDir) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (in >= 0) dup2(in, 0);
    if (out >= 0) dup2(out, 1);
    if (err >= 0) dup2(err, 2);
    if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(127);
    execv(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// Death by a signal gives 128 plus its number, so SIGTERM gives 143.
int ExitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}
}  // namespace

SimProcess::SimProcess(const std::vector<std::string>& args) {
  char tmpl[] = "/tmp/vestrel-sim-XXXXXX";
  if (!mkdtemp(tmpl)) return;
  dir_ = tmpl;
  link_ = dir_ + "/port";
  std::vector<std::string> argv{BinaryPath("vestrel-sim"), "--pty", link_};
  argv.insert(argv.end(), args.begin(), args.end());
  const int devnull = open("/dev/null", O_RDWR);
  pid_ = Spawn(argv, devnull, devnull, devnull, {});
  close(devnull);
  // Polls every 10 ms, about 3 s at most, for the link; a child that exits first leaves pid_ at -1
  // and ready_ false.
  for (int i = 0; i < 300 && pid_ > 0; ++i) {
    struct stat st{};
    if (stat(link_.c_str(), &st) == 0) {
      ready_ = true;
      break;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

SimProcess::~SimProcess() {
  if (pid_ > 0) Terminate(SIGTERM);
  if (!link_.empty()) unlink(link_.c_str());
  if (!dir_.empty()) rmdir(dir_.c_str());
}

int SimProcess::Terminate(int signal) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return ExitStatus(status);
}

int SimProcess::WaitExit(int ms) {
  // A zero ms still checks once; on timeout pid_ is kept, so the destructor still terminates the
  // process.
  if (pid_ <= 0) return -1;
  for (int waited = 0; waited <= ms; waited += 10) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return ExitStatus(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

// Raw mode passes bytes unchanged, and flushing first keeps stale bytes out of the reply. Reading
// stops at `expect` bytes, the deadline or an error, and one read may bring more than `expect`. An
// empty reply means no open, a short write or silence.
std::vector<uint8_t> RawExchange(const std::string& port, const std::vector<uint8_t>& request, std::size_t expect,
                                 int timeoutMs) {
  std::vector<uint8_t> reply;
  const int fd = open(port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return reply;
  termios t{};
  if (tcgetattr(fd, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
  }
  tcflush(fd, TCIOFLUSH);
  if (write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (reply.size() < expect) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      uint8_t buf[512];
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) break;
      reply.insert(reply.end(), buf, buf + n);
    }
  }
  close(fd);
  return reply;
}

namespace {
ProgramResult RunWithSignals(const std::vector<std::string>& argv, const std::string* input,
                             const std::string& workDir, const std::function<void(pid_t)>& meanwhile);
}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string* input, const std::string& workDir) {
  return RunWithSignals(argv, input, workDir, {});
}

ProgramResult RunProgramMeanwhile(const std::vector<std::string>& argv, const std::string& workDir,
                                  const std::function<void(pid_t)>& meanwhile) {
  return RunWithSignals(argv, nullptr, workDir, meanwhile);
}

namespace {
ProgramResult RunWithSignals(const std::vector<std::string>& argv, const std::string* input,
                             const std::string& workDir, const std::function<void(pid_t)>& meanwhile) {
  ProgramResult r;
  char outName[] = "/tmp/vestrel-out-XXXXXX", errName[] = "/tmp/vestrel-err-XXXXXX", inName[] = "/tmp/vestrel-in-XXXXXX";
  const int out = mkstemp(outName), err = mkstemp(errName);
  int in = -1;
  // Rewound before fork because the child shares the file offset; the outputs are rewound before
  // reading back for the same reason.
  if (input) {
    in = mkstemp(inName);
    [[maybe_unused]] ssize_t w = write(in, input->data(), input->size());
    lseek(in, 0, SEEK_SET);
  } else {
    in = open("/dev/null", O_RDONLY);
  }
  const pid_t pid = Spawn(argv, in, out, err, workDir);
  // `meanwhile` runs in the parent while the child runs, for instance to signal it; the wait
  // follows its return.
  if (meanwhile && pid > 0) meanwhile(pid);
  int status = 0;
  waitpid(pid, &status, 0);
  r.exitCode = ExitStatus(status);
  auto slurp = [](int fd) {
    std::string s;
    lseek(fd, 0, SEEK_SET);
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
    return s;
  };
  r.out = slurp(out);
  r.err = slurp(err);
  close(out);
  close(err);
  close(in);
  unlink(outName);
  unlink(errName);
  if (input) unlink(inName);
  return r;
}
}  // namespace

}  // namespace vestrel::test
