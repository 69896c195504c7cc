/*
 * Builds the row lists of the indicator panels from a module's configuration area. Both functions
 * find the area through the panel family and return no list when there is none. Each row's texts
 * come from SubItems, which reads the named group and field at the element's index. PanelInputs
 * lists second-generation inputs only, while PanelIndicators uses the firmware version to choose
 * which indicators belong to one panel.
 */
#include "devices/panel/panel_lists.h"

#include <algorithm>

#include "app/i18n.h"
#include "app/text_format.h"
#include "devices/list_fields.h"
#include "devices/panel/panel_image.h"

namespace vestrel::lists {

std::optional<ListContent> PanelInputs(const Configuration& config, unsigned address, int) {
  // Only the second-generation type has inputs; the panel argument is not used.
  if (config.Module(address).Type != kTypeSira) return std::nullopt;
  const std::optional<Area> a = AreaOf(config, *FamilyOfTypeCode(kTypeGira), address);
  if (!a) return std::nullopt;
  ListContent c = Content(View::ShsVELA, true);
  c.columns = NumberedColumns("Шлейф", 5);
  // The catalogue's loop count is capped at the twelve inputs the 2.00 area holds, so a larger
  // count cannot index past the input bytes.
  const int inputs = std::min<int>(CatalogueRow(kTypeSira).LoopCount, kGira2Inputs);
  for (int i = 0; i < inputs; ++i) {
    ListRow row;
    row.caption = GiraInputCaption(i);
    row.data = kRowLoop;
    row.icon = kIconTechnological;
    row.subItems = SubItems(*a,
                            {{"inputs", "inversion", Show::Bit},
                             {"inputs", "grouping", Show::Bit},
                             {"inputs", "violation_time"},
                             {"inputs", "recovery_time"}},
                            i);
    c.rows.push_back(std::move(row));
  }
  return c;
}

std::optional<ListContent> PanelIndicators(const Configuration& config, unsigned address,
                                           int panel) {
  const std::optional<Area> a = AreaOf(config, *FamilyOfTypeCode(kTypeGira), address);
  if (!a) return std::nullopt;
  const unsigned version = config.Module(address).Version;
  const GiraArea area = GiraAreaOf(version);
  // Versions 100 to 103 all map to the 1.00 area at offset 0, while 1.04 has an area of its own,
  // so it is matched by version.
  const bool firstGeneration =
      (area.size == kGira100Size && area.offset == kGira100Offset) || version == 104;
  const bool v200 = version == 200;

  ListContent c = Content(View::GIRA, true);
  c.columns = FixedColumns({"Индикатор", "Зона", "Тип"});
  if (v200)
    for (const char* k : {"Восстановлен (RYGFB)", "   Нарушен (RYGFB)  ", "Неисправен  (RYGFB) "})
      c.columns.push_back(ListColumn{_(k), kFitHeader, Align::Centre});

  // A panel number beyond the panels of the generation has no indicators in the image.
  int count = 0;
  int base = 0;
  // The bounds are inclusive: panel 0 plus up to three extension panels in the first generation,
  // or five in the second.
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
    // Captions count from 1 within the panel, while the fields use the image index:
    // first-generation panel 1 shows Индикатор №001 to №064 for indicators 60 to 123.
    row.caption = text::Fmt("%s%03d", word.c_str(), i + 1);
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
