#include "app/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

namespace vestrel {

int32_t ReadDecimal(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i]))) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  uint32_t value = 0;  // wraps like a 32-bit register on absurdly long digit runs
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
    value = value * 10u + static_cast<uint32_t>(field[i] - '0');
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

SystemSettings ParseSettings(std::string_view text) {
  SystemSettings s;
  // The bytes read are C text: a zero byte ends it early.
  text = text.substr(0, text.find('\0'));
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos >= text.size()) break;
    std::size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    fields.push_back(text.substr(pos, end - pos));
    pos = end;
  }
  auto number = [&](std::size_t i, auto& target) {
    if (i < fields.size()) target = static_cast<std::remove_reference_t<decltype(target)>>(ReadDecimal(fields[i]));
  };
  if (!fields.empty()) s.PortName = std::string(fields[0]);
  number(1, s.BaudRate);
  number(2, s.TimeOutRead);
  number(3, s.TimeOutWrite);
  number(4, s.RepetSearch);
  number(5, s.RepetRead);
  number(6, s.RepetReserve);
  number(7, s.LanguageIndex);
  if (s.LanguageIndex > 3) s.LanguageIndex = 0;
  return s;
}

std::string FormatSettings(const SystemSettings& s) {
  return fmt::format("{} {} {} {} {} {} {} {}|", s.PortName, s.BaudRate, s.TimeOutRead, s.TimeOutWrite,
                     s.RepetSearch, s.RepetRead, s.RepetReserve, s.LanguageIndex);
}

std::string SettingsPathFromCurrentDirectory() {
  std::vector<char> buf(4096);
  if (!getcwd(buf.data(), buf.size())) return kSettingsFileName;
  std::string dir(buf.data());
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir + kSettingsFileName;
}

namespace {

// Opens a settings file without waiting on a FIFO; -1 (and the file left alone) when it cannot
// be opened or is not a regular file.
int OpenRegular(const std::string& path, int flags, bool* notRegular) {
  if (notRegular) *notRegular = false;
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) {
    // A FIFO without a reader refuses a writer that will not wait.
    if (notRegular && errno == ENXIO) *notRegular = true;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (notRegular) *notRegular = true;
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

SystemSettings LoadSettingsFile(const std::string& path, bool* notRegular) {
  const int fd = OpenRegular(path, O_RDONLY, notRegular);
  if (fd < 0) return SystemSettings{};
  std::string text(kSettingsReadLimit, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(got);
  return ParseSettings(text);
}

bool SaveSettingsFile(const std::string& path, const SystemSettings& s) {
  // Checked before the file is cut short: a name that is not a regular file keeps its content.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  const int fd = OpenRegular(path, O_WRONLY | O_CREAT | O_TRUNC, nullptr);
  if (fd < 0) return false;
  const std::string line = FormatSettings(s);
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0 && ok;
}

}  // namespace vestrel
