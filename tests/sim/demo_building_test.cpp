// The demonstration bus's central unit holds a building: every central unit list has rows, and
// the image is what the configurator would write (compacted, under a valid checksum).
#include <gtest/gtest.h>

#include "app/i18n.h"
#include "central/image.h"
#include "demo_building.h"
#include "lists/lists.h"
#include "simulator.h"

namespace vestrel::sim {
namespace {

// The row whose caption starts with `prefix`.
lists::ListRow Row(const lists::ListContent& c, const std::string& prefix) {
  for (const auto& r : c.rows)
    if (r.caption.rfind(prefix, 0) == 0) return r;
  return {};
}

std::vector<std::string> Captions(const lists::ListContent& c) {
  std::vector<std::string> out;
  for (const auto& r : c.rows) out.push_back(r.caption);
  return out;
}

TEST(DemoBuilding, EveryCentralUnitListShowsTheBuilding) {
  UseLanguage("");
  std::vector<uint8_t> image = DemoBuildingImage();
  ASSERT_EQ(image.size(), central::kImageSize);
  EXPECT_TRUE(central::ChecksumValid(image.data()));
  // Compacting it again changes nothing: a write of the read image sends no zone elsewhere.
  std::vector<uint8_t> again = image;
  BusEvents events;
  central::CompactImage(again.data(), events);
  central::StampChecksum(again.data());
  EXPECT_EQ(again, image);

  EXPECT_EQ(lists::ModuleListFill(image.data()).rows.size(), 11u);
  const lists::ListContent zones = lists::ZonListFill(image.data());
  ASSERT_EQ(zones.rows.size(), 7u);
  EXPECT_EQ(zones.rows[0].subItems, (std::vector<std::string>{"Системная", "127(1 - 2)"}));
  EXPECT_EQ(Row(zones, "Зона: 001").caption, "Зона: 001 (Вестибюль)");
  EXPECT_EQ(Row(zones, "Зона: 001").subItems, (std::vector<std::string>{"Пожарная", "001(1 - 4)"}));
  EXPECT_EQ(Row(zones, "Зона: 005").subItems,
            (std::vector<std::string>{"Технологическая", "007(129), 020(9 - 10)"}));
  EXPECT_EQ(Row(zones, "Зона: 006").subItems, (std::vector<std::string>{"Зависимая", "008(1), 021(9, 12)"}));
  EXPECT_EQ(Captions(lists::GroupListFill(image.data())), std::vector<std::string>{"Группа: 010 (Корпус А)"});
  EXPECT_EQ(lists::GroupListFill(image.data()).rows[0].subItems.at(0), "001 - 003");

  const lists::ListContent relays = lists::SysReleListFill(image.data());
  auto relay = [&](const std::string& prefix) { return Row(relays, prefix); };
  EXPECT_EQ(relay("Прибор: 005 Реле: 001").caption, "Прибор: 005 Реле: 001 (1/30/2)");
  EXPECT_EQ(relay("Прибор: 005 Реле: 001").subItems.at(0), "001 - 003");
  EXPECT_EQ(relay("Прибор: 005 Реле: 002").caption, "Прибор: 005 Реле: 002 (3/120/0)");
  EXPECT_EQ(relay("Прибор: 006 Реле: 006").subItems.at(0), "000");
  EXPECT_EQ(Captions(lists::LevelPwdFill(image.data())).size(), 3u);
  EXPECT_EQ(lists::LevelPwdFill(image.data()).rows[1].subItems.at(0), "2718");
  const central::ConstImageView v(image.data());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.LoopName(0)), 15), "\xC2\xE5\xF1\xF2\xE8\xE1\xFE\xEB\xFC \xC4\xC8\xCF 1");

  // The simulator's demonstration unit starts with it.
  EXPECT_EQ(DemoDevices().front().address, 127);
  EXPECT_EQ(DemoDevices().front().memory, DemoBuildingImage());
}

}  // namespace
}  // namespace vestrel::sim
