/*
 * Builds the cabinet element lists (inputs, logic states, timers) from the image area of a cabinet
 * at a bus address. Each public entry point fixes the type and calls Inputs, States or Timers.
 * These find the area through AreaOf for the type's family and read values through the family's
 * field table by group and field key. An address with no area for that family gives nullopt, and
 * the panel argument is not used.
 */
#include "devices/cabinet/cabinet_lists.h"

#include <algorithm>
#include <span>

#include "app/i18n.h"
#include "app/text_format.h"
#include "devices/cabinet/cabinet.h"
#include "devices/list_fields.h"

namespace vestrel::lists {
namespace {

// Bundles the area with its type and name list so that rows can be captioned from the same lookup
// that found the bytes.
struct CabinetLayout {
  Area area;
  unsigned type;
  std::span<const char* const> names;
};

// Gives nullopt when the type's family has no area at this address; the name list is empty for a
// type other than 20, 21 or 22.
std::optional<CabinetLayout> LayoutAt(const Configuration& config, unsigned type,
                                      unsigned address) {
  if (const auto a = AreaOf(config, *FamilyOfTypeCode(type), address))
    return CabinetLayout{*a, type, cabinet::ShsNames(type)};
  return std::nullopt;
}

// An input (i below 20) or logic state row with its flags, and the filter time of an input.
ListRow CabinetRow(const CabinetLayout& l, int i) {
  ListRow row;
  row.caption = cabinet::ElementCaption(l.names, i);
  row.icon = kIconTechnological;
  row.data = kRowInput;
  // Splits the element index by the table's input count: on a pump, i = 25 gives count 20, so this
  // is record 5 of "states". A table without an "inputs" group (the fan) gives count 0, so every
  // row reads a state record.
  const FieldGroup* inputs = l.area.table ? FindGroup(*l.area.table, "inputs") : nullptr;
  const int count = inputs ? inputs->count : 0;
  const char* group = i < count ? "inputs" : "states";
  const int record = i < count ? i : i - count;
  // Only the event and inversion bits go here; Inputs appends the filter column for input rows.
  row.subItems =
      SubItems(l.area, {{group, "event", Show::Bit}, {group, "inversion", Show::Bit}}, record);
  return row;
}

std::optional<ListContent> Inputs(const Configuration& config, unsigned type, unsigned address) {
  const std::optional<CabinetLayout> l = LayoutAt(config, type, address);
  if (!l) return std::nullopt;
  ListContent c = Content(View::Input, true);
  c.columns = FixedColumns({"Вход", "Событие", "Инверсия", "Время фильтрации"});
  const bool valve = type == kTypeRValve;
  // Inputs are the elements below LoopCount - 20 (valve) or LoopCount - 40 (pump): 1 to 20.
  const int inputs = std::min(CatalogueRow(type).LoopCount - (valve ? 20 : 40),
                              valve ? cabinet::valve::kInputs : cabinet::pump::kInputs);
  for (int i = 0; i < inputs; ++i) {
    ListRow row = CabinetRow(*l, i);
    const std::vector<std::string> filter = SubItems(l->area, {{"inputs", "filter_ms"}}, i);
    row.subItems.insert(row.subItems.end(), filter.begin(), filter.end());
    c.rows.push_back(std::move(row));
  }
  return c;
}

std::optional<ListContent> States(const Configuration& config, unsigned type, unsigned address) {
  const std::optional<CabinetLayout> l = LayoutAt(config, type, address);
  if (!l) return std::nullopt;
  ListContent c = Content(View::Logic, true);
  c.columns = FixedColumns({"Состояние", "Событие", "Инверсия"});
  // States run from element index 20 up to the smaller of LoopCount and the name list, so a pump
  // gives 40 rows and a valve 20.
  const int elements =
      std::min<int>(CatalogueRow(type).LoopCount, static_cast<int>(l->names.size()));
  for (int i = 20; i < elements; ++i) c.rows.push_back(CabinetRow(*l, i));
  return c;
}

// The one timer row of a cabinet: its timer fields in table order.
std::optional<ListContent> Timers(const Configuration& config, unsigned type, unsigned address,
                                  int columns) {
  // The timer row needs no name list, only the area and its "timers" group; one row is always
  // added, empty when the group is missing.
  const std::optional<Area> a = AreaOf(config, *FamilyOfTypeCode(type), address);
  if (!a) return std::nullopt;
  ListContent c = Content(View::Timer, false);
  c.columns = NumberedColumns("Задания таймеров", columns);
  ListRow row;
  row.caption = _("Времена");
  row.icon = kIconTimerRow;
  row.data = kRowTimer;
  if (const FieldGroup* g = a->table ? FindGroup(*a->table, "timers") : nullptr)
    for (const Field& f : g->fields)
      row.subItems.push_back(text::Num(FieldValue(a->bytes, f, 0) * f.scale));
  c.rows.push_back(std::move(row));
  return c;
}

}  // namespace

// These wrappers ignore the panel and fix the cabinet type.
std::optional<ListContent> ValveInputs(const Configuration& config, unsigned address, int) {
  return Inputs(config, kTypeRValve, address);
}
std::optional<ListContent> PumpInputs(const Configuration& config, unsigned address, int) {
  return Inputs(config, kTypeRPump, address);
}
std::optional<ListContent> ValveStates(const Configuration& config, unsigned address, int) {
  return States(config, kTypeRValve, address);
}
std::optional<ListContent> PumpStates(const Configuration& config, unsigned address, int) {
  return States(config, kTypeRPump, address);
}
// The column count is one more than the type's timer fields: fan 4 for 3, pump 5 for 4, valve 7
// for 6.
std::optional<ListContent> FanTimers(const Configuration& config, unsigned address, int) {
  return Timers(config, kTypeRFan, address, 4);
}
std::optional<ListContent> PumpTimers(const Configuration& config, unsigned address, int) {
  return Timers(config, kTypeRPump, address, 5);
}
std::optional<ListContent> ValveTimers(const Configuration& config, unsigned address, int) {
  return Timers(config, kTypeRValve, address, 7);
}

}  // namespace vestrel::lists
