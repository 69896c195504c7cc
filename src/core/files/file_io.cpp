#include "files/file_io.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/i18n.h"

namespace vestrel::files {

bool ReadFileBytes(const std::string& path, std::size_t limit, std::vector<uint8_t>& out,
                   bool* notRegular) {
  out.clear();
  if (notRegular) *notRegular = false;
  // Without O_NONBLOCK opening a FIFO waits for a writer; a regular file ignores the flag.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  const bool statted = ::fstat(fd, &st) == 0;
  if (!statted || !S_ISREG(st.st_mode)) {
    if (notRegular) *notRegular = statted;
    ::close(fd);
    return false;
  }
  bool ok = true;
  uint8_t buffer[65536];
  while (out.size() < limit) {
    const std::size_t want = std::min(sizeof buffer, limit - out.size());
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    out.insert(out.end(), buffer, buffer + n);
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

const char* FileReadFailureKey(bool notRegular) {
  return notRegular ? N_("Файл конфигурации не является обычным файлом!")
                    : N_("Файл конфигурации занят или отсутствует!");
}

const char* FileReadFailureText(bool notRegular) { return _(FileReadFailureKey(notRegular)); }

std::size_t ByteReader::Read(uint8_t* out, std::size_t count) {
  const std::size_t n = std::min(count, Remaining());
  if (n) std::memcpy(out, data_ + pos_, n);
  pos_ += n;
  return n;
}

std::size_t ByteReader::Skip(std::size_t count) {
  const std::size_t n = std::min(count, Remaining());
  pos_ += n;
  return n;
}

namespace {

std::string Directory(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a name stands for: a symbolic link is followed to the file it names (which may not
// exist yet), so that the save replaces that file and the link stays. False after too many links.
bool FollowLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) return true;
    link.resize(static_cast<std::size_t>(n));
    target = !link.empty() && link[0] == '/' ? link : Directory(target) + "/" + link;
  }
  errno = ELOOP;
  return false;
}

// A temporary name beside the target whose last part stays within the folder's name limit,
// however long the target's name is: "." + the name (cut short) + ".XXXXXX", with room for one
// more character (the backup's mark).
std::string TemporaryName(const std::string& target) {
  const std::string dir = Directory(target);
  long limit = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = NAME_MAX;
  std::string base = BaseName(target);
  const std::size_t room = limit > 10 ? static_cast<std::size_t>(limit) - 10 : 0;
  if (base.size() > room) {
    base.resize(room);
    // Not in the middle of a UTF-8 character.
    while (!base.empty() && (static_cast<unsigned char>(base.back()) & 0xC0) == 0x80) base.pop_back();
    if (!base.empty() && static_cast<unsigned char>(base.back()) >= 0xC0) base.pop_back();
  }
  return dir + "/." + base + ".XXXXXX";
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The names a save has made so far, for the signal handler: Ctrl+C or a SIGTERM in the middle
// of a save removes its temporary files and puts back the files it already replaced, then
// ends the program as the signal would have. Plain arrays, since a handler may only touch
// those.
constexpr int kMaxSaved = 4;
constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct SaveInProgress {
  char temp[kMaxSaved][PATH_MAX + 16];
  char backup[kMaxSaved][PATH_MAX + 16];
  char target[kMaxSaved][PATH_MAX + 16];
  volatile sig_atomic_t count;    // files with a temporary name
  volatile sig_atomic_t renamed;  // of those, how many are in place already
  volatile sig_atomic_t done;     // all are in place: only the second names are left to go
  struct sigaction previous[NSIG];
  bool caught[NSIG];
};
SaveInProgress gSave;
std::atomic<bool> gSaveBusy{false};

void UndoSave() {
  for (int i = 0; i < gSave.count && gSave.done; ++i)
    if (gSave.backup[i][0]) ::unlink(gSave.backup[i]);
  for (int i = 0; i < gSave.count && !gSave.done; ++i) {
    const bool inPlace = i < gSave.renamed;
    if (inPlace && gSave.backup[i][0]) ::rename(gSave.backup[i], gSave.target[i]);
    else if (inPlace) ::unlink(gSave.target[i]);
    if (!inPlace) ::unlink(gSave.temp[i]);
    if (!inPlace && gSave.backup[i][0]) ::unlink(gSave.backup[i]);
  }
  gSave.count = 0;
}

void OnSignalDuringSave(int signal) {
  const int saved = errno;
  UndoSave();
  ::sigaction(signal, &gSave.previous[signal], nullptr);
  ::raise(signal);  // delivered once this handler returns, as if it had never been here
  errno = saved;
}

bool CopyName(char* to, const std::string& from) {
  if (from.size() >= PATH_MAX + 16) return false;
  std::memcpy(to, from.c_str(), from.size() + 1);
  return true;
}

// One save at a time registers its names and catches the signals that end a program, unless the
// program ignores them.
class SaveGuard {
 public:
  SaveGuard() : active_(!gSaveBusy.exchange(true)) {
    if (!active_) return;
    gSave.count = 0;
    gSave.renamed = 0;
    gSave.done = 0;
    for (int s : kCaughtSignals) {
      struct sigaction now {};
      gSave.caught[s] = false;
      if (::sigaction(s, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
      struct sigaction ours {};
      ours.sa_handler = OnSignalDuringSave;
      sigfillset(&ours.sa_mask);
      gSave.caught[s] = ::sigaction(s, &ours, &gSave.previous[s]) == 0;
    }
  }
  ~SaveGuard() {
    if (!active_) return;
    BlockSignals block;
    for (int s : kCaughtSignals)
      if (gSave.caught[s]) ::sigaction(s, &gSave.previous[s], nullptr);
    gSave.count = 0;
    gSaveBusy = false;
  }
  // Registers a file (one whose names are too long to keep, or a fifth one, is saved without the
  // cleanup on a signal).
  void Add(const std::string& temp, const std::string& target) {
    if (!active_ || gSave.count >= kMaxSaved) return;
    BlockSignals block;
    const int i = gSave.count;
    gSave.backup[i][0] = '\0';
    if (CopyName(gSave.temp[i], temp) && CopyName(gSave.target[i], target)) gSave.count = i + 1;
  }
  void SetBackup(std::size_t i, const std::string& backup) {
    if (!active_ || static_cast<int>(i) >= gSave.count) return;
    BlockSignals block;
    if (!CopyName(gSave.backup[i], backup)) gSave.backup[i][0] = '\0';
  }
  void Renamed(std::size_t count) {
    if (!active_) return;
    gSave.renamed = static_cast<sig_atomic_t>(count);
    gSave.done = count >= static_cast<std::size_t>(gSave.count);
  }
  // Runs a step and its registration with the signals held back, so that a signal never comes
  // between a name made on disk and the handler knowing it.
  template <class Step>
  auto Unbroken(Step&& step) {
    BlockSignals block;
    return step();
  }

 private:
  // The handler never sees a half-written name.
  struct BlockSignals {
    BlockSignals() {
      sigset_t all;
      sigfillset(&all);
      pthread_sigmask(SIG_BLOCK, &all, &old);
    }
    ~BlockSignals() { pthread_sigmask(SIG_SETMASK, &old, nullptr); }
    sigset_t old;
  };
  bool active_;
};

// One file of a save, from its target to its temporary and backup names.
struct Staged {
  std::string target, temp, backup;
  bool existed = false;
};

std::string Reason(const std::string& path, int error) { return path + ": " + std::strerror(error); }

// Checks a target before anything is written: a folder or another non-regular file is never
// replaced, and a read-only file only when the owner of its folder agrees.
bool CheckTarget(Staged& s, const struct stat& st, const ReplaceReadOnly& replaceReadOnly,
                 std::string& error) {
  if (S_ISDIR(st.st_mode)) {
    error = Reason(s.target, EISDIR);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = s.target + ": " + FileReadFailureText(true);
    return false;
  }
  if (!ReadOnlyFile(s.target, st.st_mode)) return true;
  struct stat folder {};
  const bool ownsFolder =
      ::stat(Directory(s.target).c_str(), &folder) == 0 && folder.st_uid == ::geteuid();
  if (ownsFolder && replaceReadOnly && replaceReadOnly(s.target)) return true;
  error = Reason(s.target, EACCES);
  return false;
}

// Writes the content under a temporary name beside the target, with the owner, group and mode
// of the file it replaces where the system allows, and flushes it to disk.
bool WriteTemporary(Staged& s, const struct stat* old, const std::vector<uint8_t>& bytes,
                    SaveGuard& guard, std::string& error) {
  std::string temp = TemporaryName(s.target);
  const int fd = guard.Unbroken([&] {
    const int made = ::mkstemp(temp.data());
    if (made >= 0) guard.Add(temp, s.target);
    return made;
  });
  if (fd < 0) {
    error = Reason(s.target, errno);
    return false;
  }
  s.temp = temp;
  mode_t mode = 0;
  if (old) {
    // Only the superuser may give the file another owner; the group is kept where the person
    // belongs to it. A refusal leaves the defaults.
    if (::fchown(fd, old->st_uid, old->st_gid) != 0) (void)!::fchown(fd, static_cast<uid_t>(-1), old->st_gid);
    mode = old->st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const int saved = errno;
  if (::close(fd) != 0 || !written) {
    error = Reason(s.target, written ? errno : saved);
    return false;
  }
  return true;
}

// A copy of a file under a new name, which must not exist yet.
bool CopyFile(const std::string& from, const std::string& to) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(from, static_cast<std::size_t>(-1), bytes)) return false;
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes);
  const int saved = errno;
  if (::close(fd) != 0 || !written) {
    if (!written) errno = saved;
    return false;
  }
  return true;
}

void SyncFolder(const std::string& path) {
  const int fd = ::open(Directory(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

bool SaveFilesAtomically(const std::vector<FileContent>& files, std::string& error,
                         const ReplaceReadOnly& replaceReadOnly) {
  SaveGuard guard;
  std::vector<Staged> staged(files.size());
  auto fail = [&](std::size_t renamed) {
    // Back to the state before the save: the files already in place get their old content back
    // (or go, when there was none), every temporary and backup name goes.
    for (std::size_t i = 0; i < staged.size(); ++i) {
      const Staged& s = staged[i];
      if (i < renamed) {
        if (!s.backup.empty()) ::rename(s.backup.c_str(), s.target.c_str());
        else ::unlink(s.target.c_str());
        continue;
      }
      if (!s.temp.empty()) ::unlink(s.temp.c_str());
      if (!s.backup.empty()) ::unlink(s.backup.c_str());
    }
    return false;
  };

  for (std::size_t i = 0; i < files.size(); ++i) {
    Staged& s = staged[i];
    if (files[i].path.empty() || files[i].path.back() == '/') {
      error = Reason(files[i].path, EISDIR);
      return fail(0);
    }
    if (!FollowLinks(files[i].path, s.target)) {
      error = Reason(files[i].path, errno);
      return fail(0);
    }
    struct stat st {};
    s.existed = ::stat(s.target.c_str(), &st) == 0;
    if (s.existed && !CheckTarget(s, st, replaceReadOnly, error)) return fail(0);
    if (!WriteTemporary(s, s.existed ? &st : nullptr, files[i].bytes, guard, error)) return fail(0);
  }
  // Files saved together (the two tables) are replaced together: each old file keeps a second
  // name until all are in place, so that a failed rename can put every one back.
  if (staged.size() > 1) {
    for (std::size_t i = 0; i < staged.size(); ++i) {
      Staged& s = staged[i];
      if (!s.existed) continue;
      const std::string backup = s.temp + "~";
      const bool linked = guard.Unbroken([&] {
        if (::link(s.target.c_str(), backup.c_str()) != 0) return false;
        guard.SetBackup(i, backup);
        return true;
      });
      s.backup = backup;
      if (linked) continue;
      // A file system without hard links (a FAT memory stick): a copy serves as well. Whatever
      // part of it was made goes again on failure.
      guard.SetBackup(i, backup);
      if (!CopyFile(s.target, backup)) {
        error = Reason(s.target, errno);
        return fail(0);
      }
    }
  }
  for (std::size_t i = 0; i < staged.size(); ++i) {
    const bool renamed = guard.Unbroken([&] {
      if (::rename(staged[i].temp.c_str(), staged[i].target.c_str()) != 0) return false;
      guard.Renamed(i + 1);
      return true;
    });
    if (!renamed) {
      error = Reason(staged[i].target, errno);
      return fail(i);
    }
  }
  for (const Staged& s : staged) {
    if (!s.backup.empty()) ::unlink(s.backup.c_str());
    SyncFolder(s.target);
  }
  return true;
}

bool ReadOnlyFile(const std::string& path, unsigned mode) {
  return ::access(path.c_str(), W_OK) != 0 || (mode & 0222) == 0;
}

ReplaceReadOnly AskToReplaceReadOnly(Prompt& prompt) {
  return [&prompt](const std::string& path) {
    return prompt.Question(_("Внимание"), std::string(_(kReplaceReadOnlyText)) + "\n" + path,
                           PromptIcon::Question);
  };
}

Result SaveFailure(const std::string& path, const std::string& error) {
  return Result(OutcomeCode::FileError, Notice{"Внимание", N_("Не удалось сохранить файл конфигурации!"),
                                               {"\n" + (error.empty() ? path : error)}, PromptIcon::Error});
}

}  // namespace vestrel::files
