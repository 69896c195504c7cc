// Byte-level file handling of the configuration files: reading a whole file with a size bound
// into memory, a cursor over those bytes that never reads past them, and saving that replaces
// an existing file only once the new content is completely on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/outcome.h"
#include "app/prompt.h"

namespace vestrel::files {

// Reads at most `limit` bytes of a file (a longer file is read up to the limit; its tail is
// never needed). False when the file cannot be opened or read, or is not a regular file (a
// FIFO, a device, a folder: reading one could wait for ever), which `notRegular` tells.
bool ReadFileBytes(const std::string& path, std::size_t limit, std::vector<uint8_t>& out,
                   bool* notRegular = nullptr);
// The message of a configuration file that could not be read ("Файл конфигурации занят или
// отсутствует!", or the one for a file that is not a regular file), translated.
const char* FileReadFailureText(bool notRegular);
// Its catalogue text, untranslated.
const char* FileReadFailureKey(bool notRegular);
// A file that is refused: the file error with its notice.
inline Result Refused(Notice notice) { return Result(OutcomeCode::FileError, std::move(notice)); }

// A read position over bytes in memory: the file handle of the file routines.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  explicit ByteReader(const std::vector<uint8_t>& bytes) : ByteReader(bytes.data(), bytes.size()) {}

  // Copies up to `count` bytes to `out` and advances; returns how many there were.
  std::size_t Read(uint8_t* out, std::size_t count);
  // Advances by up to `count` bytes; returns how many were skipped.
  std::size_t Skip(std::size_t count);
  void Seek(std::size_t position) { pos_ = position < size_ ? position : size_; }
  // Steps back by up to `count` bytes.
  void Back(std::size_t count) { pos_ = count < pos_ ? pos_ - count : 0; }
  std::size_t Position() const { return pos_; }
  std::size_t Size() const { return size_; }
  std::size_t Remaining() const { return size_ - pos_; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// One file to be written: its name and complete content.
struct FileContent {
  std::string path;
  std::vector<uint8_t> bytes;
};

// Asked whether a read-only file may be replaced (its path given); true: replace it.
using ReplaceReadOnly = std::function<bool(const std::string& path)>;

// Writes every file beside its target under a temporary name (short enough for the folder's
// name limit), with the owner, group and mode of the file it replaces where the system allows,
// flushes it to disk, and only when all of them are complete renames them over their targets;
// a failed rename puts back the targets already replaced. A symbolic link is followed and the
// file it names is replaced. A folder or another file that is not a regular file is never
// replaced, nor a read-only file unless the person owns its folder and `replaceReadOnly` says
// yes. On any failure the temporary files are removed, the targets stay as they were, and
// `error` names the file that failed and why. Ctrl+C, SIGTERM, SIGHUP or SIGQUIT in the middle
// of a save (unless ignored) remove its temporary files and put back what it replaced before
// the signal ends the program.
bool SaveFilesAtomically(const std::vector<FileContent>& files, std::string& error,
                         const ReplaceReadOnly& replaceReadOnly = {});

// The question before replacing a read-only file, "Файл только для чтения. Заменить его?"
// followed by the path; asked through the person seam, Yes replaces.
inline constexpr const char* kReplaceReadOnlyText = "Файл только для чтения. Заменить его?";
ReplaceReadOnly AskToReplaceReadOnly(Prompt& prompt);
// Whether an existing file of that path and mode counts as read-only. Write permission is
// judged by the mode bits too: the superuser may write anything.
bool ReadOnlyFile(const std::string& path, unsigned mode);

// A configuration that could not be saved: the file error, "Не удалось сохранить файл
// конфигурации!" and the reason (or the path), caption "Внимание".
Result SaveFailure(const std::string& path, const std::string& error);

// Little helpers for building file content.
inline void Append(std::vector<uint8_t>& out, const uint8_t* bytes, std::size_t count) {
  out.insert(out.end(), bytes, bytes + count);
}

}  // namespace vestrel::files
