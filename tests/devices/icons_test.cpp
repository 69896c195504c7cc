// The pictures the descriptors name: each one is a picture of the list (or none at all), so
// that no tree node, list row or code-table row shows a blank where a picture belongs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/icons.h"
#include "bus/declare.h"
#include "devices/family.h"
#include "devices/fields.h"

namespace vestrel {
namespace {

bool IsPicture(int icon) { return std::find(std::begin(kIcons), std::end(kIcons), icon) != std::end(kIcons); }

TEST(Icons, EveryPictureADescriptorNamesIsInTheList) {
  int typesSeen = 0, codeRowsSeen = 0;
  for (unsigned type = 0; type < 256; ++type) {
    const TypeDescriptor* t = TypeDescription(type);
    if (!t) continue;
    ++typesSeen;
    SCOPED_TRACE(t->name);
    EXPECT_TRUE(IsPicture(t->treeIcon)) << int{t->treeIcon};
    EXPECT_TRUE(IsPicture(t->listIcon)) << int{t->listIcon};
    for (const GroupNodeRow& g : t->groups) EXPECT_TRUE(IsPicture(g.icon)) << g.caption << ": " << g.icon;
    for (uint8_t version : TypeVersions(static_cast<uint8_t>(type))) {
      const Layout* layout = FileLayout(type, version);
      if (!layout || !layout->fields) continue;
      for (const FieldGroup& group : layout->fields->groups)
        for (const Field& f : group.fields)
          for (const CodeRow& row : f.values) {
            ++codeRowsSeen;
            EXPECT_TRUE(row.icon == kNoIcon || IsPicture(row.icon)) << group.key << "." << f.key << ": " << row.icon;
          }
    }
  }
  // The walk reached the descriptors and their code tables.
  EXPECT_GE(typesSeen, 9);
  EXPECT_GT(codeRowsSeen, 20);
}

}  // namespace
}  // namespace vestrel
