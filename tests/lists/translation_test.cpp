// Every text of every list comes from the catalogue: in English no Russian key is left over.
#include <gtest/gtest.h>

#include "app/cp1251.h"
#include "bus/nodes.h"
#include "central/image.h"
#include "lists/lists_fixture.h"

namespace vestrel::lists::test {
namespace {

// Looks for a UTF-8 lead byte from 0xD0 to 0xD3, which starts every two-byte character from U+0400
// to U+04FF, the Cyrillic block; ASCII text never contains these bytes.
bool HasCyrillic(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0xD0 && c <= 0xD3) return true;
  return false;
}

class TranslatedLists : public ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    Loaded(1, 0, 200);
    Loaded(2, 1, 100);
    Loaded(12, 1, 101);
    Loaded(3, 3, 101);
    Loaded(4, 4, 100);
    Loaded(5, 2, 104, 1);
    Loaded(15, 2, 100, 1);
    Loaded(6, 5, 200, 1);
    Loaded(20, 20, 100);
    Loaded(21, 21, 100);
    Loaded(22, 22, 100);
    fb.Declare(30, 1, 101);  // not read
    // Writes the central unit's image directly, so the central lists have entries to show; these
    // values reappear in the captions checked at the end of the first test, for instance address
    // 12 with type 40.
    uint8_t* im = fb.bus.central.current.data();
    im[central::kDeviceList + 3] = 3;
    im[central::kDeviceList + 12] = 40;
    im[central::kTypeLoops + 40] = 1;
    central::ImageView(im).SetZoneNumber(511, 1);
    central::ImageView(im).SetGroupNumber(127, 2);
  }

  // Everything the main window can show for the devices above.
  std::vector<ListContent> Everything() {
    std::vector<ListContent> all;
    all.push_back(DeviceNode(30));
    // Visits each device node and every group list that the device's module offers, so a leftover
    // catalogue key in any of them fails the test.
    for (uint8_t a : {1, 2, 12, 3, 4, 5, 15, 6, 20, 21, 22}) {
      all.push_back(DeviceNode(a));
      for (const GroupNode& g : DeviceGroups(fb.bus.Module(a)))
        all.push_back(Group(a, g.code, g.panel));
    }
    return all;
  }
};

TEST_F(TranslatedLists, EnglishLeavesNoRussianText) {
  UseLanguage("EN");
  // An ASSERT, so that if the switch to English did not take, the test stops here instead of
  // reporting every row.
  ASSERT_EQ(DeviceNode(30).rows.at(0).caption, "The device has not been read");
  std::size_t texts = 0;
  for (const ListContent& c : Everything()) {
    for (const ListColumn& col : c.columns) {
      EXPECT_FALSE(HasCyrillic(col.caption)) << col.caption;
      ++texts;
    }
    for (const ListRow& row : c.rows) {
      // Product names are names, not texts of the program.
      if (row.caption.find("Ралеф") == std::string::npos) {
        EXPECT_FALSE(HasCyrillic(row.caption)) << row.caption;
      }
      for (const std::string& s : row.subItems) EXPECT_FALSE(HasCyrillic(s)) << s;
      ++texts;
    }
  }
  // Guards against a vacuous pass: with no lists, or only empty ones, every Cyrillic check above
  // would hold trivially.
  EXPECT_GT(texts, 500u);

  EXPECT_EQ(Group(1, kGroupZones).rows.at(0).caption, "PS fault");
  EXPECT_EQ(Group(1, kGroupZones).rows.at(1).caption, "Zone: 001");
  EXPECT_EQ(Group(1, kGroupSysRelays).rows.at(0).caption, "Device: 003 Relay: 001");
  EXPECT_EQ(Group(1, kGroupDevices).rows.at(1).caption, "Address: 012 Type: User tip #40");
  EXPECT_EQ(Group(2, kGroupOutputs).rows.at(0).caption, "Relay №01");
  EXPECT_EQ(Group(22, kGroupInputs).rows.at(0).caption.substr(0, 6), "LP-01 ");
  EXPECT_EQ(Group(4, kGroupStates).rows.at(0).caption, "LP-129 Line monitoring");
  EXPECT_EQ(Group(20, kGroupTimers).columns.at(0).caption, " Timer jobs ");
}

TEST_F(TranslatedLists, UkrainianSystemZoneNameIsStoredInTheImage) {
  UseLanguage("UK");
  const ListContent zones = Group(1, kGroupZones);
  ASSERT_FALSE(zones.rows.empty());
  EXPECT_EQ(zones.rows[0].caption, "Несправність ДЕЖ");
  // Filling the zone list in Ukrainian also writes the system zone's name into the image,
  // CP1251-encoded in a field of kNameSize bytes; converting it back must give the same text.
  EXPECT_EQ(Cp1251ToUtf8(reinterpret_cast<const char*>(fb.bus.central.current.data() +
                                                       central::kZoneNames),
                         central::kNameSize),
            "Несправність ДЕЖ");
  EXPECT_EQ(Group(1, kGroupPasswords).rows.at(0).caption, "Доступ 3-й рівень");
  // The element number stays at characters 4 and 5 behind a three-character prefix.
  const std::string input = Group(21, kGroupInputs).rows.at(4).caption;
  // Compared in bytes: each Cyrillic letter takes two bytes of UTF-8, so the prefix length comes
  // from the literal's size rather than from a count of characters.
  EXPECT_EQ(input.substr(0, std::string("ШС-05 ").size()), "ШС-05 ");
}

}  // namespace
}  // namespace vestrel::lists::test
