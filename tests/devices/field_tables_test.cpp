// Every field table of every family's layouts: each field lies inside its area (and off a
// block's header and checksum), no two fields of a layout take the same bits unless both say
// they share them, keys are unique in their group, ranges and code tables fit what the field can
// hold, and every caption and code text has its English and Ukrainian catalogue entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "devices/family.h"
#include "devices/fields.h"

namespace vestrel {
namespace {

// The msgid -> msgstr pairs of every fragment of a language's catalogue (a message whose text
// is empty counts as missing).
std::map<std::string, std::string> Catalogue(const std::string& lang) {
  // Reads every .po file directly inside locale/<lang> under the source directory and merges them
  // into one map, so a later file's entry replaces an earlier one with the same msgid.
  std::map<std::string, std::string> entries;
  const std::filesystem::path dir = std::filesystem::path(VESTREL_SOURCE_DIR) / "locale" / lang;
  for (const auto& file : std::filesystem::directory_iterator(dir)) {
    if (file.path().extension() != ".po") continue;
    std::ifstream in(file.path());
    // current points at whichever of id or text the last keyword line started, so a following line
    // that begins with a quote continues that string. It stays null until the first msgid, so
    // quoted lines before it are dropped.
    std::string line, id, text, *current = nullptr;
    // Keeps what lies between the first and the last quote of the line and resolves backslash
    // escapes: \n and \t become newline and tab, and any other escaped character is kept as
    // itself. For example, the line msgid "a\"b" yields a"b.
    auto unquote = [](const std::string& s) {
      std::string out;
      const std::size_t open = s.find('"'), close = s.rfind('"');
      for (std::size_t i = open + 1; i < close; ++i) {
        if (s[i] == '\\' && i + 1 < close) {
          ++i;
          out += s[i] == 'n' ? '\n' : s[i] == 't' ? '\t' : s[i];
        } else {
          out += s[i];
        }
      }
      return out;
    };
    // Stores the pair only when both strings are non-empty, so the header entry (empty msgid) and
    // untranslated messages (empty msgstr) count as missing. Each new msgid first flushes the
    // previous pair, and the call after the loop keeps the file's last entry.
    auto flush = [&] {
      if (!id.empty() && !text.empty()) entries[id] = text;
      id.clear();
      text.clear();
    };
    while (std::getline(in, line)) {
      // rfind with position 0 tests only for the prefix. Lines such as msgstr[0] or msgid_plural
      // match neither prefix.
      if (line.rfind("msgid ", 0) == 0) {
        flush();
        id = unquote(line);
        current = &id;
      } else if (line.rfind("msgstr ", 0) == 0) {
        text = unquote(line);
        current = &text;
      } else if (!line.empty() && line[0] == '"' && current) {
        *current += unquote(line);
      }
    }
    flush();
  }
  return entries;
}

struct Walked {
  std::string where;  // family type, layout version, group, field
  const Layout* layout;
  const FieldGroup* group;
  const Field* field;
};

// Every field of every layout, with the most records any device of the layout can have.
std::vector<Walked> AllFields() {
  std::vector<Walked> all;
  for (const FamilyDescriptor* family : Families()) {
    for (const Layout& l : family->layouts) {
      // Layouts without a table are skipped here. The first test below fails on them separately.
      if (!l.fields) continue;
      for (const FieldGroup& g : l.fields->groups)
        for (const Field& f : g.fields) {
          std::ostringstream where;
          where << "type " << int{family->types.front().type} << " v" << int{l.versions.front()} << " "
                << g.key << "." << f.key;
          all.push_back({where.str(), &l, &g, &f});
        }
    }
  }
  return all;
}

// The largest maxPanels among all types whose FileLayout for this layout's first version is this
// very layout, compared by address. Gives 0 when no type maps to it.
int MostPanels(const Layout& layout) {
  int most = 0;
  for (const FamilyDescriptor* family : Families())
    for (const TypeDescriptor& t : family->types)
      if (FileLayout(t.type, layout.versions.front()) == &layout) most = std::max(most, t.maxPanels);
  return most;
}

// A single group has exactly one record. Otherwise the record count comes from GroupRecords with
// the most panels of any type using the layout. Callers iterate records from group->first up to
// this count.
int Records(const Walked& w) { return w.group->single ? 1 : GroupRecords(*w.group, static_cast<unsigned>(MostPanels(*w.layout))); }

TEST(FieldTables, EveryLayoutOfAFamilyWithImagesHasATable) {
  for (const FamilyDescriptor* family : Families())
    for (const Layout& l : family->layouts) {
      ASSERT_NE(l.fields, nullptr) << "type " << int{family->types.front().type} << " v" << int{l.versions.front()};
      EXPECT_FALSE(l.fields->groups.empty());
    }
}

TEST(FieldTables, FieldsLieInsideTheirAreaOffTheBlockHeaderAndChecksum) {
  for (const Walked& w : AllFields()) {
    const int elements = std::max(w.field->count, 1);
    // A field with no bits at record 0 is not stored in the area and is skipped entirely.
    const bool stored = !BitsOf(*w.field, 0).empty();
    for (int r = w.group->first; r < Records(w) && stored; ++r)
      for (int e = 0; e < elements; ++e)
        for (const FieldBits& b : BitsOf(*w.field, r, e)) {
          ASSERT_LT(b.byte, w.layout->size) << w.where << " record " << r << " element " << e;
          // In a block layout, bytes 0–2 are the header and the last two bytes are the checksum.
          // For a 220-byte block, only bytes 3 through 217 may hold field bits.
          if (w.layout->block) {
            ASSERT_GE(b.byte, 3u) << w.where << " record " << r << " lies on the block's header";
            ASSERT_LT(b.byte, w.layout->size - 2) << w.where << " record " << r << " lies on the checksum";
          }
        }
  }
}

TEST(FieldTables, NoTwoFieldsTakeTheSameBitsUnlessBothShareThem) {
  for (const FamilyDescriptor* family : Families())
    for (const Layout& l : family->layouts) {
      // The owner of every bit of the area: its field and the record and element of it.
      struct Owner {
        const Field* field = nullptr;
        int record = 0, element = 0;
      };
      // One owner slot per bit of the area, at index 8*byte+bit. For example, bit 3 of byte 5 is
      // slot 43.
      std::vector<Owner> owners(8 * l.size);
      int overlaps = 0;
      for (const Walked& w : AllFields()) {
        if (w.layout != &l) continue;
        for (int r = w.group->first; r < Records(w); ++r)
          for (int e = 0; e < std::max(w.field->count, 1); ++e)
            for (const FieldBits& b : BitsOf(*w.field, r, e))
              for (int bit = 0; bit < 8; ++bit) {
                // Bits past the area are left to the bounds test above, so indexing owners cannot
                // overrun.
                if (!((b.mask >> bit) & 1) || b.byte >= l.size) continue;
                Owner& o = owners[8 * b.byte + static_cast<std::size_t>(bit)];
                // Sharing needs two different fields that both set sharesByte. The same field
                // landing on one bit twice, for example in two of its records, still counts as an
                // overlap.
                const bool shared = o.field && o.field != w.field && o.field->sharesByte && w.field->sharesByte;
                // Every overlap is counted, but only the first five are reported, to keep the
                // output short.
                if (o.field && !shared && overlaps++ < 5)
                  ADD_FAILURE() << w.where << " record " << r << " element " << e << " takes bit " << bit
                                << " of byte " << b.byte << ", which " << o.field->key << " record "
                                << o.record << " element " << o.element << " takes";
                // The first field to take a bit stays its owner. Later claimants are only compared
                // against it.
                if (!o.field) o = Owner{w.field, r, e};
              }
      }
      EXPECT_EQ(overlaps, 0) << "type " << int{family->types.front().type} << " v" << int{l.versions.front()};
    }
}

TEST(FieldTables, KeysAreUniqueAndRangesAndCodesFitTheField) {
  for (const FamilyDescriptor* family : Families())
    for (const Layout& l : family->layouts)
      for (const FieldGroup& g : l.fields->groups) {
        std::set<std::string> keys;
        for (const Field& f : g.fields) {
          const std::string where = std::string(g.key) + "." + f.key;
          EXPECT_TRUE(keys.insert(f.key).second) << where << " twice";
          EXPECT_FALSE(std::string(f.key).empty());
          // A copy with max set to -1 lets FieldMax report the bound the field's bits allow. The
          // declared range and each code times scale are then checked against it.
          Field whole = f;
          whole.max = -1;
          const int capacity = FieldMax(whole);
          EXPECT_LE(f.min, FieldMax(f)) << where;
          EXPECT_LE(FieldMax(f), capacity) << where;
          for (const CodeRow& row : f.values) EXPECT_LE(row.code * f.scale, capacity) << where << " " << row.text;
          if (f.encoding == Encoding::Name) {
            // Name fields index their names from f.first onward, one per record, with 99 panels
            // passed to GroupRecords. So the list needs at least first plus that many entries.
            EXPECT_LE(static_cast<std::size_t>(f.first + GroupRecords(g, 99)), f.names.size()) << where;
          }
        }
      }
}

TEST(FieldTables, EveryCaptionAndCodeTextHasItsEnglishAndUkrainianEntries) {
  // Index 0 is English and index 1 is Ukrainian. The failure message tells them apart by comparing
  // addresses.
  const std::map<std::string, std::string> catalogues[] = {Catalogue("en"), Catalogue("uk")};
  std::set<std::string> texts;
  for (const Walked& w : AllFields()) {
    EXPECT_FALSE(std::string(w.field->caption).empty()) << w.where << " has no caption";
    texts.insert(w.field->caption);
    for (const CodeRow& row : w.field->values) texts.insert(row.text);
    if (w.field->encoding == Encoding::Name)
      for (const char* name : w.field->names) texts.insert(name);
  }
  for (const std::string& text : texts)
    for (const auto& catalogue : catalogues)
      EXPECT_TRUE(catalogue.count(text)) << "no entry for \"" << text << "\" in "
                                         << (&catalogue == &catalogues[0] ? "en" : "uk");
}

}  // namespace
}  // namespace vestrel
