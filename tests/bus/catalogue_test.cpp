// The device catalogue: its rows as the lists and the tree use them, the buffer size of each
// image family, and which version slot serves a device.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/cp1251.h"
#include "app/prompt.h"
#include "bus/bus.h"
#include "support/files_fixture.h"
#include "support/scripted_port.h"

namespace vestrel {
namespace {

TEST(DeviceCatalogue, RowsAndImageSizes) {
  struct Row {
    unsigned type;
    const char* name;
    int loops, relays;
    uint32_t indicators;
    int treeIcon, listIcon, slot0, slot1;
    std::size_t imageSize;  // 0: the central unit's own buffers
  };
  const Row rows[] = {
      {0, "Ралеф-УЛМА", 3, 0, 0, 1, 1, 200, 0, 0},
      {1, "Ралеф-ВЕЛА", 20, 5, 0, 2, 18, 100, 101, 434},
      {2, "Ралеф-ГИРА", 0, 0, 252, 3, 24, 100, 104, 2642},
      {3, "Ралеф-ДЕНА", 0, 6, 0, 11, 19, 100, 101, 30},
      {4, "Ралеф-KIMA", 132, 1, 0, 72, 28, 100, 0, 785},
      {5, "Ралеф-СИРА", 12, 0, 304, 3, 24, 200, 0, 2642},
      {20, "Ралеф-ТАРВВ", 40, 3, 0, 45, 27, 100, 0, 214},
      {21, "Ралеф-ТАРВН", 60, 3, 0, 46, 34, 100, 0, 126},
      {22, "Ралеф-ТАРВЗ", 40, 3, 0, 47, 31, 100, 0, 86},
  };
  int used = 0;
  for (unsigned t = 0; t < kCatalogueRows; ++t) used += CatalogueRowUsed(t);
  EXPECT_EQ(used, static_cast<int>(std::size(rows)));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const ModuleTypeEntry& e = CatalogueRow(r.type);
    EXPECT_EQ(e.Type, r.type);
    EXPECT_STREQ(e.Name, r.name);
    EXPECT_EQ(e.LoopCount, r.loops);
    EXPECT_EQ(e.RelayCount, r.relays);
    EXPECT_EQ(e.IndicatorCount, r.indicators);
    EXPECT_EQ(e.TreeIcon, r.treeIcon);
    EXPECT_EQ(e.ListIcon, r.listIcon);
    EXPECT_EQ(e.Versions[0].Version, r.slot0);
    EXPECT_EQ(e.Versions[1].Version, r.slot1);
    for (const VersionSlotEntry& s : e.Versions) {
      EXPECT_EQ(s.Read != nullptr, s.Version != 0);
      EXPECT_EQ(s.Write != nullptr, s.Version != 0);
    }
    EXPECT_EQ(ImageSlotOf(r.type).size, r.imageSize);
    // The module table keeps the name in 17 bytes of Windows-1251 with room for a zero.
    EXPECT_LT(Utf8ToCp1251(r.name).size(), sizeof ModuleEntry::Name);
  }
  // Each family keeps its images in a store of its own; the two panel generations share theirs,
  // the central unit has none.
  EXPECT_FALSE(ImageSlotOf(0).Used());
  EXPECT_EQ(ImageSlotOf(2).store, ImageSlotOf(5).store);
  std::set<unsigned> stores;
  for (unsigned t : {1u, 2u, 3u, 4u, 20u, 21u, 22u}) {
    EXPECT_LT(ImageSlotOf(t).store, kImageStores);
    stores.insert(ImageSlotOf(t).store);
  }
  EXPECT_EQ(stores.size(), 7u);
  EXPECT_FALSE(CatalogueRowUsed(7));
  EXPECT_EQ(CatalogueRow(7).Type, 7);
  EXPECT_FALSE(CatalogueRowUsed(200));
}

TEST(DeviceCatalogue, TheFirstSlotOfEqualVersionServesAndAnEmptySlotEndsTheSearch) {
  struct Case {
    unsigned type, version;
    int slot;
  };
  const Case cases[] = {
      {1, 100, 0}, {1, 101, 1}, {1, 102, -1}, {2, 104, 1}, {3, 101, 1}, {0, 200, 0},
      {0, 100, -1}, {4, 100, 0},
      {4, 0, -1},   // an empty slot is no match for version 0
      {7, 0, -1},   {7, 100, -1}, {31, 0, -1}, {40, 100, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindVersionSlot(c.type, c.version), c.slot) << c.type << " v" << c.version;
}

TEST(DeviceCatalogue, AnEmptySlotOrRowRunsNothing) {
  test::ScriptedPort port;
  test::ScriptedPrompt prompt;
  CountingProgress progress;
  SystemSettings settings;
  Bus bus(port, prompt, progress, settings);
  struct Case {
    uint8_t type, slot;
  };
  for (const Case c : {Case{4, 1}, Case{20, 1}, Case{7, 0}, Case{1, 2}}) {
    ModuleEntry e;
    e.Type = c.type;
    e.Address = 9;
    e.VersionSlot = c.slot;
    e.Version = 100;
    e.ConfigLoaded = 1;
    EXPECT_FALSE(RunReadRoutine(bus, e)) << int{c.type} << "/" << int{c.slot};
    EXPECT_FALSE(RunWriteRoutine(bus, e)) << int{c.type} << "/" << int{c.slot};
  }
  EXPECT_TRUE(port.sent.empty());
  EXPECT_TRUE(prompt.shown.empty());
}

}  // namespace
}  // namespace vestrel
