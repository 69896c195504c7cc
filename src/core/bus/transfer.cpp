/*
 * Runs the steps shared by every device read and write. A read goes IdentifyForTransfer,
 * BeginDeviceRead, ReadBytesByCommand, an optional checksum test, then FinishDeviceRead. A write
 * goes LoadedImages, BeginDeviceWrite, the caller's `prepare`, WriteBytesByCommand, then
 * FinishDeviceWrite. State shared through `bus` ties the two together: `readOnly` marks a
 * verification's read, `lastWrite` records what a write sent so that read asks only for those
 * bytes, and `fullWrite` forces every byte out. Every failing step ends in FailTransfer, which
 * puts the progress bar back to 0 and returns false.
 */
#include "bus/transfer.h"

#include "app/i18n.h"

namespace vestrel {

bool SameTypeAndVersion(const ModuleEntry& entry, const uint8_t* reply) {
  // Bytes 3 and 4 of the identify reply carry the type and version compared with the record.
  return reply[3] == entry.Type && reply[4] == entry.Version;
}

bool IdentifyForTransfer(Bus& bus, const ModuleEntry& entry, const IdentityMatch& match) {
  uint8_t reply[256] = {};
  // A failed exchange and a reply whose first byte is zero are both treated as no answer from the
  // device.
  if (!bus.link.in_out_paket(entry.Address, kCmdIdentify, 255, 255, reply) || reply[0] == 0) {
    // A read the person stopped says nothing more.
    if (bus.link.Cancelled()) return false;
    bus.prompt.Message(_("Ошибка связи"),
                       _("Не возможно выполнить операцию.\nНет связи с указанным прибором!"),
                       PromptIcon::Error);
    return false;
  }
  // `match` defaults to SameTypeAndVersion; a caller can pass its own test to accept other
  // replies.
  if (!match(entry, reply)) {
    bus.prompt.Message(
        _("Ошибка идентификации прибора"),
        _("Не возможно выполнить операцию!\nПрибор с указанным адресом имеет другой тип или "
          "версию."),
        PromptIcon::Error);
    return false;
  }
  return true;
}

ImagePair& BeginDeviceRead(Bus& bus, ModuleEntry& entry, int progressMin, int progressMax,
                           int progressStart) {
  // The device node's children are cleared before the buffers are touched, so nothing still shown
  // refers to the image being replaced.
  bus.events.ClearDeviceChildren(entry.Address);
  // A verification's read starts from what was written; another read from nothing.
  ImagePair* kept = bus.readOnly ? bus.DeviceImages(entry.Address) : nullptr;
  // The kept pair is reused only when its size equals the family's slot size; otherwise Prepare
  // supplies the pair. Reusing it means bytes the verification's read skips keep the values that
  // were written.
  ImagePair& images = kept && kept->current.size() == ImageSlotOf(entry.Type).size
                          ? *kept
                          : bus.images.Prepare(ImageSlotOf(entry.Type), entry.Address);
  ProgressReading(bus.progress);
  bus.progress.SetRange(progressMin, progressMax);
  bus.progress.SetPosition(progressStart);
  // The flag stays 0 on every failure path after this, because FailTransfer does not restore it;
  // only FinishDeviceRead sets it again.
  entry.ConfigLoaded = 0;
  return images;
}

bool FinishDeviceRead(Bus& bus, ModuleEntry& entry, ImagePair& images) {
  // Copying current to reference makes the freshly read image the baseline that MustSend compares
  // against in the next write.
  images.reference = images.current;
  bus.progress.SetPosition(0);
  bus.events.EnableWrite();
  // The loaded flag is set first so that whatever the new group nodes redraw sees it.
  entry.ConfigLoaded = 1;
  bus.events.AddGroupNodes(entry);
  return true;
}

bool FailTransfer(Bus& bus) {
  bus.progress.SetPosition(0);
  return false;
}

void ReportReadChecksumError(Bus& bus) {
  bus.prompt.Message(_("Ошибка"), _("Ошибка контрольной суммы прочитанной конфигурации!"),
                     PromptIcon::Error);
}

ImagePair* LoadedImages(Bus& bus, const ModuleEntry& entry) {
  if (!entry.ConfigLoaded) return nullptr;
  const ImageSlot slot = ImageSlotOf(entry.Type);
  if (!slot.Used()) return nullptr;
  ImagePair& p = bus.images.Pair(slot, entry.Address);
  const std::size_t size = slot.size;
  // Both buffers must reach the slot size, because the write loops index `current` and `reference`
  // at the same offsets.
  if (p.current.size() < size || p.reference.size() < size) return nullptr;
  return &p;
}

bool BeginDeviceWrite(Bus& bus, ModuleEntry& entry, int progressMin, int progressMax,
                      int progressStart, const IdentityMatch& match) {
  // Returns false without a message, unlike the identification failures that follow.
  if (!entry.ConfigLoaded) return false;
  if (!IdentifyForTransfer(bus, entry, match)) return false;
  // Resets the record of sent bytes, so a following verification reads only what this write sends.
  BeginNotingSent(bus, entry.Address);
  ProgressWriting(bus.progress);
  bus.progress.SetRange(progressMin, progressMax);
  bus.progress.SetPosition(progressStart);
  return true;
}

bool MustSend(const Bus& bus, unsigned address, bool differs) {
  // Flags are indexed by the low seven bits of the address. With a full-write flag set or
  // only-changes off, an unchanged byte is still sent.
  return bus.fullWrite[address & 0x7F] || !bus.settings.WriteChangesOnly || differs;
}

bool FinishDeviceWrite(Bus& bus, ModuleEntry& entry, ImagePair& images, bool endOfWrite) {
  if (endOfWrite) {
    // What the device answers is not examined; but an exchange the person gave up (or a port
    // that went away) means the device never heard that the write is complete, and the write
    // has failed: the reference and the full-write flag stay as they were.
    uint8_t reply[256] = {};
    if (!bus.link.in_out_paket(entry.Address, kCmdEndOfWrite, 0, 0, reply)) return FailTransfer(bus);
  }
  // The reference takes the written image only after the end-of-write exchange succeeded, so a
  // failed write leaves every byte still marked as differing.
  images.reference = images.current;
  bus.progress.SetPosition(0);
  // The forced full write is done, so later writes follow the only-changes setting again.
  bus.fullWrite[entry.Address & 0x7F] = false;
  return true;
}

bool ReadBytesByCommand(Bus& bus, uint8_t address, uint8_t* image, int count, int firstIndex) {
  uint8_t reply[256] = {};
  for (int i = 0; i < count; ++i) {
    // Bytes the verification does not need are skipped but still stepped, so the bar reaches its
    // maximum. With count 10 and 3 bytes noted, there are 3 exchanges and 10 steps.
    if (!MustRead(bus, static_cast<unsigned>(firstIndex + i), 1)) {
      bus.progress.Step();
      continue;
    }
    if (!bus.link.in_out_paket(address, kCmdReadByte, static_cast<uint8_t>(firstIndex + i), 0,
                               reply))
      return FailTransfer(bus);
    // The byte's value is taken from reply byte 4.
    image[i] = reply[4];
    bus.progress.Step();
  }
  return true;
}

bool WriteBytesByCommand(Bus& bus, uint8_t address, const uint8_t* current,
                         const uint8_t* reference, int count, int firstIndex) {
  uint8_t reply[256] = {};
  for (int p = 0; p < count; ++p) {
    // The comparison is per byte: an unchanged byte is skipped unless the device needs a full
    // write or only-changes is off.
    if (MustSend(bus, address, current[p] != reference[p])) {
      if (!bus.link.in_out_paket(address, kCmdWriteByte, static_cast<uint8_t>(firstIndex + p),
                                 current[p], reply))
        return FailTransfer(bus);
      // The byte is noted under its device index `firstIndex + p`, the same index space that
      // MustRead checks during the verification's read.
      NoteSent(bus, static_cast<unsigned>(firstIndex + p), 1);
    }
    bus.progress.Step();
  }
  return true;
}

bool ReadByteArea(Bus& bus, ModuleEntry& entry, const ByteArea& area,
                  bool (*checksumOk)(const uint8_t* image)) {
  if (!IdentifyForTransfer(bus, entry)) return false;
  // The progress bar runs from 1 to the area's size and starts at 1, matching one Step per byte.
  ImagePair& images = BeginDeviceRead(bus, entry, 1, area.size, 1);
  // A buffer too short for the area fails before any byte is requested.
  if (images.current.size() < area.start + static_cast<std::size_t>(area.size))
    return FailTransfer(bus);
  if (!ReadBytesByCommand(bus, entry.Address, images.current.data() + area.start, area.size,
                          area.firstIndex))
    return false;
  // The checksum test receives the whole image, not only the area. On failure ConfigLoaded stays
  // 0, as BeginDeviceRead left it.
  if (checksumOk && !checksumOk(images.current.data())) {
    ReportReadChecksumError(bus);
    return FailTransfer(bus);
  }
  return FinishDeviceRead(bus, entry, images);
}

bool WriteByteArea(Bus& bus, ModuleEntry& entry, const ByteArea& area, int progressMax,
                   void (*prepare)(uint8_t* image, uint8_t address)) {
  ImagePair* images = LoadedImages(bus, entry);
  // The size check comes before BeginDeviceWrite, so a missing or short image fails without
  // identifying the device and without a message.
  if (!images || images->current.size() < area.start + static_cast<std::size_t>(area.size))
    return false;
  if (!BeginDeviceWrite(bus, entry, 1, progressMax, 1)) return false;
  // `prepare` runs after identification and before the comparison, so the bytes it fills in are
  // compared with the reference like any edit.
  if (prepare) prepare(images->current.data(), entry.Address);
  if (!WriteBytesByCommand(bus, entry.Address, images->current.data() + area.start,
                           images->reference.data() + area.start, area.size, area.firstIndex))
    return false;
  // Uses the default `endOfWrite`, so the end-of-write command is sent before the reference is
  // updated.
  return FinishDeviceWrite(bus, entry, *images);
}

}  // namespace vestrel
