// The element lists of the modules: each family builds its own (devices/family.h); the walk
// asks the families that fill the group's list, in their order of precedence.
#include <algorithm>
#include <vector>

#include "devices/family.h"
#include "lists/lists.h"

namespace vestrel::lists {

std::optional<ListContent> ElementListFill(const Configuration& config, unsigned address, int group,
                                           int panel) {
  std::vector<const ListBuilder*> builders;
  for (const FamilyDescriptor* f : Families())
    for (const ListBuilder& b : f->lists)
      if (b.group == group) builders.push_back(&b);
  std::stable_sort(
      builders.begin(), builders.end(),
      [](const ListBuilder* a, const ListBuilder* b) { return a->precedence < b->precedence; });
  for (const ListBuilder* b : builders)
    if (std::optional<ListContent> c = b->build(config, address, panel)) return c;
  return std::nullopt;
}

}  // namespace vestrel::lists
