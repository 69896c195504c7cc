/*
 * Reads a device back after a write and compares it with what the write left. KeepWritten copies
 * the device's record, snapshot, images and the spans of the bus's last write into a
 * WrittenDevice, so later edits do not touch it. VerifyWrite seeds a scratch read with those
 * images, asks only for the sent spans when there are any, and compares every byte, the
 * own-address and check-value bytes included. VerifyingPrompt holds back the read's check-value
 * message and records it; the same flag tells ScratchRead to keep the bytes of such a read.
 * VerificationLines turns the result into text.
 */
#include "compare/verify.h"

#include <cstring>
#include <utility>

#include "app/i18n.h"
#include "bus/device_types.h"
#include "compare/sources.h"

namespace vestrel::compare {
namespace {

// The read's own messages go on, but for the failed check value: the verification names what
// differs and says so itself.
class VerifyingPrompt : public Prompt {
 public:
  explicit VerifyingPrompt(Prompt& inner) : inner_(inner) {}
  void Message(const std::string& c, const std::string& t, PromptIcon i) override {
    static const char* const kChecksum = "Ошибка контрольной суммы прочитанной конфигурации!";
    // Either the untranslated text or its translation is matched, so the message is caught in
    // whichever form the read passes it.
    if (t == kChecksum || t == _(kChecksum)) {
      // ScratchRead reads this flag through keepFailed once the read ends, so a read that fails
      // only its check value still gives its bytes.
      checkFailed = true;
      return;
    }
    inner_.Message(c, t, i);
  }
  bool Question(const std::string& c, const std::string& t, PromptIcon i) override { return inner_.Question(c, t, i); }
  bool checkFailed = false;

 private:
  Prompt& inner_;
};

}  // namespace

std::optional<WrittenDevice> KeepWritten(Bus& bus, uint8_t address, bool onlySent) {
  std::optional<Snapshot> snapshot = SnapshotOf(bus, address);
  if (!snapshot) return std::nullopt;
  WrittenDevice w;
  w.entry = bus.Module(address);
  w.snapshot = std::move(*snapshot);
  if (w.entry.Type == kTypeCentral)
    w.central = bus.central;
  else if (const ImagePair* p = bus.DeviceImages(address))
    w.images = *p;
  // The spans are kept only when the bus's last write was to this device; otherwise sent stays
  // empty and the whole memory is read back.
  if (onlySent && bus.lastWriteAddress == address) w.sent = bus.lastWrite;
  return w;
}

Verification VerifyWrite(Bus& bus, const WrittenDevice& written) {
  Verification v;
  VerifyingPrompt prompt(bus.prompt);
  const MemorySpans* only = written.sent ? &*written.sent : nullptr;
  DeviceSeed seed{written.snapshot.address, written.entry, written.central ? &*written.central : nullptr,
                   written.images ? &*written.images : nullptr};
  const std::optional<Snapshot> read = ScratchRead(bus, seed, prompt, only, &prompt.checkFailed);
  if (!read) return v;
  v.read = true;
  v.checkFailed = prompt.checkFailed;
  if (only) {
    // Counts only the bytes asked for: spans of 4 and 2 bytes give 6, whatever the memory size.
    for (const auto& [first, count] : only->spans) v.bytesRead += count;
  } else {
    v.bytesRead = read->memory.size();
  }
  // everyByte is true, so a differing own address or check value also counts.
  v.comparison = CompareSnapshots(written.snapshot, *read, true);
  return v;
}

Verification VerifyWrite(Bus& bus, uint8_t address, bool onlySent) {
  const std::optional<WrittenDevice> written = KeepWritten(bus, address, onlySent);
  // A device with no configuration gives a default Verification with read false, which
  // VerificationLines reports as not read.
  return written ? VerifyWrite(bus, *written) : Verification{};
}

std::vector<std::string> VerificationLines(const Verification& v) {
  if (!v.read) return {_("Проверка записи не выполнена: прибор не прочитан.")};
  if (v.Holds()) return {_("Проверка записи: прибор хранит записанное.")};
  std::vector<std::string> lines = {_("Проверка записи: прибор хранит не то, что записано:")};
  for (std::string& line : DifferenceLines(v.comparison, true)) lines.push_back(std::move(line));
  if (v.checkFailed) lines.push_back(_("Контрольная сумма прочитанной конфигурации не сходится."));
  return lines;
}

}  // namespace vestrel::compare
