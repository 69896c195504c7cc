// The factory memory of every emulated device against fixtures written down by hand from the
// description of each layout (tests/files/factory, format in its README): the simulator's
// memory of a new device and the configurator's defaults must hold the same bytes. A difference
// is reported at its first offset with the fixture's name for the stretch and the field of the
// layout's field table that the byte belongs to.
//
// The fixtures' checksums are worked out here with a CRC of this file's own, so that nothing
// of the program's takes part in what is expected.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/edition.h"
#include "central/image.h"
#include "central/image100.h"
#include "device_model.h"
#include "devices/family.h"
#include "devices/fields.h"

namespace vestrel {
namespace {

// CRC-16/MODBUS: reflected polynomial 0xA001, start 0xFFFF, no final XOR.
uint16_t Modbus(const uint8_t* p, std::size_t n) {
  uint16_t crc = 0xFFFF;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int b = 0; b < 8; ++b) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
  }
  return crc;
}

struct Stretch {
  std::size_t first = 0, end = 0;  // [first, end)
  std::string what;                // the fixture's comment
};

struct Fixture {
  std::string name;
  unsigned type = 0;
  std::vector<unsigned> versions;
  std::vector<Edition> editions;
  std::size_t size = 0, device = 0;
  std::vector<uint8_t> bytes;
  std::vector<Stretch> stretches;

  std::string StretchAt(std::size_t offset) const {
    for (const Stretch& s : stretches)
      if (offset >= s.first && offset < s.end) return s.what;
    return "";
  }
};

// Reads a fixture for a device at bus address `address`; an error names the line.
std::optional<Fixture> ParseFixture(const std::string& name, std::istream& in, uint8_t address, std::string& error) {
  Fixture f;
  f.name = name;
  struct Crc {
    std::size_t at, first, last;
  };
  std::vector<Crc> crcs;
  std::string raw;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    error = name + " line " + std::to_string(lineNo) + ": " + why;
    return std::nullopt;
  };
  auto byteOf = [](const std::string& t, uint8_t& out) {
    if (t.size() != 2 || !std::isxdigit(static_cast<unsigned char>(t[0])) || !std::isxdigit(static_cast<unsigned char>(t[1])))
      return false;
    out = static_cast<uint8_t>(std::stoul(t, nullptr, 16));
    return true;
  };
  while (std::getline(in, raw)) try {
    ++lineNo;
    std::string comment;
    if (const std::size_t hash = raw.find('#'); hash != std::string::npos) {
      comment = raw.substr(hash + 1);
      comment.erase(0, comment.find_first_not_of(' '));
      raw.resize(hash);
    }
    std::istringstream line(raw);
    std::string head;
    if (!(line >> head)) continue;
    if (head == "type") {
      line >> f.type;
    } else if (head == "versions") {
      for (unsigned v; line >> v;) f.versions.push_back(v);
    } else if (head == "editions") {
      for (std::string e; line >> e;) {
        if (e == "2010") f.editions.push_back(Edition::V2010);
        else if (e == "1052") f.editions.push_back(Edition::V1052);
        else return fail("unknown edition " + e);
      }
    } else if (head == "size") {
      line >> f.size;
    } else if (head == "device") {
      line >> f.device;
    } else if (head.size() == 5 && head.back() == ':') {
      const std::size_t offset = std::stoul(head.substr(0, 4), nullptr, 16);
      if (offset != f.bytes.size())
        return fail("stretch at " + head + " but the bytes before it end at " + std::to_string(f.bytes.size()));
      const std::size_t first = f.bytes.size();
      std::string rest, tok;
      std::getline(line, rest);
      // A group [..]*n becomes one token.
      std::istringstream toks(rest);
      while (toks >> tok) {
        if (tok.front() == '[') {
          std::string group = tok;
          while (group.find(']') == std::string::npos && toks >> tok) group += " " + tok;
          const std::size_t close = group.find(']');
          if (close == std::string::npos || group.compare(close, 2, "]*") != 0) return fail("bad group " + group);
          const unsigned long times = std::stoul(group.substr(close + 2));
          std::istringstream inner(group.substr(1, close - 1));
          std::vector<uint8_t> unit;
          for (std::string b; inner >> b;) {
            uint8_t v = 0;
            if (!byteOf(b, v)) return fail("bad byte " + b + " in a group");
            unit.push_back(v);
          }
          for (unsigned long i = 0; i < times; ++i) f.bytes.insert(f.bytes.end(), unit.begin(), unit.end());
        } else if (tok == "addr") {
          f.bytes.push_back(address);
        } else if (tok.rfind("crc(", 0) == 0) {
          const std::size_t dash = tok.find('-'), close = tok.find(')');
          if (dash == std::string::npos || close == std::string::npos) return fail("bad " + tok);
          const std::size_t a = std::stoul(tok.substr(4, dash - 4), nullptr, 16);
          const std::size_t b = std::stoul(tok.substr(dash + 1, close - dash - 1), nullptr, 16);
          if (a > b || b >= f.bytes.size()) return fail(tok + " covers bytes not yet written");
          crcs.push_back({f.bytes.size(), a, b});
          f.bytes.push_back(0);
          f.bytes.push_back(0);
        } else {
          const std::size_t star = tok.find('*');
          uint8_t v = 0;
          if (!byteOf(tok.substr(0, star), v)) return fail("bad byte " + tok);
          const unsigned long times = star == std::string::npos ? 1 : std::stoul(tok.substr(star + 1));
          f.bytes.insert(f.bytes.end(), times, v);
        }
      }
      f.stretches.push_back({first, f.bytes.size(), comment});
    } else {
      return fail("unknown line " + head);
    }
  } catch (const std::exception&) {
    return fail("unreadable number");
  }
  if (f.size == 0 || f.bytes.size() != f.size)
    return fail("the stretches hold " + std::to_string(f.bytes.size()) + " bytes, the fixture says " + std::to_string(f.size));
  if (f.versions.empty() || f.editions.empty()) return fail("no versions or no editions");
  if (f.device == 0) f.device = f.size;
  if (f.device > f.size) return fail("the device holds more than the memory");
  for (const Crc& c : crcs) {
    const uint16_t v = Modbus(f.bytes.data() + c.first, c.last - c.first + 1);
    f.bytes[c.at] = static_cast<uint8_t>(v & 0xFF);
    f.bytes[c.at + 1] = static_cast<uint8_t>(v >> 8);
  }
  return f;
}

std::filesystem::path FixtureDir() { return std::filesystem::path(VESTREL_SOURCE_DIR) / "tests" / "files" / "factory"; }

std::vector<std::string> FixtureNames() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(FixtureDir()))
    if (e.path().extension() == ".hex") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

Fixture LoadFixture(const std::string& name, uint8_t address) {
  std::ifstream in(FixtureDir() / (name + ".hex"));
  std::string error;
  std::optional<Fixture> f = ParseFixture(name, in, address, error);
  if (!f) ADD_FAILURE() << error;
  return f.value_or(Fixture{});
}

// The field of the layout's field table that takes byte `offset` of the area, as
// "group.field[record]"; "" when no field takes it, or when the memory is not the layout's area
// (a 1.00 central unit's memory has its tables elsewhere than the image the configurator edits).
std::string FieldAt(unsigned type, unsigned version, std::size_t size, std::size_t offset) {
  const Layout* layout = FileLayout(type, version);
  if (!layout || !layout->fields || layout->size != size) return "";
  // A panel's groups as the fullest panel of its type has them.
  const TypeDescriptor* t = TypeDescription(type);
  const unsigned panels = t && t->maxPanels > 0 ? static_cast<unsigned>(t->maxPanels) : 0;
  for (const FieldGroup& g : layout->fields->groups)
    for (const Field& f : g.fields) {
      const int records = g.single ? 1 : GroupRecords(g, panels);
      for (int r = g.first; r < records; ++r)
        for (int e = 0; e < std::max(f.count, 1); ++e)
          for (const FieldBits& b : BitsOf(f, r, e))
            if (b.byte == offset)
              return std::string(g.key) + "." + f.key + "[" + std::to_string(r) + "]" +
                     (f.count > 0 ? "[" + std::to_string(e) + "]" : "");
    }
  return "";
}

// Where `actual` first departs from the fixture's first `expected.size()` bytes, described; none
// when they agree.
std::optional<std::string> FirstDifference(const Fixture& fixture, unsigned version, const std::vector<uint8_t>& expected,
                                           const std::vector<uint8_t>& actual) {
  const std::size_t n = std::min(expected.size(), actual.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (expected[i] == actual[i]) continue;
    std::ostringstream out;
    out << std::hex << std::uppercase << "offset 0x" << i << std::dec << " (" << i << "): expected " << int{expected[i]}
        << ", found " << int{actual[i]} << "; fixture: \"" << fixture.StretchAt(i) << "\"";
    if (const std::string field = FieldAt(fixture.type, version, fixture.size, i); !field.empty()) out << "; field " << field;
    return out.str();
  }
  if (expected.size() != actual.size())
    return "size: expected " + std::to_string(expected.size()) + ", found " + std::to_string(actual.size());
  return std::nullopt;
}

const char* EditionName(Edition e) { return e == Edition::V1052 ? "1.052" : "2.010"; }

class FactoryFixtures : public ::testing::TestWithParam<std::string> {};

// A new device on the simulated bus holds the fixture's bytes, with its own address where the
// memory keeps one and the checksum over it; the configurator's defaults agree.
TEST_P(FactoryFixtures, SimulatorAndConfiguratorHoldTheFixturesBytes) {
  constexpr uint8_t kAddress = 45;
  const Fixture f = LoadFixture(GetParam(), kAddress);
  ASSERT_FALSE(f.bytes.empty());
  const std::vector<uint8_t> deviceBytes(f.bytes.begin(), f.bytes.begin() + static_cast<std::ptrdiff_t>(f.device));
  for (Edition edition : f.editions) {
    EditionScope scope(edition);
    for (unsigned version : f.versions) {
      SCOPED_TRACE(testing::Message() << "edition " << EditionName(edition) << ", firmware " << version);
      const sim::Device d = sim::MakeDevice(kAddress, static_cast<uint8_t>(f.type), static_cast<uint8_t>(version), 0);
      if (auto diff = FirstDifference(f, version, deviceBytes, d.memory)) ADD_FAILURE() << "simulator: " << *diff;

      // The configurator: the central unit's factory image (with its checksum stamped as the
      // unit keeps it) and its 1.00 form; for every other type the whole area a new device of
      // its layout gets, with the bytes the device does not hold.
      std::vector<uint8_t> ours;
      if (f.type == kTypeCentral && version == 100) {
        ours = central::DefaultImage100();
      } else if (f.type == kTypeCentral) {
        ours = central::DefaultImage();
        central::StampChecksum(ours.data());
      } else if (const Layout* layout = DeviceLayout(f.type, version); layout && layout->fill) {
        std::vector<uint8_t> image(FamilyOfTypeCode(f.type)->imageSize, 0);
        layout->fill(image.data(), kAddress);
        const auto from = image.begin() + static_cast<std::ptrdiff_t>(layout->offset);
        ours.assign(from, from + static_cast<std::ptrdiff_t>(layout->size));
      }
      if (auto diff = FirstDifference(f, version, f.bytes, ours)) ADD_FAILURE() << "configurator: " << *diff;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryEmulatedDevice, FactoryFixtures, ::testing::ValuesIn(FixtureNames()),
                         [](const auto& info) {
                           std::string n = info.param;
                           std::replace_if(n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                           return n;
                         });

// Every type and firmware the simulator can put on the bus in either edition has a fixture.
TEST(FactoryFixtureSet, CoversEveryEmulatedTypeAndVersion) {
  std::vector<Fixture> fixtures;
  for (const std::string& name : FixtureNames()) fixtures.push_back(LoadFixture(name, 1));
  for (Edition edition : {Edition::V2010, Edition::V1052}) {
    EditionScope scope(edition);
    for (const FamilyDescriptor* family : Families())
      for (const TypeDescriptor& t : family->types)
        for (const VersionSlotEntry& slot : t.slots) {
          if (slot.Version == 0) continue;
          const bool found = std::any_of(fixtures.begin(), fixtures.end(), [&](const Fixture& f) {
            return f.type == t.type && std::count(f.versions.begin(), f.versions.end(), slot.Version) &&
                   std::count(f.editions.begin(), f.editions.end(), edition);
          });
          EXPECT_TRUE(found) << "no fixture for type " << int{t.type} << " firmware " << int{slot.Version}
                             << " in edition " << EditionName(edition);
        }
  }
}

// The comparison finds a changed byte and names it, and a fixture whose stretches do not add up
// is refused rather than read as something else.
TEST(FactoryFixtureSet, ReportsTheFirstDifferenceAndRefusesABrokenFixture) {
  const Fixture f = LoadFixture("twenty-loop-1.01", 7);
  ASSERT_EQ(f.bytes.size(), 220u);
  std::vector<uint8_t> changed = f.bytes;
  changed[0x17 + 19] = 50;  // loop 20's first time
  changed[0xD8] = 0;        // and a later byte: only the first is reported
  const auto diff = FirstDifference(f, 101, f.bytes, changed);
  ASSERT_TRUE(diff.has_value());
  EXPECT_NE(diff->find("offset 0x2A (42): expected 1, found 50"), std::string::npos) << *diff;
  EXPECT_NE(diff->find(".time1["), std::string::npos) << *diff;
  EXPECT_NE(diff->find("[19]"), std::string::npos) << *diff;
  EXPECT_FALSE(FirstDifference(f, 101, f.bytes, f.bytes).has_value());

  const struct {
    const char* text;
    const char* why;
  } broken[] = {
      {"type 3\nversions 100\neditions 2010\nsize 4\n0000: 00 00\n0003: 00 00\n", "bytes before it end at 2"},
      {"type 3\nversions 100\neditions 2010\nsize 4\n0000: 00*3\n", "hold 3 bytes"},
      {"type 3\nversions 100\neditions 2010\nsize 4\n0000: 00 crc(0-1) 00\n", "not yet written"},
      {"type 3\nversions 100\neditions 2010\nsize 2\n0000: 0G 00\n", "bad byte 0G"},
      {"type 3\nversions 100\neditions 2010\nsize 2\n0000: 00*x 00\n", "line 5: unreadable number"},
  };
  for (const auto& b : broken) {
    std::istringstream in(b.text);
    std::string error;
    EXPECT_FALSE(ParseFixture("broken", in, 1, error).has_value()) << b.text;
    EXPECT_NE(error.find(b.why), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace vestrel
