// Element lists of the modules: loops and lines, relay outputs, cabinet inputs, logic states
// and timers, and the indicators of a panel, each read from the module's current image.
#include <algorithm>
#include <bit>
#include <span>

#include "app/i18n.h"
#include "app/text_format.h"
#include "devices/cabinet/cabinet.h"
#include "devices/family.h"
#include "devices/fields.h"
#include "devices/loop/kima.h"
#include "devices/loop/vela.h"
#include "devices/panel/panel_image.h"
#include "devices/relay/dena.h"
#include "lists/lists.h"

namespace vestrel::lists {
namespace {

using text::Fmt;
using text::Num;

// The current image of a family at an address, or null when there is none.
const uint8_t* Image(const Configuration& config, Family f, unsigned address) {
  const ImagePair& p = config.images.Pair(f, address);
  return p.Exists() ? p.current.data() : nullptr;
}

const ModuleEntry& Entry(const Configuration& config, unsigned address) { return config.modules[address & 0x7F]; }

ListContent Content(View view, bool multiSelect) {
  ListContent c;
  c.view = view;
  c.multiSelect = multiSelect;
  return c;
}

// Columns of a list whose columns are built at run time: column 0 " %s " with the translated
// word, columns 1 and up " %.2i ".
std::vector<ListColumn> NumberedColumns(const char* word, int count) {
  std::vector<ListColumn> c;
  c.push_back(ListColumn{Fmt(" %s ", _(word))});
  for (int n = 1; n < count; ++n) c.push_back(ListColumn{Fmt(" %.2i ", n)});
  return c;
}

std::vector<ListColumn> FixedColumns(std::initializer_list<const char*> keys) {
  std::vector<ListColumn> c;
  for (const char* k : keys) c.push_back(ListColumn{_(k)});
  return c;
}

// ---- Values through the field tables ------------------------------------------------------

// The area of the layout that the record's firmware version names in a family, in the current
// image of that family at the address, with its field table (none when the version has no
// layout there: the rows then carry no values).
struct Area {
  const uint8_t* bytes = nullptr;
  const FieldTable* table = nullptr;
};

std::optional<Area> AreaOf(const Configuration& config, Family f, unsigned address) {
  const uint8_t* image = Image(config, f, address);
  const FamilyDescriptor* family = FamilyDescription(f);
  if (!image || !family) return std::nullopt;
  for (const Layout& l : family->layouts)
    if (l.Carries(Entry(config, address).Version)) return Area{image + l.offset, l.fields};
  return Area{};
}

// How a sub-item column shows a field of a row's record.
enum class Show {
  Number,   // the value
  Bit,      // "1" or "0"
  EachBit,  // one "1" or "0" column per bit of the mask
  Across,   // one column per record of the field's group, element `row` of each
  Lights,   // the mask's bits as one text of "1" and "0", then a blank
};

struct Column {
  const char* group;
  const char* key;
  Show show = Show::Number;
};

const Field* FieldOf(const Area& a, const Column& c, const FieldGroup** group = nullptr) {
  const FieldGroup* g = a.table ? FindGroup(*a.table, c.group) : nullptr;
  if (group) *group = g;
  return g ? FindField(*g, c.key) : nullptr;
}

std::string BitsText(const Area& a, const Field& f, int row) {
  const std::vector<int> set = FieldSetBits(a.bytes, f, row);
  std::string text;
  for (int i = 0; i < std::popcount(f.mask); ++i)
    text += std::find(set.begin(), set.end(), i) != set.end() ? "1" : "0";
  return text;
}

// The sub-items of record `row`, column by column; nothing when the area has no table.
std::vector<std::string> SubItems(const Area& a, std::initializer_list<Column> columns, int row) {
  std::vector<std::string> s;
  for (const Column& c : columns) {
    const FieldGroup* g = nullptr;
    const Field* f = FieldOf(a, c, &g);
    if (!f) continue;
    switch (c.show) {
      case Show::Number:
        s.push_back(Num(FieldValue(a.bytes, *f, row) * f->scale));
        break;
      case Show::Bit:
        s.push_back(FieldValue(a.bytes, *f, row) ? "1" : "0");
        break;
      case Show::EachBit:
        for (char bit : BitsText(a, *f, row)) s.push_back(std::string(1, bit));
        break;
      case Show::Across:
        for (int k = 0; k < g->count; ++k) s.push_back(Num(FieldValue(a.bytes, *f, k, row)));
        break;
      case Show::Lights:
        s.push_back(BitsText(a, *f, row) + " ");
        break;
    }
  }
  return s;
}

// The icon of the code a row's field holds, from the field's value table.
int IconOf(const Area& a, const char* group, const char* key, int row) {
  const Field* f = FieldOf(a, Column{group, key});
  return f ? IconOfCode(f->values, static_cast<unsigned>(FieldValue(a.bytes, *f, row))) : kNoIcon;
}

// ---- Loops --------------------------------------------------------------------------------

ListContent VelaLoops(const Area& a, unsigned version) {
  ListContent c = Content(View::ShsVELA, true);
  c.columns = NumberedColumns("Шлейф", version == 100 ? 14 : version == 101 ? 17 : 1);
  const int loops = std::min<int>(CatalogueRow(kTypeVela).LoopCount, vela::kLoops);
  for (int i = 0; i < loops; ++i) {
    ListRow row;
    row.caption = Fmt(_("Шлейф №%.2i"), i + 1);
    row.data = kRowLoop;
    row.icon = IconOf(a, "loops", "type", i);
    if (version == 100)
      row.subItems = SubItems(a,
                              {{"loops", "type"},
                               {"loops", "relays", Show::EachBit},
                               {"relays", "delays_by_loop", Show::Across},
                               {"loops", "auto_reset", Show::Bit},
                               {"loops", "time"}},
                              i);
    else
      row.subItems = SubItems(a,
                              {{"loops", "type"},
                               {"loops", "dependence_a", Show::Bit},
                               {"loops", "dependence_b", Show::Bit},
                               {"loops", "relays", Show::EachBit},
                               {"relays", "delays_by_loop", Show::Across},
                               {"loops", "auto_reset", Show::Bit},
                               {"loops", "time1"},
                               {"loops", "time2"}},
                              i);
    c.rows.push_back(std::move(row));
  }
  return c;
}

ListContent KimaLines(const Configuration& config, unsigned address, const Area& a) {
  ListContent c = Content(View::ShsVELA, true);
  c.columns = NumberedColumns("Шлейф", 8);
  const int components = std::min(CatalogueRow(kTypeKima).LoopCount - kima::kStatePoints, kima::kComponents);
  const int lines = kima::LinesInUse(Image(config, Family::Kima, address)[kima::kLineMode]);
  for (int i = 0; i < components; ++i) {
    const int line = kima::LineOf(i);
    if (line > lines) continue;
    ListRow row;
    row.caption = kima::ComponentCaption(i);
    row.data = kRowLoop;
    row.icon = IconOf(a, "loops", "type", i);
    row.subItems = SubItems(a,
                            {{"loops", "type"},
                             {"loops", "dependence_a", Show::Bit},
                             {"loops", "relay", Show::Bit},
                             {"loops", "relay_delay"},
                             {"loops", "auto_reset", Show::Bit},
                             {"loops", "time1"},
                             {"loops", "time2"}},
                            i);
    c.rows.push_back(std::move(row));
  }
  return c;
}

ListContent PanelInputs(const Area& a) {
  ListContent c = Content(View::ShsVELA, true);
  c.columns = NumberedColumns("Шлейф", 5);
  const int inputs = std::min<int>(CatalogueRow(kTypeSira).LoopCount, kGira2Inputs);
  for (int i = 0; i < inputs; ++i) {
    ListRow row;
    row.caption = GiraInputCaption(i);
    row.data = kRowLoop;
    row.icon = kIconTechnological;
    row.subItems = SubItems(a,
                            {{"inputs", "inversion", Show::Bit},
                             {"inputs", "grouping", Show::Bit},
                             {"inputs", "violation_time"},
                             {"inputs", "recovery_time"}},
                            i);
    c.rows.push_back(std::move(row));
  }
  return c;
}

// ---- Relays -------------------------------------------------------------------------------

ListRow RelayRow(int k) {
  ListRow row;
  row.caption = Fmt(_("Реле №%.2i"), k + 1);
  row.data = kRowRelay;
  row.icon = kIconRelay;
  return row;
}

int RelayRows(const ModuleEntry& e, int familyRelays) {
  return std::clamp<int>(CatalogueRow(e.Type).RelayCount, 0, familyRelays);
}

// ---- Cabinets -----------------------------------------------------------------------------

struct CabinetLayout {
  Area area;
  int type;
  std::span<const char* const> names;
};

std::optional<CabinetLayout> ValveOrPump(const Configuration& config, unsigned address) {
  if (const auto a = AreaOf(config, Family::RValve, address))
    return CabinetLayout{*a, kTypeRValve, cabinet::ShsNames(kTypeRValve)};
  if (const auto a = AreaOf(config, Family::RPump, address))
    return CabinetLayout{*a, kTypeRPump, cabinet::ShsNames(kTypeRPump)};
  return std::nullopt;
}

// An input (i below 20) or logic state row with its flags, and the filter time of an input.
ListRow CabinetRow(const CabinetLayout& l, int i) {
  ListRow row;
  row.caption = cabinet::ElementCaption(l.names, i);
  row.icon = kIconTechnological;
  row.data = kRowInput;
  const FieldGroup* inputs = l.area.table ? FindGroup(*l.area.table, "inputs") : nullptr;
  const int count = inputs ? inputs->count : 0;
  const char* group = i < count ? "inputs" : "states";
  const int record = i < count ? i : i - count;
  row.subItems = SubItems(l.area, {{group, "event", Show::Bit}, {group, "inversion", Show::Bit}}, record);
  return row;
}

// The one timer row of a cabinet: its timer fields in table order.
ListContent TimerRow(const Area& a, int columns) {
  ListContent c = Content(View::Timer, false);
  c.columns = NumberedColumns("Задания таймеров", columns);
  ListRow row;
  row.caption = _("Времена");
  row.icon = kIconTimerRow;
  row.data = kRowTimer;
  if (const FieldGroup* g = a.table ? FindGroup(*a.table, "timers") : nullptr)
    for (const Field& f : g->fields) row.subItems.push_back(Num(FieldValue(a.bytes, f, 0) * f.scale));
  c.rows.push_back(std::move(row));
  return c;
}

}  // namespace

std::optional<ListContent> ShsListFill(const Configuration& config, unsigned address) {
  const ModuleEntry& e = Entry(config, address);
  if (const auto a = AreaOf(config, Family::Vela, address)) return VelaLoops(*a, e.Version);
  if (const auto a = AreaOf(config, Family::Kima, address)) return KimaLines(config, address, *a);
  if (e.Type == kTypeSira)
    if (const auto a = AreaOf(config, Family::Gira, address)) return PanelInputs(*a);
  return std::nullopt;
}

std::optional<ListContent> ReleListFill(const Configuration& config, unsigned address) {
  const ModuleEntry& e = Entry(config, address);
  auto relays = [&](const Area& a, View view, int familyRelays, std::initializer_list<Column> columns) {
    ListContent c = Content(view, true);
    for (int k = 0; k < RelayRows(e, familyRelays); ++k) {
      ListRow row = RelayRow(k);
      row.subItems = SubItems(a, columns, k);
      c.rows.push_back(std::move(row));
    }
    return c;
  };
  if (const auto a = AreaOf(config, Family::Vela, address)) {
    ListContent c = relays(*a, View::Rele, vela::kRelays, {{"relays", "program"}, {"relays", "control_time"}});
    c.columns = FixedColumns({"Реле", "Программа", "Время управления"});
    return c;
  }
  if (const auto a = AreaOf(config, Family::Kima, address)) {
    ListContent c = relays(*a, View::ReleKIMA, 1,
                           {{"relays", "program"},
                            {"relays", "control_time"},
                            {"relays", "line_supervision", Show::Bit},
                            {"relays", "supply_supervision", Show::Bit},
                            {"relays", "on_short", Show::Bit},
                            {"relays", "on_break", Show::Bit},
                            {"relays", "on_no_power", Show::Bit}});
    c.columns = FixedColumns({"Реле", "Программа", "Время управления", "К.Линии", "К.Питания",
                              "КЗ", "Обрыв", "Питание"});
    return c;
  }
  if (const auto a = AreaOf(config, Family::Dena, address)) {
    ListContent c = relays(*a, View::Rele, dena::kRelays, {{"relays", "program"}, {"relays", "time"}});
    c.columns = FixedColumns({"Реле", "Программа", "Время управления"});
    return c;
  }
  return std::nullopt;
}

std::optional<ListContent> InputListFill(const Configuration& config, unsigned address) {
  const std::optional<CabinetLayout> l = ValveOrPump(config, address);
  if (!l) return std::nullopt;
  ListContent c = Content(View::Input, true);
  c.columns = FixedColumns({"Вход", "Событие", "Инверсия", "Время фильтрации"});
  const bool valve = l->type == kTypeRValve;
  // Inputs are the elements below LoopCount - 20 (valve) or LoopCount - 40 (pump): 1 to 20.
  const int inputs = std::min(CatalogueRow(static_cast<unsigned>(l->type)).LoopCount - (valve ? 20 : 40),
                              valve ? cabinet::valve::kInputs : cabinet::pump::kInputs);
  for (int i = 0; i < inputs; ++i) {
    ListRow row = CabinetRow(*l, i);
    const std::vector<std::string> filter = SubItems(l->area, {{"inputs", "filter_ms"}}, i);
    row.subItems.insert(row.subItems.end(), filter.begin(), filter.end());
    c.rows.push_back(std::move(row));
  }
  return c;
}

std::optional<ListContent> LogicListFill(const Configuration& config, unsigned address) {
  if (const std::optional<CabinetLayout> l = ValveOrPump(config, address)) {
    ListContent c = Content(View::Logic, true);
    c.columns = FixedColumns({"Состояние", "Событие", "Инверсия"});
    const int elements = std::min<int>(CatalogueRow(static_cast<unsigned>(l->type)).LoopCount,
                                       static_cast<int>(l->names.size()));
    for (int i = 20; i < elements; ++i) c.rows.push_back(CabinetRow(*l, i));
    return c;
  }
  if (const auto a = AreaOf(config, Family::Kima, address)) {
    ListContent c = Content(View::LogicKIMA, true);
    c.columns = FixedColumns({"Состояние", "Событие", "Инверсия", "Неисправность"});
    const int elements =
        std::min<int>(CatalogueRow(kTypeKima).LoopCount, kima::kComponents + kima::kStatePoints);
    for (int i = kima::kComponents; i < elements; ++i) {
      const int s = i - kima::kComponents;
      ListRow row;
      row.caption = kima::StateCaption(s);
      row.icon = kIconTechnological;
      row.data = kRowInput;
      row.subItems = SubItems(*a,
                              {{"states", "event", Show::Bit},
                               {"states", "inversion", Show::Bit},
                               {"states", "fault", Show::Bit}},
                              s);
      c.rows.push_back(std::move(row));
    }
    return c;
  }
  return std::nullopt;
}

std::optional<ListContent> TimerListFill(const Configuration& config, unsigned address) {
  std::optional<ListContent> result;
  if (const auto a = AreaOf(config, Family::RValve, address))
    result = TimerRow(*a, 7);
  else if (const auto a = AreaOf(config, Family::RFan, address))
    result = TimerRow(*a, 4);
  // The pump cabinet's list is filled after the others and so replaces them.
  if (const auto a = AreaOf(config, Family::RPump, address)) result = TimerRow(*a, 5);
  return result;
}

std::optional<ListContent> IndListFillPanel(const Configuration& config, unsigned address, int panel) {
  const std::optional<Area> a = AreaOf(config, Family::Gira, address);
  if (!a) return std::nullopt;
  const unsigned version = Entry(config, address).Version;
  const GiraArea area = GiraAreaOf(version);
  const bool firstGeneration = (area.size == kGira100Size && area.offset == kGira100Offset) || version == 104;
  const bool v200 = version == 200;

  ListContent c = Content(View::GIRA, true);
  c.columns = FixedColumns({"Индикатор", "Зона", "Тип"});
  if (v200)
    for (const char* k : {"Восстановлен (RYGFB)", "   Нарушен (RYGFB)  ", "Неисправен  (RYGFB) "})
      c.columns.push_back(ListColumn{_(k), kFitHeader, Align::Centre});

  // A panel number beyond the panels of the generation has no indicators in the image.
  int count = 0;
  int base = 0;
  if (firstGeneration && panel >= 0 && panel <= kGira1MaxPanels) {
    count = Gira1PanelSize(panel);
    base = Gira1PanelBase(panel);
  } else if (v200 && panel >= 0 && panel <= kGira2MaxPanels) {
    count = Gira2PanelSize(panel);
    base = Gira2PanelBase(panel);
  }
  const std::string word = _("Индикатор №");
  for (int i = 0; i < count; ++i) {
    const int n = base + i;
    ListRow row;
    row.caption = Fmt("%s%03d", word.c_str(), i + 1);
    row.data = kRowIndicator;
    row.icon = IconOf(*a, "indicators", "type", n);
    row.subItems = SubItems(*a, {{"indicators", "zone"}, {"indicators", "type"}}, n);
    if (v200) {
      const std::vector<std::string> lights = SubItems(*a,
                                                       {{"indicators", "restored", Show::Lights},
                                                        {"indicators", "violated", Show::Lights},
                                                        {"indicators", "faulty", Show::Lights}},
                                                       n);
      row.subItems.insert(row.subItems.end(), lights.begin(), lights.end());
    }
    c.rows.push_back(std::move(row));
  }
  return c;
}

}  // namespace vestrel::lists
