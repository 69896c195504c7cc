#include "files/system_file.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>
#include <utility>
#include <cstdio>
#include <cstring>

#include "app/i18n.h"
#include "bus/device_types.h"
#include "bus/nodes.h"
#include "central/image.h"
#include "central/image100.h"
#include "central/transfer.h"
#include "devices/family.h"
#include "files/device_file.h"
#include "files/file_io.h"
#include "files/file_routines.h"

namespace vestrel::files {

namespace {

// The layout of a record's entry: the one of its type and version; a family whose one plain
// layout is its whole image (a cabinet) has that entry whatever version the record names.
const Layout* EntryLayout(const ModuleEntry& e) {
  if (const Layout* layout = FileLayout(e.Type, e.Version)) return layout;
  const FamilyDescriptor* f = FamilyOfTypeCode(e.Type);
  if (!f || f->layouts.size() != 1) return nullptr;
  const Layout& only = f->layouts.front();
  return !only.block && only.offset == 0 && only.size == f->imageSize ? &only : nullptr;
}

// The version byte a record's entry begins with.
uint8_t EntryVersionByte(const ModuleEntry& e) {
  const Layout* layout = FileLayout(e.Type, e.Version);
  if (layout && layout->panelsInVersion) return static_cast<uint8_t>(100 + e.PanelCount);
  return e.Version;
}

void AppendEntry(Bus& bus, unsigned a, std::vector<uint8_t>& out) {
  ModuleEntry& e = bus.Module(a);
  const std::size_t start = out.size();
  const std::size_t size = EntrySize(e);
  if (size == 0) return;
  if (e.Type == kTypeCentral && e.Version == 100) {
    const std::vector<uint8_t> memory = central::StoredImage100(bus);
    out.push_back(0);
    out.push_back(e.Version);
    Append(out, memory.data(), memory.size());
  } else if (e.Type == kTypeCentral) {
    uint8_t* image = bus.central.current.data();
    central::CompactBeforeStoring(bus);
    out.push_back(0);
    out.push_back(e.Version);
    Append(out, image, central::kImageSize);
  } else if (const Layout* layout = EntryLayout(e)) {
    if (!layout->block) {
      out.push_back(e.Type);
      out.push_back(EntryVersionByte(e));
    }
    WriteBlock(bus, *layout, out, static_cast<uint8_t>(a));
  }
  // Buffers that were missing still take their room, so that the entries after them stay in
  // their places; a block of zeros fails its check when it is read.
  out.resize(start + size, 0);
}

// Whether a record's panel count is one its type can have.
bool PanelCountPossible(const ModuleEntry& e) {
  const TypeDescriptor* t = TypeDescription(e.Type);
  return !t || t->maxPanels < 0 || e.PanelCount <= t->maxPanels;
}

// Where the entry of each address lies in the file; size 0: the file holds none for it.
struct EntrySpan {
  std::size_t offset = 0;
  std::size_t size = 0;
};
using EntryPlan = std::array<EntrySpan, kAddresses>;

// Finds the entries behind the table. A sound record says whether its entry was written and
// how long it is, exactly as the saving side decides. A record that no saving could have
// written as it stands (no device at its address but a configuration, or a type and version
// without an entry form) may or may not have an entry: it was either written like that, and
// then it has none, or spoiled afterwards, and then its entry is there, telling its own size in
// its header. Likewise an entry whose header names another type or version than its record
// may be as long as its record says or as long as its own header says. Of the choices, those
// that make the entries fill the file exactly are weighed by how well each entry matches its
// record (type and version bytes, a block's check value and own address), and the best is
// taken, so that the entries after a spoiled record or entry are still found where they are.
// When no choice fits (a truncated file), an entry is taken to be as long as its header says
// wherever the header disagrees with the record, and a doubtful record is given an entry where
// the header names its type.
class EntryPlanner {
 public:
  EntryPlanner(const std::vector<uint8_t>& bytes, const std::array<ModuleEntry, kAddresses>& table)
      : bytes_(bytes), table_(table) {}

  EntryPlan Plan() {
    std::size_t doubtful = 0;
    for (unsigned a = 1; a < kAddresses; ++a) doubtful += IsDoubtful(a);
    if (doubtful <= kMaxDoubtful) {
      EntryPlan plan{};
      Search(1, kModuleTableSize, 0, plan);
      if (found_) return best_;
    }
    EntryPlan plan{};
    std::size_t pos = kModuleTableSize;
    for (unsigned a = 1; a < kAddresses; ++a) {
      std::size_t size = SoundSize(a);
      if (IsDoubtful(a)) {
        const std::size_t h = HeaderSize(pos);
        size = h > 0 && bytes_[pos] == table_[a].Type ? h : 0;
      } else if (const std::size_t own = OwnSizeIfDisagreeing(a, pos); own > 0) {
        size = own;
      }
      plan[a] = {pos, size};
      pos += size;
    }
    return plan;
  }

 private:
  // Beyond this many doubtful records, or this many steps, the file is not worth a search.
  static constexpr std::size_t kMaxDoubtful = 12;
  static constexpr long kMaxSteps = 1L << 16;

  bool IsDoubtful(unsigned a) const {
    const ModuleEntry& e = table_[a];
    return e.ConfigLoaded && (e.Address == 0 || EntrySize(e) == 0);
  }

  // Size of the entry whose header is at `pos`, 0 when there is no whole header there.
  std::size_t HeaderSize(std::size_t pos) const {
    if (pos + 2 > bytes_.size()) return 0;
    ModuleEntry h{};
    h.Type = bytes_[pos];
    h.Version = bytes_[pos + 1];
    return EntrySize(h);
  }

  std::size_t SoundSize(unsigned a) const {
    const ModuleEntry& e = table_[a];
    return e.ConfigLoaded && e.Address != 0 ? EntrySize(e) : 0;
  }

  // The size the header at `pos` gives when it names another type or version than sound
  // record `a` and another size than the record's; 0 otherwise.
  std::size_t OwnSizeIfDisagreeing(unsigned a, std::size_t pos) const {
    const std::size_t sound = SoundSize(a);
    if (sound == 0 || pos + 2 > bytes_.size()) return 0;
    const ModuleEntry& e = table_[a];
    if (bytes_[pos] == e.Type && bytes_[pos + 1] == EntryVersionByte(e)) return 0;
    const std::size_t own = HeaderSize(pos);
    return own != sound ? own : 0;
  }

  // How well the bytes at `pos` look like the entry of record `a`.
  int Likeness(unsigned a, std::size_t pos, std::size_t size) {
    if (size == 0 || pos + size > bytes_.size()) return 0;
    const auto key = std::make_tuple(a, pos, size);
    if (const auto it = likeness_.find(key); it != likeness_.end()) return it->second;
    const ModuleEntry& e = table_[a];
    const uint8_t* p = bytes_.data() + pos;
    int score = (p[0] == e.Type) + (p[1] == EntryVersionByte(e));
    const Layout* layout = FileLayout(p[0], p[1]);
    if (layout && layout->block && layout->size == size) {
      score += BlockChecksumOk(p, size);
      if (!layout->panelByte) score += p[2] == a;
    }
    likeness_[key] = score;
    return score;
  }

  // Lays the entry of record `a` at `pos` in each of its possible sizes and goes on with the
  // next record; a plan that ends exactly at the end of the file is a candidate.
  void Search(unsigned a, std::size_t pos, int score, EntryPlan& plan) {
    if (pos > bytes_.size() || ++steps_ > kMaxSteps) return;
    if (a == kAddresses) {
      if (pos == bytes_.size() && (!found_ || score > bestScore_)) {
        found_ = true;
        bestScore_ = score;
        best_ = plan;
      }
      return;
    }
    std::size_t sizes[2] = {SoundSize(a), 0};
    if (IsDoubtful(a)) {
      sizes[0] = 0;
      sizes[1] = HeaderSize(pos);
    } else {
      sizes[1] = OwnSizeIfDisagreeing(a, pos);
    }
    for (int i = 0; i < 2; ++i) {
      if (i == 1 && sizes[1] == 0) break;
      plan[a] = {pos, sizes[i]};
      Search(a + 1, pos + sizes[i], score + Likeness(a, pos, sizes[i]), plan);
    }
  }

  const std::vector<uint8_t>& bytes_;
  const std::array<ModuleEntry, kAddresses>& table_;
  std::map<std::tuple<unsigned, std::size_t, std::size_t>, int> likeness_;
  long steps_ = 0;
  bool found_ = false;
  int bestScore_ = 0;
  EntryPlan best_{};
};

class SystemLoader {
 public:
  SystemLoader(OpenTarget into, const std::vector<uint8_t>& bytes)
      : into_(into), file_(bytes), bytes_(bytes) {}

  // What the load had to say: a file error with a notice for each device reported.
  Result Run() {
    std::memcpy(static_cast<void*>(into_.config.modules.data()), bytes_.data(), kModuleTableSize);
    plan_ = EntryPlanner(bytes_, into_.config.modules).Plan();
    // Record 0 is never a device.
    into_.config.modules[0] = ModuleEntry{};
    for (unsigned a = 1; a < kAddresses; ++a) LoadRecord(a);
    return std::move(result_);
  }

 private:
  void Report(unsigned a, const std::string& text) {
    const ModuleEntry& e = into_.config.Module(a);
    const std::string name = EntryName(e);
    // The file is not sound, though the rest of it loads.
    result_.code = OutcomeCode::FileError;
    result_.Add(Attention(N_("Прибор: адрес - "),
                          {static_cast<long long>(a), std::string(_(", тип - ")) + name + "\n" + text}));
  }

  void Drop(unsigned a) { into_.config.Module(a) = ModuleEntry{}; }

  void LoadRecord(unsigned a) {
    ModuleEntry& e = into_.config.Module(a);
    if (e.Address == 0) {
      // No device here. A device removed from a system keeps its other fields in the record
      // (only its address is cleared), and files are saved so: nothing to report.
      Drop(a);
      return;
    }
    if (!CatalogueRowUsed(e.Type)) {
      Report(a, _("Неизвестный тип прибора!"));
      Drop(a);
      return;
    }
    if (e.Address != a || !PanelCountPossible(e)) {
      Report(a, _("Запись прибора в файле конфигурации недопустима!"));
      Drop(a);
      return;
    }
    // One central unit image: a second one would overwrite the first one's.
    if (e.Type == kTypeCentral && centralAt_ != 0) {
      Report(a, _("Второй прибор Ралеф-УЛМА не загружен: конфигурация хранит один центральный прибор."));
      Drop(a);
      return;
    }
    e.Busy = 0;
    e.ConfigLoaded = e.ConfigLoaded ? 1 : 0;
    if (std::find(std::begin(e.Name), std::end(e.Name), '\0') == std::end(e.Name)) {
      CopyCatalogueName(e);
      Report(a, _("Имя прибора в файле конфигурации запорчено!"));
    }

    const int slot = FindVersionSlot(e.Type, e.Version);
    bool haveHeader = false;
    if (e.ConfigLoaded) {
      uint8_t header[2] = {};
      const EntrySpan& span = plan_[a];
      if (span.size >= 2) {
        file_.Seek(span.offset);
        haveHeader = file_.Read(header, 2) == 2;
      }
      if (haveHeader && header[0] != e.Type) {
        Report(a, _("Тип конфигурации не соответствует типу прибора!"));
        Drop(a);
        return;
      }
      if (slot >= 0 && haveHeader && header[1] != EntryVersionByte(e)) {
        Report(a, _("Версия конфигурации не соответствует версии прибора!"));
        e.ConfigLoaded = 0;
      }
    }
    if (slot < 0) {
      Report(a, _("Версия прибора не поддерживается программой!"));
      Drop(a);
      return;
    }
    if (e.ConfigLoaded && !haveHeader) Corrupted(a);
    e.VersionSlot = static_cast<uint8_t>(slot);
    if (e.Type == kTypeCentral) centralAt_ = a;

    if (e.Type == kTypeCentral)
      std::fill(into_.config.central.reference.begin(), into_.config.central.reference.end(), 0);
    else
      into_.config.images.Prepare(ImageSlotOf(e.Type), a);
    if (IsPanelType(e.Type)) CopyCatalogueName(e);
    into_.events.DeviceFound(e);
    if (!e.ConfigLoaded) return;

    into_.config.fullWrite[a] = true;
    if (!ReadImage(a)) {
      Corrupted(a);
      return;
    }
    ++into_.config.deviceCount;
    RebuildGroups(into_, static_cast<uint8_t>(a));
  }

  void Corrupted(unsigned a) {
    Report(a, _("Файл конфигурации запорчен!"));
    into_.config.Module(a).ConfigLoaded = 0;
  }

  // Reads the image behind the entry's header, where the reader stands.
  bool ReadImage(unsigned a) {
    ModuleEntry& e = into_.config.Module(a);
    if (e.Type == kTypeCentral && e.Version == 100) {
      if (file_.Remaining() < central::kImage100Size) return false;
      file_.Read(into_.config.central.load100.data(), central::kImage100Size);
      central::ChangeVer(into_.config.central, 100);
      return true;
    }
    if (e.Type == kTypeCentral) {
      if (file_.Remaining() < central::kImageSize) return false;
      file_.Read(into_.config.central.current.data(), central::kImageSize);
      return true;
    }
    const Layout* layout = EntryLayout(e);
    return layout && ReadBlock(into_.config, *layout, file_, static_cast<uint8_t>(a));
  }

  OpenTarget into_;
  ByteReader file_;
  const std::vector<uint8_t>& bytes_;
  EntryPlan plan_{};
  unsigned centralAt_ = 0;  // the central unit kept, 0 before one is met
  Result result_;
};

}  // namespace

std::size_t EntrySize(const ModuleEntry& e) {
  if (e.Type == kTypeCentral) return 2 + (e.Version == 100 ? central::kImage100Size : central::kImageSize);
  const Layout* layout = EntryLayout(e);
  if (!layout) return 0;
  return layout->block ? layout->size : 2 + layout->size;
}

std::vector<uint8_t> SystemFileContent(Bus& bus) {
  std::vector<uint8_t> out(kModuleTableSize);
  std::memcpy(out.data(), static_cast<const void*>(bus.modules.data()), kModuleTableSize);
  for (unsigned a = 1; a < kAddresses; ++a) {
    const ModuleEntry& e = bus.Module(a);
    if (e.Address != 0 && e.ConfigLoaded) AppendEntry(bus, a, out);
  }
  return out;
}

Result SaveSystemFile(Bus& bus, const std::string& path) {
  std::string error;
  if (!SaveFilesAtomically({{path, SystemFileContent(bus)}}, error, AskToReplaceReadOnly(bus.prompt)))
    return SaveFailure(path, error);
  return {};
}

OpenedSystem OpenSystemFile(OpenTarget into, const std::string& path) {
  std::vector<uint8_t> bytes;
  bool notRegular = false;
  if (!ReadFileBytes(path, kMaxSystemFile, bytes, &notRegular))
    return OpenedSystem(Refused(Attention(FileReadFailureKey(notRegular))));
  return OpenSystemFileBytes(into, bytes);
}

OpenedSystem OpenSystemFileBytes(OpenTarget into, const std::vector<uint8_t>& bytes) {
  if (bytes.size() < kModuleTableSize) return OpenedSystem(Refused(Attention(N_("Файл конфигурации запорчен!"))));
  if (into.config.deviceCount != 0 &&
      !into.prompt.Question(_("Внимание"), _("Заменить текущую конфигурацию системы!"),
                            PromptIcon::Question))
    return OpenedSystem(OutcomeCode::Failed);
  into.config.deviceCount = 0;
  into.events.ClearTree();
  into.events.RedrawList();
  OpenedSystem out(SystemLoader(into, bytes).Run());
  out.loaded = true;
  return out;
}

}  // namespace vestrel::files
