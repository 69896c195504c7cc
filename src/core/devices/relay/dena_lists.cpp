/*
 * Builds the relay module's element list. It finds the module's area through its family and bus
 * address and returns nothing when there is none. Otherwise it gives one row per relay, with its
 * program and time.
 */
#include "devices/relay/dena_lists.h"

#include "devices/list_fields.h"
#include "devices/relay/dena.h"

namespace vestrel::lists {

std::optional<ListContent> DenaRelays(const Configuration& config, unsigned address, int) {
  const std::optional<Area> a = AreaOf(config, *FamilyOfTypeCode(kTypeDena), address);
  if (!a) return std::nullopt;
  ListContent c = RelayList(*a, config.Module(address), View::Rele, dena::kRelays,
                            {{"relays", "program"}, {"relays", "time"}});
  c.columns = FixedColumns({"Реле", "Программа", "Время управления"});
  return c;
}

}  // namespace vestrel::lists
