// Element lists of the modules: loops and lines, relay outputs, cabinet inputs, logic states
// and timers, and the indicators of a panel, each read from the module's current image.
#include <algorithm>
#include <span>

#include "app/i18n.h"
#include "devices/cabinet/cabinet.h"
#include "devices/device_types.h"
#include "devices/loop/kima.h"
#include "devices/loop/vela.h"
#include "devices/panel/panel_image.h"
#include "devices/relay/dena.h"
#include "lists/format.h"
#include "lists/lists.h"

namespace vestrel::lists {
namespace {

using detail::BitText;
using detail::Fmt;
using detail::Num;

// The current image of a family at an address, or null when there is none.
const uint8_t* Image(const Bus& bus, Family f, unsigned address) {
  const ImagePair& p = bus.images.Pair(f, address);
  return p.Exists() ? p.current.data() : nullptr;
}

const ModuleEntry& Entry(const Bus& bus, unsigned address) { return bus.modules[address & 0x7F]; }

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

// Caption of an input or state row: "ШС-%.2i %s" (or "ШС-%.3i %s") with the element number
// and its translated name.
std::string ElementCaption(const char* format, int number, const char* name) {
  return Fmt(_(format), number, _(name));
}

// ---- Loops --------------------------------------------------------------------------------

ListContent VelaLoops(const uint8_t* im, unsigned version) {
  ListContent c = Content(View::ShsVELA, true);
  c.columns = NumberedColumns("Шлейф", version == 100 ? 14 : version == 101 ? 17 : 1);
  const int loops = std::min<int>(CatalogueRow(kTypeVela).LoopCount, vela::kLoops);
  for (int i = 0; i < loops; ++i) {
    ListRow row;
    row.caption = Fmt(_("Шлейф №%.2i"), i + 1);
    row.data = kRowLoop;
    auto& s = row.subItems;
    if (version == 100) {
      const uint8_t b = im[vela::LoopByte100(i)];
      row.icon = IconOfCode(vela::LoopTypeTableV100, b & vela::kLoopTypeMask);
      s.push_back(Num(b & vela::kLoopTypeMask));
      for (int bit = 3; bit <= 7; ++bit) s.push_back(BitText(b, bit));
      for (int k = 0; k < vela::kRelays; ++k) s.push_back(Num(im[vela::RelayDelay100(k, i)]));
      s.push_back(BitText(im[vela::LoopFlags100(i)], 3));
      s.push_back(Num(im[vela::LoopTime100(i)]));
    } else if (version == 101) {
      const uint8_t b = im[vela::LoopByte101(i)];
      const uint8_t flags = im[vela::LoopFlags101(i)];
      row.icon = IconOfCode(vela::LoopTypeTableV101, b & vela::kLoopTypeMask);
      s.push_back(Num(b & vela::kLoopTypeMask));
      s.push_back(BitText(flags, 0));
      s.push_back(BitText(flags, 6));
      for (int bit = 3; bit <= 7; ++bit) s.push_back(BitText(b, bit));
      for (int k = 0; k < vela::kRelays; ++k) s.push_back(Num(im[vela::RelayDelay101(k, i)]));
      s.push_back(BitText(flags, 3));
      s.push_back(Num(im[vela::LoopTime1_101(i)]));
      s.push_back(Num(im[vela::LoopTime2_101(i)]));
    }
    c.rows.push_back(std::move(row));
  }
  return c;
}

ListContent KimaLines(const uint8_t* im, unsigned version) {
  ListContent c = Content(View::ShsVELA, true);
  c.columns = NumberedColumns("Шлейф", 8);
  const int components = std::min(CatalogueRow(kTypeKima).LoopCount - kima::kStatePoints, kima::kComponents);
  const int lines = kima::LinesInUse(im[kima::kLineMode]);
  static const char* const kFormats[4] = {"Шлейф №%.3i(1-%.2i)", "Шлейф №%.3i(2-%.2i)",
                                          "Шлейф №%.3i(3-%.2i)", "Шлейф №%.3i(4-%.2i)"};
  for (int i = 0; i < components; ++i) {
    const int line = kima::LineOf(i);
    if (line > lines) continue;
    ListRow row;
    row.caption = Fmt(_(kFormats[line - 1]), i + 1, i % kima::kComponentsPerLine + 1);
    row.data = kRowLoop;
    if (version == 100) {
      const uint8_t b = im[kima::ElementByte(i)];
      const uint8_t flags = im[kima::ComponentFlags(i)];
      row.icon = IconOfCode(kima::ComponentTypeTable, b & kima::kComponentTypeMask);
      row.subItems = {Num(b & kima::kComponentTypeMask), BitText(flags, 0), BitText(b, 4),
                      Num(im[kima::RelayDelay(i)]),      BitText(flags, 3), Num(im[kima::Time1(i)]),
                      Num(im[kima::Time2(i)])};
    }
    c.rows.push_back(std::move(row));
  }
  return c;
}

ListContent PanelInputs(const uint8_t* im) {
  ListContent c = Content(View::ShsVELA, true);
  c.columns = NumberedColumns("Шлейф", 5);
  const int inputs = std::min<int>(CatalogueRow(kTypeSira).LoopCount, kGira2Inputs);
  for (int i = 0; i < inputs; ++i) {
    ListRow row;
    row.caption = ElementCaption("ШС-%.2i %s", i + 1, GIRAShsName[static_cast<std::size_t>(i)]);
    row.data = kRowLoop;
    row.icon = 41;
    const uint8_t first = Gira200InputByte(im, i, 0);
    const uint8_t second = Gira200InputByte(im, i, 1);
    row.subItems = {BitText(first, 6), BitText(first, 7), Num(first & 0x3F), Num(second & 0x3F)};
    c.rows.push_back(std::move(row));
  }
  return c;
}

// ---- Relays -------------------------------------------------------------------------------

ListRow RelayRow(int k) {
  ListRow row;
  row.caption = Fmt(_("Реле №%.2i"), k + 1);
  row.data = kRowRelay;
  row.icon = 7;
  return row;
}

int RelayRows(const ModuleEntry& e, int familyRelays) {
  return std::clamp<int>(CatalogueRow(e.Type).RelayCount, 0, familyRelays);
}

// ---- Cabinets -----------------------------------------------------------------------------

struct CabinetLayout {
  const uint8_t* image;
  int type;
  std::span<const char* const> names;
};

std::optional<CabinetLayout> ValveOrPump(const Bus& bus, unsigned address) {
  if (const uint8_t* im = Image(bus, Family::RValve, address))
    return CabinetLayout{im, kTypeRValve, cabinet::ShsNames(kTypeRValve)};
  if (const uint8_t* im = Image(bus, Family::RPump, address))
    return CabinetLayout{im, kTypeRPump, cabinet::ShsNames(kTypeRPump)};
  return std::nullopt;
}

ListRow CabinetRow(const CabinetLayout& l, int i) {
  ListRow row;
  row.caption = ElementCaption("ШС-%.2i %s", i + 1, l.names[static_cast<std::size_t>(i)]);
  row.icon = 41;
  row.data = kRowInput;
  row.subItems = {BitText(l.image[i], 0), BitText(l.image[i], 1)};
  return row;
}

}  // namespace

std::optional<ListContent> ShsListFill(const Bus& bus, unsigned address) {
  const ModuleEntry& e = Entry(bus, address);
  if (const uint8_t* im = Image(bus, Family::Vela, address)) return VelaLoops(im, e.Version);
  if (const uint8_t* im = Image(bus, Family::Kima, address)) return KimaLines(im, e.Version);
  if (e.Type == kTypeSira)
    if (const uint8_t* im = Image(bus, Family::Gira, address)) return PanelInputs(im);
  return std::nullopt;
}

std::optional<ListContent> ReleListFill(const Bus& bus, unsigned address) {
  const ModuleEntry& e = Entry(bus, address);
  if (const uint8_t* im = Image(bus, Family::Vela, address)) {
    ListContent c = Content(View::Rele, true);
    c.columns = FixedColumns({"Реле", "Программа", "Время управления"});
    for (int k = 0; k < RelayRows(e, vela::kRelays); ++k) {
      ListRow row = RelayRow(k);
      if (e.Version == 100)
        row.subItems = {Num(im[vela::RelayProgram100(k)]), Num(im[vela::RelayTime100(k)])};
      else if (e.Version == 101)
        row.subItems = {Num(im[vela::RelayProgram101(k)]), Num(im[vela::RelayTime101(k)])};
      c.rows.push_back(std::move(row));
    }
    return c;
  }
  if (const uint8_t* im = Image(bus, Family::Kima, address)) {
    ListContent c = Content(View::ReleKIMA, true);
    c.columns = FixedColumns({"Реле", "Программа", "Время управления", "К.Линии", "К.Питания",
                              "КЗ", "Обрыв", "Питание"});
    for (int k = 0; k < RelayRows(e, 1); ++k) {
      ListRow row = RelayRow(k);
      if (e.Version == 100) {
        const uint8_t f = im[kima::kRelayFlags];
        row.subItems = {Num(im[kima::kRelayProgram]), Num(im[kima::kRelayTime]), BitText(f, 1),
                        BitText(f, 0), BitText(f, 2), BitText(f, 3), BitText(f, 4)};
      }
      c.rows.push_back(std::move(row));
    }
    return c;
  }
  if (const uint8_t* im = Image(bus, Family::Dena, address)) {
    ListContent c = Content(View::Rele, true);
    c.columns = FixedColumns({"Реле", "Программа", "Время управления"});
    for (int k = 0; k < RelayRows(e, dena::kRelays); ++k) {
      ListRow row = RelayRow(k);
      if (e.Version == 100)
        row.subItems = {Num(im[dena::Program100(k)]), Num(im[dena::Time100(k)])};
      else if (e.Version == 101)
        row.subItems = {Num(im[dena::Program101(k)]), Num(im[dena::Time101(k)])};
      c.rows.push_back(std::move(row));
    }
    return c;
  }
  return std::nullopt;
}

std::optional<ListContent> InputListFill(const Bus& bus, unsigned address) {
  const std::optional<CabinetLayout> l = ValveOrPump(bus, address);
  if (!l) return std::nullopt;
  ListContent c = Content(View::Input, true);
  c.columns = FixedColumns({"Вход", "Событие", "Инверсия", "Время фильтрации"});
  const bool valve = l->type == kTypeRValve;
  // Inputs are the elements below LoopCount - 20 (valve) or LoopCount - 40 (pump): 1 to 20.
  const int inputs = std::min(CatalogueRow(static_cast<unsigned>(l->type)).LoopCount - (valve ? 20 : 40),
                              valve ? cabinet::valve::kInputs : cabinet::pump::kInputs);
  for (int i = 0; i < inputs; ++i) {
    ListRow row = CabinetRow(*l, i);
    row.subItems.push_back(valve ? Num(l->image[cabinet::valve::InputFilter(i)] * cabinet::valve::kFilterUnitMs)
                                 : Num(l->image[cabinet::pump::InputFilter(i)] * cabinet::pump::kFilterUnitMs));
    c.rows.push_back(std::move(row));
  }
  return c;
}

std::optional<ListContent> LogicListFill(const Bus& bus, unsigned address) {
  if (const std::optional<CabinetLayout> l = ValveOrPump(bus, address)) {
    ListContent c = Content(View::Logic, true);
    c.columns = FixedColumns({"Состояние", "Событие", "Инверсия"});
    const int elements = std::min<int>(CatalogueRow(static_cast<unsigned>(l->type)).LoopCount,
                                       static_cast<int>(l->names.size()));
    for (int i = 20; i < elements; ++i) c.rows.push_back(CabinetRow(*l, i));
    return c;
  }
  if (const uint8_t* im = Image(bus, Family::Kima, address)) {
    ListContent c = Content(View::LogicKIMA, true);
    c.columns = FixedColumns({"Состояние", "Событие", "Инверсия", "Неисправность"});
    const int elements =
        std::min<int>(CatalogueRow(kTypeKima).LoopCount, kima::kComponents + kima::kStatePoints);
    for (int i = kima::kComponents; i < elements; ++i) {
      ListRow row;
      row.caption = ElementCaption("ШС-%.3i %s", i + 1, kima::StateShsName[i - kima::kComponents]);
      row.icon = 41;
      row.data = kRowInput;
      const uint8_t b = im[kima::ElementByte(i)];
      row.subItems = {BitText(b, 6), BitText(b, 7), BitText(b, 5)};
      c.rows.push_back(std::move(row));
    }
    return c;
  }
  return std::nullopt;
}

std::optional<ListContent> TimerListFill(const Bus& bus, unsigned address) {
  auto timerRow = [] {
    ListRow row;
    row.caption = _("Времена");
    row.icon = 67;
    row.data = kRowTimer;
    return row;
  };
  std::optional<ListContent> result;
  if (const uint8_t* im = Image(bus, Family::RValve, address)) {
    namespace v = cabinet::valve;
    ListContent c = Content(View::Timer, false);
    c.columns = NumberedColumns("Задания таймеров", 7);
    ListRow row = timerRow();
    row.subItems = {Num(im[v::kOpenTime]),
                    Num(im[v::kCloseTime]),
                    Num(im[v::kDelayBeforeOpen]),
                    Num(im[v::kDelayBeforeClose]),
                    Num(im[v::kOpenContactorFilter] * v::kFilterUnitMs),
                    Num(im[v::kCloseContactorFilter] * v::kFilterUnitMs)};
    c.rows.push_back(std::move(row));
    result = std::move(c);
  } else if (const uint8_t* im = Image(bus, Family::RFan, address)) {
    namespace f = cabinet::fan;
    ListContent c = Content(View::Timer, false);
    c.columns = NumberedColumns("Задания таймеров", 4);
    ListRow row = timerRow();
    row.subItems = {Num(im[f::kManualRunTime]), Num(im[f::kDamperOpenTime]), Num(im[f::kDelayOn])};
    c.rows.push_back(std::move(row));
    result = std::move(c);
  }
  // The pump cabinet's list is filled after the others and so replaces them.
  if (const uint8_t* im = Image(bus, Family::RPump, address)) {
    namespace p = cabinet::pump;
    ListContent c = Content(View::Timer, false);
    c.columns = NumberedColumns("Задания таймеров", 5);
    ListRow row = timerRow();
    row.subItems = {Num(im[p::kManualRunTime1]), Num(im[p::kManualRunTime2]),
                    Num(im[p::kSwitchOverTime]), Num(im[p::kDelayOn])};
    c.rows.push_back(std::move(row));
    result = std::move(c);
  }
  return result;
}

std::optional<ListContent> IndListFillPanel(const Bus& bus, unsigned address, int panel) {
  const uint8_t* im = Image(bus, Family::Gira, address);
  if (!im) return std::nullopt;
  const unsigned version = Entry(bus, address).Version;
  const GiraArea area = GiraAreaOf(version);
  const bool v100 = area.size == kGira100Size && area.offset == kGira100Offset;
  const bool v104 = version == 104;
  const bool v200 = version == 200;

  ListContent c = Content(View::GIRA, true);
  c.columns = FixedColumns({"Индикатор", "Зона", "Тип"});
  if (v200)
    for (const char* k : {"Восстановлен (RYGFB)", "   Нарушен (RYGFB)  ", "Неисправен  (RYGFB) "})
      c.columns.push_back(ListColumn{_(k), kFitHeader, Align::Centre});

  // A panel number beyond the panels of the generation has no indicators in the image.
  int count = 0;
  int base = 0;
  if ((v100 || v104) && panel >= 0 && panel <= kGira1MaxPanels) {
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
    if (v200) {
      const unsigned type = Gira200Type(im, n);
      const uint16_t bits = Gira200Indication(im, n);
      row.icon = Gira2TypeIcon(type);
      row.subItems = {Num(Gira200Zone(im, n)), Num(static_cast<int>(type))};
      for (int state = kGiraRestored; state <= kGiraFaulty; ++state) {
        std::string text;
        for (int light = kGiraRed; light <= kGiraBeep; ++light)
          text += BitText(bits, GiraIndicationBit(state, light));
        row.subItems.push_back(text + " ");
      }
    } else {
      const int zone = v100 ? Gira100Zone(im, n) : Gira104Zone(im, n);
      const unsigned type = v100 ? Gira100Type(im, n) : Gira104Type(im, n);
      row.icon = Gira1TypeIcon(type);
      row.subItems = {Num(zone), Num(static_cast<int>(type))};
    }
    c.rows.push_back(std::move(row));
  }
  return c;
}

}  // namespace vestrel::lists
