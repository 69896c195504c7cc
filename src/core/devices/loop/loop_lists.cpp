// Loops and relay outputs of the twenty-loop module; components, relay output and state points
// of the four-line module (as many lines as its line mode uses).
#include "devices/loop/loop_lists.h"

#include <algorithm>

#include "app/i18n.h"
#include "app/text_format.h"
#include "devices/list_fields.h"
#include "devices/loop/kima.h"
#include "devices/loop/vela.h"

namespace vestrel::lists {

// Returns nullopt when the module has no image. Version 100 gets 14 columns and version 101 gets
// 17. Any other version gets only the word column, while its rows still carry the version-101
// sub-items.
std::optional<ListContent> VelaLoops(const Configuration& config, unsigned address, int) {
  const std::optional<Area> a = AreaOf(config, *FamilyOfTypeCode(kTypeVela), address);
  if (!a) return std::nullopt;
  const unsigned version = config.Module(address).Version;
  ListContent c = Content(View::ShsVELA, true);
  c.columns = NumberedColumns("Шлейф", version == 100 ? 14 : version == 101 ? 17 : 1);
  // The catalogue's loop count is capped at vela::kLoops, so a catalogue that claims more never
  // reads past the records.
  const int loops = std::min<int>(CatalogueRow(kTypeVela).LoopCount, vela::kLoops);
  for (int i = 0; i < loops; ++i) {
    ListRow row;
    row.caption = text::Fmt(_("Шлейф №%.2i"), i + 1);
    row.data = kRowLoop;
    row.icon = IconOf(*a, "loops", "type", i);
    // Version 100 has no dependence bits and a single time. EachBit adds one column per relay bit,
    // and Across adds one delay per relay record.
    if (version == 100)
      row.subItems = SubItems(*a,
                              {{"loops", "type"},
                               {"loops", "relays", Show::EachBit},
                               {"relays", "delays_by_loop", Show::Across},
                               {"loops", "auto_reset", Show::Bit},
                               {"loops", "time"}},
                              i);
    else
      row.subItems = SubItems(*a,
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

std::optional<ListContent> VelaRelays(const Configuration& config, unsigned address, int) {
  const std::optional<Area> a = AreaOf(config, *FamilyOfTypeCode(kTypeVela), address);
  if (!a) return std::nullopt;
  ListContent c = RelayList(*a, config.Module(address), View::Rele, vela::kRelays,
                            {{"relays", "program"}, {"relays", "control_time"}});
  // The three headers match the relay caption plus the two sub-item columns.
  c.columns = FixedColumns({"Реле", "Программа", "Время управления"});
  return c;
}

std::optional<ListContent> KimaLines(const Configuration& config, unsigned address, int) {
  const FamilyDescriptor& family = *FamilyOfTypeCode(kTypeKima);
  const std::optional<Area> a = AreaOf(config, family, address);
  if (!a) return std::nullopt;
  ListContent c = Content(View::ShsVELA, true);
  // Eight columns: the word column plus the seven sub-items below.
  c.columns = NumberedColumns("Шлейф", 8);
  // The catalogue count includes the four state points, so they are subtracted, and the result is
  // capped at 128. A count of 132 gives 128 components.
  const int components =
      std::min(CatalogueRow(kTypeKima).LoopCount - kima::kStatePoints, kima::kComponents);
  // ImageOf cannot be null here, because AreaOf has just found the same image.
  const int lines = kima::LinesInUse(ImageOf(config, family, address)[kima::kLineMode]);
  for (int i = 0; i < components; ++i) {
    const int line = kima::LineOf(i);
    if (line > lines) continue;
    ListRow row;
    row.caption = kima::ComponentCaption(i);
    row.data = kRowLoop;
    row.icon = IconOf(*a, "loops", "type", i);
    row.subItems = SubItems(*a,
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

std::optional<ListContent> KimaRelays(const Configuration& config, unsigned address, int) {
  const std::optional<Area> a = AreaOf(config, *FamilyOfTypeCode(kTypeKima), address);
  if (!a) return std::nullopt;
  // The module has one relay, so at most one row appears whatever the catalogue claims.
  ListContent c = RelayList(*a, config.Module(address), View::ReleKIMA, 1,
                            {{"relays", "program"},
                             {"relays", "control_time"},
                             {"relays", "line_supervision", Show::Bit},
                             {"relays", "supply_supervision", Show::Bit},
                             {"relays", "on_short", Show::Bit},
                             {"relays", "on_break", Show::Bit},
                             {"relays", "on_no_power", Show::Bit}});
  c.columns = FixedColumns(
      {"Реле", "Программа", "Время управления", "К.Линии", "К.Питания", "КЗ", "Обрыв", "Питание"});
  return c;
}

std::optional<ListContent> KimaStates(const Configuration& config, unsigned address, int) {
  const std::optional<Area> a = AreaOf(config, *FamilyOfTypeCode(kTypeKima), address);
  if (!a) return std::nullopt;
  ListContent c = Content(View::LogicKIMA, true);
  c.columns = FixedColumns({"Состояние", "Событие", "Инверсия", "Неисправность"});
  // Elements run to min(catalogue count, 132) and start at 128, so s is 0 to 3. A count of 130
  // gives only two state rows.
  const int elements =
      std::min<int>(CatalogueRow(kTypeKima).LoopCount, kima::kComponents + kima::kStatePoints);
  for (int i = kima::kComponents; i < elements; ++i) {
    const int s = i - kima::kComponents;
    ListRow row;
    row.caption = kima::StateCaption(s);
    row.icon = kIconTechnological;
    row.data = kRowInput;
    // Sub-items are read by state index s, not element index i, because the "states" group numbers
    // its records from 0.
    row.subItems = SubItems(*a,
                            {{"states", "event", Show::Bit},
                             {"states", "inversion", Show::Bit},
                             {"states", "fault", Show::Bit}},
                            s);
    c.rows.push_back(std::move(row));
  }
  return c;
}

}  // namespace vestrel::lists
