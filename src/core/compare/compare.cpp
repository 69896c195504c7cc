#include "compare/compare.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "app/i18n.h"
#include "central/image.h"
#include "devices/family.h"
#include "devices/fields.h"
#include "files/json.h"
#include "lists/format.h"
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

using lists::detail::Fmt;

// A caption as a label before a value: without the colon some captions end with.
std::string Label(const char* caption) {
  std::string text = _(caption);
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

// "Реле 3", "Зоны 5 «Склад»": the group's caption, the record's number and its name.
std::string ElementText(const FieldGroup& g, const uint8_t* left, const uint8_t* right, int record) {
  std::string out = GroupCaption(g.key);
  if (g.single) return out;
  // A zone or group is known by its number, other records by their place in the list.
  const Field* counter = nullptr;
  const Field* name = nullptr;
  for (const Field& f : g.fields) {
    if (std::strcmp(f.key, "number") == 0) counter = &f;
    if (f.encoding == Encoding::Number && !counter) counter = &f;
    if ((f.encoding == Encoding::Name || (f.encoding == Encoding::Text && std::strcmp(f.key, "name") == 0)) && !name)
      name = &f;
  }
  out += ' ';
  int number = counter ? FieldValue(left, *counter, record) : record + 1;
  // A zone that only one side numbers (added or deleted) is known by that side's number.
  if (number == 0 && counter && counter->encoding != Encoding::Number) number = FieldValue(right, *counter, record);
  out += std::to_string(number);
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
        if (ob.byte == b.byte && ob.mask != b.mask) narrower |= ob.mask;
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

}  // namespace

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
  const Layout* layout = LayoutOf(left);
  const std::size_t size = std::min(left.memory.size(), right.memory.size());
  if (!layout || !layout->fields || left.memory.size() != right.memory.size()) {
    c.error = _("Конфигурация прибора не прочитана; сравнение невозможно.");
    return c;
  }
  if (left.panelCount != right.panelCount)
    c.fields.push_back({"", 0, "panel_count", _("Прибор"), Label("Панелей:"), std::to_string(left.panelCount),
                        std::to_string(right.panelCount), 0});
  if (left.memory == right.memory) return c;

  const uint8_t* a = left.memory.data();
  const uint8_t* b = right.memory.data();
  const TypeDescriptor* type = TypeDescription(left.type);
  const unsigned panels = type && type->maxPanels > 0 ? static_cast<unsigned>(type->maxPanels) : 0;
  std::vector<uint8_t> covered(size, 0);
  if (!everyByte) {
    if (layout->block && size >= 5)
      for (std::size_t i : {std::size_t{2}, size - 2, size - 1}) covered[i] = 0xFF;
    // The central unit's check value follows from the rest of its image.
    if (left.type == kTypeCentral && size == central::kImageSize)
      covered[central::kChecksum] = covered[central::kChecksum + 1] = 0xFF;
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
          d.caption = Label(f.caption);
          d.left = ValueText(a, f, r, e);
          d.right = ValueText(b, f, r, e);
          d.offset = BitsOf(f, r, e).front().byte;
          c.fields.push_back(std::move(d));
        }
      }
    }
  }
  for (std::size_t i = 0; i < size; ++i)
    if ((a[i] ^ b[i]) & ~covered[i]) c.bytes.push_back({i, a[i], b[i]});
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
  for (const FieldDifference& d : c.fields) lines.push_back(prefix + d.element + ", " + d.caption + ": " + d.left + " -> " + d.right);
  for (const ByteDifference& d : c.bytes)
    lines.push_back(prefix + Fmt(_("байт 0x%04zX: 0x%02X -> 0x%02X"), d.offset, d.left, d.right));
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
      bytes.Push(Json::Object().Set("offset", b.offset).Set("left", b.left).Set("right", b.right));
    d.Set("fields", std::move(fields)).Set("bytes", std::move(bytes));
    list.Push(std::move(d));
  }
  return Json::Object().Set("equal", equal).Set("devices", std::move(list)).Dump();
}

}  // namespace vestrel::compare
