#include "files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/i18n.h"

namespace vestrel::files {

bool ReadFileBytes(const std::string& path, std::size_t limit, std::vector<uint8_t>& out) {
  out.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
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

// Mode of a new file: the one of the file it replaces, else what the umask allows.
mode_t TargetMode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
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

}  // namespace

bool SaveFilesAtomically(const std::vector<FileContent>& files, std::string& error) {
  std::vector<std::string> temps;
  auto fail = [&](const std::string& path) {
    error = path + ": " + std::strerror(errno);
    for (const std::string& t : temps) ::unlink(t.c_str());
    return false;
  };
  for (const FileContent& f : files) {
    // A folder in the way would only be found by the rename, after other files of the same
    // save were already replaced.
    struct stat st {};
    if (f.path.empty() || f.path.back() == '/' ||
        (::stat(f.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))) {
      errno = EISDIR;
      return fail(f.path);
    }
    std::string temp = Directory(f.path) + "/." + BaseName(f.path) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail(f.path);
    temps.push_back(temp);
    const bool written = ::fchmod(fd, TargetMode(f.path)) == 0 && WriteAll(fd, f.bytes) &&
                         ::fsync(fd) == 0;
    const int saved = errno;
    if (::close(fd) != 0 || !written) {
      if (!written) errno = saved;
      return fail(f.path);
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (::rename(temps[i].c_str(), files[i].path.c_str()) != 0) {
      // The files renamed before this one already hold their new content.
      temps.erase(temps.begin(), temps.begin() + static_cast<long>(i));
      return fail(files[i].path);
    }
  }
  return true;
}

void ReportSaveFailure(Prompt& prompt, const std::string& path, const std::string& error) {
  std::string text = _("Не удалось сохранить файл конфигурации!");
  text += "\n" + (error.empty() ? path : error);
  prompt.Message(_("Внимание"), text, PromptIcon::Error);
}

}  // namespace vestrel::files
