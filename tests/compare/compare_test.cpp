// Comparing configurations: every family's element fields are found by their group and key, the
// values are told in the lists' words, what no field covers is listed by byte, and what cannot
// be compared (another type or firmware, a file that loads converted, a device on one side) is
// an error rather than a list of differences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "app/cp1251.h"
#include "app/edition.h"
#include "app/i18n.h"
#include "central/image.h"
#include "compare/compare.h"
#include "compare/sources.h"
#include "devices/family.h"
#include "devices/cabinet/cabinet.h"
#include "devices/fields.h"
#include "devices/relay/dena.h"
#include "files/device_file.h"
#include "files/new_config.h"
#include "files/system_file.h"
#include "support/files_fixture.h"

namespace vestrel::compare {
namespace {

using test::FileBus;

Snapshot Factory(uint8_t type, unsigned version, uint8_t address = 1, unsigned panels = 0) {
  Snapshot s;
  s.address = address;
  s.type = type;
  s.version = version;
  s.panelCount = panels;
  s.memory = FactoryMemory(type, version, address);
  return s;
}

// A stored field whose change the comparison must find: the first stored field of the group
// that is not shown beside narrower ones.
const Field* FirstStoredField(const FieldGroup& g) {
  for (const Field& f : g.fields)
    if (f.encoding != Encoding::Number && f.encoding != Encoding::Name && f.encoding != Encoding::Derived &&
        !f.sharesByte)
      return &f;
  return nullptr;
}

class Comparison : public ::testing::Test {
 protected:
  void SetUp() override { UseLanguage(""); }
  void TearDown() override { UseLanguage(""); }
};

// The fields of `g` that read bit `mask` of byte `byte` of record r.
std::vector<std::string> FieldsOnBit(const FieldGroup& g, int r, std::size_t byte, uint8_t mask) {
  std::vector<std::string> keys;
  for (const Field& f : g.fields)
    for (int e = 0; e < std::max(f.count, 1); ++e)
      for (const FieldBits& b : BitsOf(f, r, e))
        if (b.byte == byte && (b.mask & mask)) keys.push_back(f.count > 0 ? std::string(f.key) + "[" + std::to_string(e) + "]" : f.key);
  return keys;
}

bool Readable(const std::string& text) {
  return text.find("\\x") == std::string::npos &&
         std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Every bit of every field of every family's field tables (the first and the last record, the
// first and the last value of an array): changing it gives exactly one difference, named by that
// field (by the narrowest field that reads the bit, where a byte is shown whole beside its bits),
// with different words on the two sides and a caption without control characters. The central
// unit pairs its records by identity and has its own walk (central_compare_test.cpp).
TEST_F(Comparison, EveryBitOfEveryFieldIsOneDifferenceNamedByItsField) {
  int bits = 0;
  for (const Edition edition : {Edition::V2010, Edition::V1052}) {
    EditionScope scope(edition);
    for (const FamilyDescriptor* family : Families()) {
      for (const TypeDescriptor& type : family->types) {
        if (type.type == kTypeCentral) continue;
        for (const VersionSlotEntry& slot : type.slots) {
          if (slot.Version == 0) continue;
          const Layout* layout = DeviceLayout(type.type, slot.Version);
          ASSERT_NE(layout, nullptr);
          ASSERT_NE(layout->fields, nullptr) << "type " << int(type.type);
          const unsigned panels = type.maxPanels > 0 ? static_cast<unsigned>(type.maxPanels) : 0;
          const Snapshot base = Factory(type.type, slot.Version, 1, panels);
          ASSERT_FALSE(base.memory.empty());
          for (const FieldGroup& g : layout->fields->groups) {
            EXPECT_TRUE(GroupCaptionKnown(g.key)) << g.key;
            const int last = g.single ? 0 : GroupRecords(g, panels) - 1;
            for (const Field& f : g.fields) {
              if (BitsOf(f, 0).empty()) continue;
              for (const int r : {g.single ? 0 : g.first, last}) {
                for (const int e : {0, std::max(f.count, 1) - 1}) {
                  for (const FieldBits& fb : BitsOf(f, r, e)) {
                    for (int bit = 0; bit < 8; ++bit) {
                      const auto mask = static_cast<uint8_t>(1 << bit);
                      if (!(fb.mask & mask)) continue;
                      SCOPED_TRACE(std::string(type.name) + " " + std::to_string(slot.Version) + " " + g.key + "/" +
                                   std::to_string(r) + "/" + f.key + " byte " + std::to_string(fb.byte) + " bit " +
                                   std::to_string(bit));
                      Snapshot changed = base;
                      changed.memory[fb.byte] ^= mask;
                      const DeviceComparison c = CompareSnapshots(base, changed);
                      ASSERT_TRUE(c.error.empty()) << c.error;
                      EXPECT_TRUE(c.bytes.empty());
                      ASSERT_EQ(c.fields.size(), 1u);
                      const FieldDifference& d = c.fields[0];
                      EXPECT_EQ(d.group, g.key);
                      EXPECT_EQ(d.record, r);
                      const std::vector<std::string> named = FieldsOnBit(g, r, fb.byte, mask);
                      EXPECT_NE(std::find(named.begin(), named.end(), d.field), named.end()) << d.field;
                      if (!f.sharesByte) {
                        EXPECT_EQ(d.field, f.count > 0 ? std::string(f.key) + "[" + std::to_string(e) + "]"
                                                       : std::string(f.key));
                      }
                      EXPECT_NE(d.left, d.right);
                      EXPECT_TRUE(Readable(d.caption) && Readable(d.element)) << d.element << ", " << d.caption;
                      ++bits;
                    }
                  }
                }
              }
            }
          }
        }
      }
    }
  }
  EXPECT_GT(bits, 1000);
}

// The four-line module's component flags ("Зависимость", "Автосброс") are fields of their own.
TEST_F(Comparison, FourLineModuleComponentFlagsAreCompared) {
  const Snapshot base = Factory(kTypeKima, 100);
  for (const std::size_t byte : {556u, 557u}) {
    Snapshot changed = base;
    ASSERT_GT(changed.memory.size(), byte);
    changed.memory[byte] ^= 0x09;  // dependence and automatic reset
    const DeviceComparison c = CompareSnapshots(base, changed);
    EXPECT_EQ(c.fields.size(), 2u) << byte;
    EXPECT_TRUE(c.bytes.empty()) << byte;
  }
}

// An indicator is named as the indicator lists name it: its panel node and its number there.
TEST_F(Comparison, IndicatorsAreToldByTheirPanelAndNumberAsTheListsDo) {
  const struct {
    Edition edition;
    uint8_t type;
    unsigned version;
    int record;
    const char* element;
  } cases[] = {
      {Edition::V2010, kTypeSira, 200, 2, "Панель №0, Индикатор №003"},
      {Edition::V2010, kTypeSira, 200, 65, "Панель №2, Индикатор №002"},
      {Edition::V1052, kTypeGira, 100, 0, "Панель №1, Индикатор №001"},
      {Edition::V1052, kTypeGira, 100, 61, "Панель №2, Индикатор №002"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.element);
    EditionScope scope(k.edition);
    const Snapshot a = Factory(k.type, k.version, 1, 3);
    const Field* zone = FindField(*FindGroup(*DeviceLayout(k.type, k.version)->fields, "indicators"), "zone");
    ASSERT_NE(zone, nullptr);
    Snapshot b = a;
    b.memory[BitsOf(*zone, k.record).front().byte] ^= 1;
    const DeviceComparison c = CompareSnapshots(a, b);
    ASSERT_EQ(c.fields.size(), 1u);
    EXPECT_EQ(c.fields[0].element, k.element);
  }
}

// Inputs, states and the four-line module's components are told as their lists name them.
TEST_F(Comparison, InputsStatesAndComponentsAreToldAsTheirListsNameThem) {
  const struct {
    uint8_t type;
    unsigned version;
    const char* group;
    int record;
    const char* element;
  } cases[] = {
      {kTypeKima, 100, "loops", 36, "Шлейф №037(2-05)"},
      {kTypeKima, 100, "states", 1, "ШС-130 Питание выхода"},
      {kTypeSira, 200, "inputs", 0, "ШС-01 Кнопка 1.1 ПУСК"},
      {kTypeRPump, 100, "inputs", 8, "ШС-09 КМ1(H1)"},
      {kTypeRPump, 100, "states", 0, nullptr},
      {kTypeRValve, 100, "inputs", 9, "ШС-10 Закрыть (КМ)"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.group) + " " + std::to_string(k.type));
    const Snapshot a = Factory(k.type, k.version, 1, k.type == kTypeSira ? 1 : 0);
    const FieldGroup* g = FindGroup(*DeviceLayout(k.type, k.version)->fields, k.group);
    ASSERT_NE(g, nullptr);
    const Field* f = FirstStoredField(*g);
    ASSERT_NE(f, nullptr);
    Snapshot b = a;
    b.memory[BitsOf(*f, k.record).front().byte] ^= BitsOf(*f, k.record).front().mask;
    const DeviceComparison c = CompareSnapshots(a, b);
    ASSERT_EQ(c.fields.size(), 1u);
    // The pump's first logic state is element 21 of its name list.
    const std::string expected = k.element ? k.element : "ШС-21 " + std::string(cabinet::PumpShsName[20]);
    EXPECT_EQ(c.fields[0].element, expected);
  }
}

TEST_F(Comparison, EqualImagesHaveNoDifferences) {
  const Snapshot a = Factory(kTypeCentral, 200, 127);
  const DeviceComparison c = CompareSnapshots(a, a);
  EXPECT_TRUE(c.Equal());
  EXPECT_TRUE(DifferenceLines(c, true).empty());
}

TEST_F(Comparison, RelayProgramIsToldInTheListsWordsWithItsElement) {
  const Snapshot a = Factory(kTypeDena, 101, 3);
  Snapshot b = a;
  b.memory[dena::Program101(2) - dena::kArea101] = 10;
  const DeviceComparison c = CompareSnapshots(a, b);
  ASSERT_EQ(c.fields.size(), 1u);
  EXPECT_EQ(c.fields[0].element, "Реле №03");
  EXPECT_EQ(c.fields[0].caption, "Начальное состояние реле");
  EXPECT_EQ(c.fields[0].right, "10 - ПЦН");
  EXPECT_EQ(DifferenceLines(c, true).front(),
            "003 Реле №03, Начальное состояние реле: " + c.fields[0].left + " -> 10 - ПЦН");
  EXPECT_TRUE(c.bytes.empty());
}

TEST_F(Comparison, CentralUnitNamesInWindows1251AndItsCheckValueOnlyForAByteCheck) {
  const Snapshot a = Factory(kTypeCentral, 200, 127);
  Snapshot b = a;
  uint8_t* im = b.memory.data();
  central::ImageView v(im);
  v.SetZoneNumber(5, 17);
  StoreCp1251(reinterpret_cast<char*>(v.ZoneName(5)), central::kNameSize, "Склад №2");
  im[central::kChecksum] ^= 0xFF;  // covered by no field
  const DeviceComparison c = CompareSnapshots(a, b);
  ASSERT_TRUE(c.error.empty());
  ASSERT_EQ(c.fields.size(), 1u);
  // A zone is known by its number: a new one is one difference.
  EXPECT_EQ(c.fields[0].change, Change::Added);
  EXPECT_EQ(c.fields[0].element, "Зона: 017 «Склад №2»");
  EXPECT_EQ(DifferenceLines(c, false), std::vector<std::string>{"Зона: 017 «Склад №2»: добавлено"});
  // The check value follows from the rest: only a comparison of every byte lists it, as a byte
  // no field covers.
  EXPECT_TRUE(c.bytes.empty());
  const DeviceComparison every = CompareSnapshots(a, b, true);
  ASSERT_EQ(every.bytes.size(), 1u);
  EXPECT_EQ(every.bytes[0].offset, central::kChecksum);
  char line[96];
  EXPECT_EQ(every.bytes[0].role, ByteRole::CheckValue);
  std::snprintf(line, sizeof line, "контрольная сумма, байт 0xFFFE: 0x%02X -> 0x%02X", a.memory[central::kChecksum],
                b.memory[central::kChecksum]);
  EXPECT_EQ(DifferenceLines(every, false).back(), line);
}

// A self-checked block saved at another address: a byte check names the block's own address and
// its check value as such, in the lines and in the JSON.
TEST_F(Comparison, ABlocksOwnAddressAndCheckValueAreNamedInAByteCheck) {
  const Snapshot a = Factory(kTypeDena, 101, 5);
  const Snapshot b = Factory(kTypeDena, 101, 9);
  ASSERT_TRUE(CompareSnapshots(a, b).Equal());
  const DeviceComparison every = CompareSnapshots(a, b, true);
  const std::size_t size = a.memory.size();
  ASSERT_FALSE(every.bytes.empty());
  for (const ByteDifference& d : every.bytes) {
    SCOPED_TRACE(d.offset);
    EXPECT_EQ(d.role, d.offset == 2 ? ByteRole::OwnAddress : ByteRole::CheckValue);
    EXPECT_TRUE(d.offset == 2 || d.offset >= size - 2);
  }
  EXPECT_EQ(DifferenceLines(every, false).front(), "собственный адрес, байт 0x0002: 0x05 -> 0x09");
  const std::string json = DifferencesJson({every});
  EXPECT_NE(json.find("\"role\": \"own address\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"role\": \"check value\""), std::string::npos) << json;
}

TEST_F(Comparison, ADifferentTypeVersionOrPanelCountIsNoSilentComparison) {
  const DeviceComparison type = CompareSnapshots(Factory(kTypeRFan, 100), Factory(kTypeRPump, 100));
  EXPECT_FALSE(type.error.empty());
  EXPECT_TRUE(type.fields.empty() && type.bytes.empty());
  const DeviceComparison version = CompareSnapshots(Factory(kTypeDena, 100), Factory(kTypeDena, 101));
  EXPECT_NE(version.error.find("1.00"), std::string::npos) << version.error;
  EXPECT_NE(version.error.find("1.01"), std::string::npos) << version.error;
  const DeviceComparison panels = CompareSnapshots(Factory(kTypeSira, 200, 1, 1), Factory(kTypeSira, 200, 1, 3));
  ASSERT_EQ(panels.fields.size(), 1u);
  EXPECT_EQ(panels.fields[0].field, "panel_count");
  EXPECT_EQ(panels.fields[0].left + ">" + panels.fields[0].right, "1>3");
}

TEST_F(Comparison, ACentralUnitFileOfFirmware100KeepsItsVersion) {
  FileBus f;
  f.Declare(127, kTypeCentral, 200);
  ASSERT_TRUE(files::NewConfiguration(f.bus, 127));
  std::vector<uint8_t> file = files::DeviceFileContent(f.bus, 127);
  ASSERT_FALSE(file.empty());
  Result told;
  const auto as200 = DeviceFileSnapshot(file, told);
  ASSERT_TRUE(as200);
  EXPECT_EQ(as200->version, 200u);
  EXPECT_TRUE(CompareSnapshots(*SnapshotOf(f.bus, 127), *as200).Equal());

  std::vector<uint8_t> old(2 + CentralStore::kLoad100Size, 0);
  old[1] = 100;
  const auto as100 = DeviceFileSnapshot(old, told);
  ASSERT_TRUE(as100);
  EXPECT_EQ(as100->version, 100u);
  const DeviceComparison c = CompareSnapshots(*as100, *SnapshotOf(f.bus, 127));
  EXPECT_NE(c.error.find("1.00"), std::string::npos) << c.error;
  EXPECT_TRUE(c.fields.empty() && c.bytes.empty());

  // A file that fails its checks is refused with the message opening it gives.
  file.resize(10);
  EXPECT_FALSE(DeviceFileSnapshot(file, told));
  EXPECT_EQ(told.code, OutcomeCode::FileError);
  EXPECT_EQ(test::NoticeTexts(told), std::vector<std::string>{"Файл конфигурации запорчен!"});
}

TEST_F(Comparison, SystemsArePairedByAddress) {
  FileBus f;
  f.Declare(3, kTypeDena, 101);
  f.Declare(20, kTypeRFan, 100);
  ASSERT_TRUE(files::NewConfiguration(f.bus, 3));
  ASSERT_TRUE(files::NewConfiguration(f.bus, 20));
  const std::vector<Snapshot> left = SystemSnapshots(f.bus);
  ASSERT_EQ(left.size(), 2u);
  // The cabinet's first field changes, the relay module goes, a pump cabinet comes.
  const FieldGroup& g = DeviceLayout(kTypeRFan, 100)->fields->groups.front();
  const Field* changed = FirstStoredField(g);
  ASSERT_NE(changed, nullptr);
  f.Current(20)[BitsOf(*changed, 0).front().byte] ^= 1;
  f.bus.Module(3) = ModuleEntry{};
  f.Declare(21, kTypeRPump, 100);
  ASSERT_TRUE(files::NewConfiguration(f.bus, 21));
  Result told;
  const auto right = SystemFileSnapshots(files::SystemFileContent(f.bus), told);
  ASSERT_TRUE(right);
  EXPECT_TRUE(told.Ok());
  const std::vector<DeviceComparison> c = CompareSystems(left, *right);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].address, 3);
  EXPECT_EQ(c[0].error, "Прибор есть только в первой конфигурации.");
  EXPECT_EQ(c[1].address, 20);
  ASSERT_EQ(c[1].fields.size(), 1u);
  EXPECT_EQ(c[1].fields[0].field, changed->key);
  EXPECT_EQ(c[2].address, 21);
  EXPECT_EQ(c[2].error, "Прибор есть только во второй конфигурации.");
}

TEST_F(Comparison, JsonCarriesEveryDifferenceAndTheVerdict) {
  const Snapshot a = Factory(kTypeDena, 101, 3);
  Snapshot b = a;
  b.memory[dena::Program101(0) - dena::kArea101] = 9;
  const std::string equal = DifferencesJson({});
  EXPECT_NE(equal.find("\"equal\": true"), std::string::npos) << equal;
  const std::string json = DifferencesJson({CompareSnapshots(a, b)});
  EXPECT_NE(json.find("\"equal\": false"), std::string::npos) << json;
  EXPECT_NE(json.find("\"group\": \"relays\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"right\": \"9 - Лампа\""), std::string::npos) << json;
}

TEST_F(Comparison, GroupCaptionsAreTranslated) {
  UseLanguage("EN");
  for (const FamilyDescriptor* family : Families())
    for (const Layout& layout : family->layouts)
      if (layout.fields)
        for (const FieldGroup& g : layout.fields->groups) {
          const std::string caption = GroupCaption(g.key);
          EXPECT_TRUE(std::none_of(caption.begin(), caption.end(), [](char c) { return (c & 0x80) != 0; }))
              << g.key << ": " << caption;
        }
}

}  // namespace
}  // namespace vestrel::compare
