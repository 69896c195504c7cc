#include "compare/compare.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "app/cp1251.h"
#include "app/edition.h"
#include "app/i18n.h"
#include "app/text_format.h"
#include "central/image.h"
#include "central/image100.h"
#include "central/zone_editor.h"
#include "devices/family.h"
#include "devices/fields.h"
#include "files/json.h"
#include "lists/lists.h"

namespace vestrel::compare {
namespace {

// The groups of the field tables as the tree and the lists name them.
struct GroupName {
  const char* key;
  const char* caption;
};
constexpr GroupName kGroupNames[] = {
    {"device_types", "Типы приборов"}, {"devices", "Приборы"},   {"loops", "Шлейфы"},
    {"zones", "Зоны"},                 {"groups", "Группы зон"}, {"relays", "Реле"},
    {"passwords", "Пароли"},           {"settings", "Прибор"},   {"module", "Прибор"},
    {"indicators", "Индикаторы"},      {"inputs", "Входы"},      {"states", "Состояния"},
    {"timers", "Таймера"},
};

using text::Fmt;

// A caption as a label before a value: without the colon some captions end with.
std::string Label(const char* caption);

// The caption of value `e` of field `f`: an array's value names which one it is, as the lists
// name it ("Задержки управления по шлейфам (сек), Шлейф №02").
std::string FieldCaption(const Field& f, int e) {
  std::string caption = Label(f.caption);
  if (f.count == 0) return caption;
  if (f.each) return caption + ", " + Fmt(_(f.each), e + 1);
  return caption + " [" + std::to_string(e + 1) + "]";
}

std::string Label(const char* caption) {
  std::string text;
  // A caption laid out over two lines in a window reads as one line here.
  for (const char ch : std::string(_(caption))) {
    if (ch == '\n' || ch == '\r' || ch == '\t') {
      if (!text.empty() && text.back() != ' ') text += ' ';
    } else if (ch != ' ' || text.empty() || text.back() != ' ') {
      text += ch;
    }
  }
  while (!text.empty() && (text.back() == ':' || text.back() == ' ')) text.pop_back();
  return text;
}

bool Stored(const Field& f) {
  return f.encoding != Encoding::Number && f.encoding != Encoding::Name && f.encoding != Encoding::Derived;
}

// A value in the words the lists and property windows use.
std::string ValueText(const uint8_t* area, const Field& f, int record, int element) {
  switch (f.encoding) {
    case Encoding::Text:
      return "\"" + FieldText(area, f, record) + "\"";
    case Encoding::Bitmap: {
      const std::vector<int> set = FieldSetBits(area, f, record, element);
      return set.empty() ? "-" : lists::NumberRuns(set, false);
    }
    default:
      break;
  }
  const int value = FieldValue(area, f, record, element);
  switch (f.shape) {
    case Shape::Flag:
      return _(value ? "Да" : "Нет");
    case Shape::BitList: {
      std::string out;
      for (int i : FieldSetBits(area, f, record, element)) {
        if (!out.empty()) out += ", ";
        if (f.names.empty())
          out += std::to_string(f.first + i);
        else if (static_cast<std::size_t>(i) < f.names.size())
          out += _(f.names[static_cast<std::size_t>(i)]);
      }
      return out.empty() ? "-" : out;
    }
    case Shape::BitArray: {
      std::string out;
      for (int i = 0; i < std::popcount(f.mask); ++i) out += (value >> i) & 1 ? '1' : '0';
      return out;
    }
    default:
      break;
  }
  if (!f.values.empty()) {
    const int row = RowOfCode(f.values, static_cast<unsigned>(value));
    if (row >= 0) return _(f.values[static_cast<std::size_t>(row)].text);
    return std::to_string(value);
  }
  return std::to_string(value * f.scale);
}

// Two values that read alike although their bits differ (a text differing after its end): both
// get their stored bytes in hexadecimal beside them.
void TellApart(const uint8_t* a, int ra, const uint8_t* b, int rb, const Field& f, int e, std::string& left,
               std::string& right) {
  if (left != right) return;
  auto hex = [&](const uint8_t* image, int r) {
    std::string out;
    for (const FieldBits& bits : BitsOf(f, r, e)) out += Fmt(out.empty() ? "%02X" : " %02X", image[bits.byte] & bits.mask);
    return " [" + out + "]";
  };
  left += hex(a, ra);
  right += hex(b, rb);
}

// "Реле №03", "Шлейф №05": a record as the lists name it, else the group's caption and the
// record's number ("Входы 3"), with its name where it has one.
std::string ElementText(const FieldGroup& g, const uint8_t* left, const uint8_t* right, int record) {
  std::string out = GroupCaption(g.key);
  if (g.single) return out;
  if (g.caption) return g.caption(record);
  // A zone or group is known by its number, other records by their place in the list.
  const Field* counter = nullptr;
  const Field* name = nullptr;
  for (const Field& f : g.fields) {
    if (std::strcmp(f.key, "number") == 0) counter = &f;
    if (f.encoding == Encoding::Number && !counter) counter = &f;
    if ((f.encoding == Encoding::Name || (f.encoding == Encoding::Text && std::strcmp(f.key, "name") == 0)) && !name)
      name = &f;
  }
  // An indicator is known as its list names it: its panel and its number on that panel.
  for (const Field& f : g.fields)
    if (f.encoding == Encoding::Number && f.rule && std::strcmp(f.key, "panel") == 0) {
      const int panel = f.rule(left, record);
      int first = record;
      while (first > 0 && f.rule(left, first - 1) == panel) --first;
      return Fmt("%s%i, %s%03d", _("Панель №"), EarlyEdition() ? panel + 1 : panel, _("Индикатор №"),
                 record - first + 1);
    }
  int number = counter ? FieldValue(left, *counter, record) : record + 1;
  // A zone that only one side numbers (added or deleted) is known by that side's number.
  if (number == 0 && counter && counter->encoding != Encoding::Number) number = FieldValue(right, *counter, record);
  out = g.each ? Fmt(_(g.each), number) : out + ' ' + std::to_string(number);
  if (name) {
    std::string text = name->encoding == Encoding::Name ? _(FieldText(left, *name, record)) : FieldText(left, *name, record);
    if (text.empty() && name->encoding == Encoding::Text) text = FieldText(right, *name, record);
    if (!text.empty()) out += " «" + text + "»";
  }
  return out;
}

// The bits of field f (record, element) that differ.
bool Differs(const Field& f, const uint8_t* left, const uint8_t* right, std::size_t size, int record, int element,
             std::vector<uint8_t>& covered) {
  bool differs = false;
  for (const FieldBits& b : BitsOf(f, record, element)) {
    if (b.byte >= size) continue;
    covered[b.byte] |= b.mask;
    if ((left[b.byte] ^ right[b.byte]) & b.mask) differs = true;
  }
  return differs;
}

// A field that shows a whole byte beside the fields of its bits: its difference is reported by
// those fields when they cover every bit that differs.
bool ShownByNarrowerFields(const FieldGroup& g, const Field& f, const uint8_t* left, const uint8_t* right,
                           int record) {
  if (!f.sharesByte) return false;
  for (const FieldBits& b : BitsOf(f, record)) {
    uint8_t narrower = 0;
    for (const Field& o : g.fields) {
      if (&o == &f || !Stored(o) || o.count > 0) continue;
      for (const FieldBits& ob : BitsOf(o, record))
        if (ob.byte == b.byte && (ob.mask & b.mask) == ob.mask && ob.mask != b.mask) narrower |= ob.mask;
    }
    const uint8_t changed = static_cast<uint8_t>((left[b.byte] ^ right[b.byte]) & b.mask);
    if (changed & ~narrower) return false;
  }
  return true;
}

const Layout* LayoutOf(const Snapshot& s) { return DeviceLayout(s.type, s.version); }

std::string DeviceText(const Snapshot& s) {
  return s.caption.empty() ? std::string(TypeDescription(s.type) ? TypeDescription(s.type)->name : "") : s.caption;
}

// ---- The central unit: records paired by identity --------------------------------------------

using central::ConstImageView;

// A record's identity within its group; records without one are paired by place.
long CentralKey(const std::string& group, const uint8_t* image, int r) {
  const ConstImageView v(image);
  if (group == "zones") return v.ZoneNumber(r);
  if (group == "groups") return v.GroupNumber(r);
  if (group == "loops") return v.LoopAddress(r) * 256L + v.LoopNumber(r);
  if (group == "relays") return v.Relay(r)[central::kRelayAddress] * 256L + v.Relay(r)[central::kRelayNumber];
  return r;
}

// Fields that make a record's identity or name a storage place: compared through what they
// point to (a loop's zone by number) or not at all (a zone's number is its identity).
bool CentralKeyField(const std::string& group, const char* key) {
  const std::string k = key;
  if (group == "zones" || group == "groups") return k == "number";
  if (group == "loops") return k == "address" || k == "loop" || k == "zone_position";
  if (group == "relays") return k == "address" || k == "relay";
  return false;
}

// The zone numbers of a bitmap over zone positions, ascending; a bit of a position that holds no
// zone is left out (the compaction drops it).
std::vector<int> ZoneNumbersOf(const uint8_t* image, const uint8_t* bitmap) {
  const ConstImageView v(image);
  std::vector<int> numbers;
  for (int z = 0; z < central::kZones; ++z)
    if (central::TestBit(bitmap, z) && (z == 0 || v.ZoneNumber(z) != 0)) numbers.push_back(v.ZoneNumber(z));
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// The bits of a stored field of one record, lowest first, whatever bytes they lie in.
std::vector<bool> FieldBitValues(const uint8_t* image, const Field& f, int record, int element) {
  std::vector<bool> out;
  for (const FieldBits& b : BitsOf(f, record, element))
    for (int bit = 0; bit < 8; ++bit)
      if (b.mask & (1 << bit)) out.push_back((image[b.byte] >> bit) & 1);
  return out;
}

std::string CentralElementText(const std::string& group, const uint8_t* image, int r) {
  const ConstImageView v(image);
  const std::string caption = GroupCaption(group);
  auto named = [&](const uint8_t* name) {
    const std::string text = Cp1251ToUtf8(reinterpret_cast<const char*>(name), central::kNameSize);
    return text.empty() ? std::string() : " «" + text + "»";
  };
  if (group == "zones") return _("Зона: ") + Fmt("%.3i", v.ZoneNumber(r)) + named(v.ZoneName(r));
  if (group == "groups") return _("Группа: ") + Fmt("%.3i", v.GroupNumber(r)) + named(v.GroupName(r));
  if (group == "loops") return central::LoopCaption(v.LoopAddress(r), v.LoopNumber(r)) + named(v.LoopName(r));
  if (group == "relays")
    return central::RelayCaption(v.Relay(r)[central::kRelayAddress], v.Relay(r)[central::kRelayNumber]);
  if (group == "devices") return caption + Fmt(" %.3i", r);
  if (group == "device_types") return caption + Fmt(" %.2i", r);
  if (group == "settings") return caption;
  return caption + " " + std::to_string(r + 1);
}

// Eighths of a second in seconds, as the relay list shows them.
std::string Seconds(int eighths) {
  if (eighths % 8 == 0) return std::to_string(eighths / 8);
  return Fmt("%d.%03d", eighths / 8, eighths % 8 * 125);
}

// One field of a pair of records: whether it differs, and both values in the lists' words.
bool CentralFieldDiffers(const FieldGroup& g, const Field& f, const uint8_t* a, int ra, const uint8_t* b, int rb,
                         int e, std::string& left, std::string& right) {
  const std::string key = f.key;
  if (f.encoding == Encoding::Bitmap && key == "zone_positions") {
    const auto za = ZoneNumbersOf(a, a + BitsOf(f, ra).front().byte);
    const auto zb = ZoneNumbersOf(b, b + BitsOf(f, rb).front().byte);
    if (za == zb) return false;
    left = za.empty() ? "-" : lists::NumberRuns(za, true);
    right = zb.empty() ? "-" : lists::NumberRuns(zb, true);
    return true;
  }
  if (f.encoding == Encoding::Derived) {
    if (std::string(g.key) != "loops" || key != "zone") return false;
    const int va = FieldValue(a, f, ra), vb = FieldValue(b, f, rb);
    if (va == vb) return false;
    left = Fmt("%.3i", va), right = Fmt("%.3i", vb);
    return true;
  }
  if (!Stored(f)) return false;
  if (FieldBitValues(a, f, ra, e) == FieldBitValues(b, f, rb, e)) return false;
  if (key == "control_time_eighths") {
    left = Seconds(FieldValue(a, f, ra)), right = Seconds(FieldValue(b, f, rb));
  } else {
    left = ValueText(a, f, ra, e), right = ValueText(b, f, rb, e);
  }
  TellApart(a, ra, b, rb, f, e, left, right);
  return true;
}

// Compares two 2.00 images of the central unit record by record, pairing records by identity.
// `covered` gets every bit of the records in use on either side.
void CompareCentralImages(const FieldTable& table, const uint8_t* a, const uint8_t* b, DeviceComparison& c,
                          std::vector<uint8_t>& covered) {
  for (const FieldGroup& g : table.groups) {
    const std::string group = g.key;
    const int records = g.single ? 1 : g.count;
    auto inUse = [&](const uint8_t* image, int r) { return !g.present || g.present(image, r); };
    auto cover = [&](int r) {
      for (const Field& f : g.fields)
        for (int e = 0; e < std::max(f.count, 1); ++e)
          for (const FieldBits& bits : BitsOf(f, r, e)) covered[bits.byte] |= bits.mask;
    };
    // Records in use by identity; the n-th of one identity on one side pairs with the n-th on the other.
    std::vector<std::pair<long, int>> left, right;
    for (int r = g.single ? 0 : g.first; r < records; ++r) {
      if (inUse(a, r)) left.push_back({CentralKey(group, a, r), r}), cover(r);
      if (inUse(b, r)) right.push_back({CentralKey(group, b, r), r}), cover(r);
    }
    std::stable_sort(left.begin(), left.end(), [](auto x, auto y) { return x.first < y.first; });
    std::stable_sort(right.begin(), right.end(), [](auto x, auto y) { return x.first < y.first; });
    auto alone = [&](const uint8_t* image, int r, Change change) {
      FieldDifference d;
      d.group = group;
      d.record = r;
      d.element = CentralElementText(group, image, r);
      d.offset = g.fields.empty() ? 0 : [&] {
        for (const Field& f : g.fields)
          if (Stored(f)) return BitsOf(f, r).front().byte;
        return std::size_t{0};
      }();
      d.change = change;
      c.fields.push_back(std::move(d));
    };
    std::size_t i = 0, j = 0;
    while (i < left.size() || j < right.size()) {
      if (j == right.size() || (i < left.size() && left[i].first < right[j].first)) {
        alone(a, left[i++].second, Change::Removed);
        continue;
      }
      if (i == left.size() || right[j].first < left[i].first) {
        alone(b, right[j++].second, Change::Added);
        continue;
      }
      const int ra = left[i++].second, rb = right[j++].second;
      std::string element;
      for (const Field& f : g.fields) {
        if (CentralKeyField(group, f.key)) continue;
        if (f.count == 0 && f.sharesByte) {
          // A byte shown whole beside its bits: reported by its bits when they tell the change.
          if (ra == rb && ShownByNarrowerFields(g, f, a, b, ra)) continue;
        }
        for (int e = 0; e < std::max(f.count, 1); ++e) {
          std::string lv, rv;
          if (!CentralFieldDiffers(g, f, a, ra, b, rb, e, lv, rv)) continue;
          if (element.empty()) element = CentralElementText(group, a, ra);
          FieldDifference d;
          d.group = group;
          d.record = ra;
          d.field = f.count > 0 ? std::string(f.key) + "[" + std::to_string(e) + "]" : f.key;
          d.element = element;
          d.caption = FieldCaption(f, e);
          d.left = std::move(lv);
          d.right = std::move(rv);
          const std::vector<FieldBits> bits = BitsOf(f, ra, e);
          d.offset = bits.empty() ? 0 : bits.front().byte;
          c.fields.push_back(std::move(d));
        }
      }
    }
  }
}

// The central unit: both sides as 2.00 images (a 1.00 memory converted as reading or opening it
// converts it), records paired by identity; what no record in use covers, byte by byte. Two 1.00
// memories are also compared where the 2.00 image has no place for their bytes, and every offset
// is told in the snapshots' own memory.
void CompareCentral(const Snapshot& left, const Snapshot& right, bool everyByte, DeviceComparison& c) {
  const Layout* layout = FileLayout(kTypeCentral, 200);
  auto image = [](const Snapshot& s) {
    return s.memory.size() == central::kImage100Size ? central::Image200From100(s.memory.data()) : s.memory;
  };
  const std::vector<uint8_t> a = image(left), b = image(right);
  if (!layout || !layout->fields || a.size() != central::kImageSize || b.size() != central::kImageSize) {
    c.error = _("Конфигурация прибора не прочитана; сравнение невозможно.");
    return;
  }
  std::vector<uint8_t> covered(central::kImageSize, 0);
  if (!everyByte) covered[central::kChecksum] = covered[central::kChecksum + 1] = 0xFF;
  CompareCentralImages(*layout->fields, a.data(), b.data(), c, covered);
  const bool old = left.memory.size() == central::kImage100Size && right.memory.size() == central::kImage100Size;
  for (std::size_t i = 0; i < central::kImageSize; ++i)
    if ((a[i] ^ b[i]) & ~covered[i]) c.bytes.push_back({i, a[i], b[i]});
  if (old) {
    // Offsets of the 1.00 memory; its bytes the 2.00 image cannot tell apart are listed too.
    for (FieldDifference& d : c.fields) d.offset = static_cast<std::size_t>(std::max(0L, central::Offset100Of(d.offset)));
    std::vector<ByteDifference> bytes;
    const std::vector<uint8_t>& m = left.memory;
    const std::vector<uint8_t>& n = right.memory;
    for (std::size_t i = 0; i < m.size() && i < n.size(); ++i) {
      if (m[i] == n[i]) continue;
      bool told = false;
      for (const central::Image100Move& mv : central::Image100Moves())
        if (i >= mv.from && i < std::size_t{mv.from} + mv.size) {
          const std::size_t j = mv.to + (i - mv.from);
          told = a[j] != b[j] && (covered[j] & (a[j] ^ b[j])) == (a[j] ^ b[j]);
        }
      if (!told) bytes.push_back({i, m[i], n[i]});
    }
    c.bytes = std::move(bytes);
  }
  if (!old)
    for (ByteDifference& d : c.bytes)
      if (d.offset == central::kChecksum || d.offset == central::kChecksum + 1u) d.role = ByteRole::CheckValue;
  // Checking what a device holds: bytes that differ are never passed over, even where the same
  // records merely stand elsewhere.
  if (everyByte && c.fields.empty() && c.bytes.empty())
    for (std::size_t i = 0; i < left.memory.size() && i < right.memory.size(); ++i)
      if (left.memory[i] != right.memory[i]) c.bytes.push_back({i, left.memory[i], right.memory[i]});
}

}  // namespace

std::string ByteRoleText(ByteRole role) {
  switch (role) {
    case ByteRole::CheckValue: return _("контрольная сумма");
    case ByteRole::OwnAddress: return _("собственный адрес");
    case ByteRole::Plain: break;
  }
  return {};
}

std::string GroupCaption(const std::string& key) {
  for (const GroupName& n : kGroupNames)
    if (key == n.key) return _(n.caption);
  return key;
}

bool GroupCaptionKnown(const std::string& key) {
  return std::any_of(std::begin(kGroupNames), std::end(kGroupNames), [&](const GroupName& n) { return key == n.key; });
}

DeviceComparison CompareSnapshots(const Snapshot& left, const Snapshot& right, bool everyByte) {
  DeviceComparison c;
  c.address = left.address ? left.address : right.address;
  c.device = DeviceText(left);
  if (left.type != right.type) {
    c.error = Fmt(_("Разные типы приборов: %d и %d; сравнение невозможно."), left.type, right.type);
    return c;
  }
  if (left.version != right.version) {
    c.error = Fmt(_("Разные версии конфигурации: %u.%02u и %u.%02u; без преобразования сравнение невозможно."),
                  left.version / 100, left.version % 100, right.version / 100, right.version % 100);
    return c;
  }
  if (left.panelCount != right.panelCount)
    c.fields.push_back({"", 0, "panel_count", _("Прибор"), Label("Панелей:"), std::to_string(left.panelCount),
                        std::to_string(right.panelCount), 0});
  if (left.type == kTypeCentral) {
    if (left.memory != right.memory) CompareCentral(left, right, everyByte, c);
    return c;
  }
  const Layout* layout = LayoutOf(left);
  const std::size_t size = std::min(left.memory.size(), right.memory.size());
  if (!layout || !layout->fields || left.memory.size() != right.memory.size()) {
    c.error = _("Конфигурация прибора не прочитана; сравнение невозможно.");
    c.fields.clear();
    return c;
  }
  if (left.memory == right.memory) return c;

  const uint8_t* a = left.memory.data();
  const uint8_t* b = right.memory.data();
  const TypeDescriptor* type = TypeDescription(left.type);
  const unsigned panels = type && type->maxPanels > 0 ? static_cast<unsigned>(type->maxPanels) : 0;
  std::vector<uint8_t> covered(size, 0);
  if (!everyByte) {
    if (layout->block && size >= 5)
      for (std::size_t i : {std::size_t{2}, size - 2, size - 1}) covered[i] = 0xFF;
  }
  for (const FieldGroup& g : layout->fields->groups) {
    const int records = g.single ? 1 : GroupRecords(g, panels);
    for (int r = g.single ? 0 : g.first; r < records; ++r) {
      std::string element;
      for (const Field& f : g.fields) {
        if (!Stored(f)) continue;
        const int values = f.count > 0 ? f.count : 1;
        for (int e = 0; e < values; ++e) {
          if (!Differs(f, a, b, size, r, e, covered)) continue;
          if (f.count == 0 && ShownByNarrowerFields(g, f, a, b, r)) continue;
          if (element.empty()) element = ElementText(g, a, b, r);
          FieldDifference d;
          d.group = g.key;
          d.record = r;
          d.field = f.count > 0 ? std::string(f.key) + "[" + std::to_string(e) + "]" : f.key;
          d.element = element;
          d.caption = FieldCaption(f, e);
          d.left = ValueText(a, f, r, e);
          d.right = ValueText(b, f, r, e);
          TellApart(a, r, b, r, f, e, d.left, d.right);
          d.offset = BitsOf(f, r, e).front().byte;
          c.fields.push_back(std::move(d));
        }
      }
    }
  }
  for (std::size_t i = 0; i < size; ++i) {
    if (!((a[i] ^ b[i]) & ~covered[i])) continue;
    ByteRole role = ByteRole::Plain;
    if (layout->block && size >= 5) role = i == 2 ? ByteRole::OwnAddress : i >= size - 2 ? ByteRole::CheckValue : role;
    c.bytes.push_back({i, a[i], b[i], role});
  }
  return c;
}

std::vector<DeviceComparison> CompareSystems(const std::vector<Snapshot>& left, const std::vector<Snapshot>& right) {
  std::vector<DeviceComparison> out;
  std::size_t i = 0, j = 0;
  auto alone = [&](const Snapshot& s, const char* text) {
    DeviceComparison c;
    c.address = s.address;
    c.device = DeviceText(s);
    c.error = _(text);
    out.push_back(std::move(c));
  };
  while (i < left.size() || j < right.size()) {
    if (j == right.size() || (i < left.size() && left[i].address < right[j].address)) {
      alone(left[i++], "Прибор есть только в первой конфигурации.");
    } else if (i == left.size() || right[j].address < left[i].address) {
      alone(right[j++], "Прибор есть только во второй конфигурации.");
    } else {
      DeviceComparison c = CompareSnapshots(left[i++], right[j++]);
      if (!c.Equal()) out.push_back(std::move(c));
    }
  }
  return out;
}

std::vector<std::string> DifferenceLines(const DeviceComparison& c, bool withAddress) {
  const std::string prefix = withAddress ? Fmt("%03d ", c.address) : std::string();
  std::vector<std::string> lines;
  if (!c.error.empty()) {
    lines.push_back(prefix + c.device + ": " + c.error);
    return lines;
  }
  for (const FieldDifference& d : c.fields) {
    if (d.change == Change::Field)
      lines.push_back(prefix + d.element + ", " + d.caption + ": " + d.left + " -> " + d.right);
    else
      lines.push_back(prefix + d.element + ": " + _(d.change == Change::Added ? "добавлено" : "удалено"));
  }
  for (const ByteDifference& d : c.bytes) {
    const std::string role = ByteRoleText(d.role);
    lines.push_back(prefix + (role.empty() ? std::string() : role + ", ") +
                    Fmt(_("байт 0x%04zX: 0x%02X -> 0x%02X"), d.offset, d.left, d.right));
  }
  return lines;
}

std::string DifferencesJson(const std::vector<DeviceComparison>& devices) {
  using files::Json;
  Json list = Json::Array();
  bool equal = true;
  for (const DeviceComparison& c : devices) {
    equal = equal && c.Equal();
    Json d = Json::Object().Set("address", c.address).Set("device", c.device);
    if (!c.error.empty()) d.Set("error", c.error);
    Json fields = Json::Array();
    for (const FieldDifference& f : c.fields)
      fields.Push(Json::Object()
                      .Set("change", f.change == Change::Field   ? "field"
                                     : f.change == Change::Added ? "added"
                                                                 : "removed")
                      .Set("group", f.group)
                      .Set("record", f.record)
                      .Set("field", f.field)
                      .Set("element", f.element)
                      .Set("caption", f.caption)
                      .Set("left", f.left)
                      .Set("right", f.right)
                      .Set("offset", f.offset));
    Json bytes = Json::Array();
    for (const ByteDifference& b : c.bytes)
      bytes.Push(Json::Object()
                     .Set("offset", b.offset)
                     .Set("left", b.left)
                     .Set("right", b.right)
                     .Set("role", b.role == ByteRole::CheckValue   ? "check value"
                                  : b.role == ByteRole::OwnAddress ? "own address"
                                                                   : "data"));
    d.Set("fields", std::move(fields)).Set("bytes", std::move(bytes));
    list.Push(std::move(d));
  }
  return Json::Object().Set("equal", equal).Set("devices", std::move(list)).Dump();
}

}  // namespace vestrel::compare
