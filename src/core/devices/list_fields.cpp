/*
 * Reads a family's current image and the layout for the module's firmware into an Area, then turns
 * the Area's field table into list sub-items, icons, column headers and relay rows. AreaOf finds
 * the image through ImageOf and takes the first layout that carries the module's version. An Area
 * without a table makes FieldOf return null, so SubItems then yields no strings and IconOf yields
 * kNoIcon. The column helpers build translated headers apart from the rows, so each list sets its
 * rows and its columns separately.
 */
#include "devices/list_fields.h"

#include <algorithm>
#include <bit>

#include "app/i18n.h"
#include "app/text_format.h"

namespace vestrel::lists {
namespace {

using text::Fmt;
using text::Num;

// Looks up the column's group first and then its key. The group is written to `group` even when
// the key is missing. Null comes back when the area has no table.
const Field* FieldOf(const Area& a, const Column& c, const FieldGroup** group = nullptr) {
  const FieldGroup* g = a.table ? FindGroup(*a.table, c.group) : nullptr;
  if (group) *group = g;
  return g ? FindField(*g, c.key) : nullptr;
}

// Gives one character per bit of the mask, from index 0 upward: "1" when FieldSetBits lists that
// index, otherwise "0". For example, a mask with three bits and set {0, 2} gives "101".
std::string BitsText(const Area& a, const Field& f, int row) {
  const std::vector<int> set = FieldSetBits(a.bytes, f, row);
  std::string text;
  for (int i = 0; i < std::popcount(f.mask); ++i)
    text += std::find(set.begin(), set.end(), i) != set.end() ? "1" : "0";
  return text;
}

}  // namespace

const uint8_t* ImageOf(const Configuration& config, const FamilyDescriptor& family,
                       unsigned address) {
  const ImagePair& p = config.images.Pair(family.Images(), address);
  return p.Exists() ? p.current.data() : nullptr;
}

std::optional<Area> AreaOf(const Configuration& config, const FamilyDescriptor& family,
                           unsigned address) {
  const uint8_t* image = ImageOf(config, family, address);
  if (!image) return std::nullopt;
  // The first layout that carries the version wins. When none carries it, an empty Area is
  // returned rather than nullopt, so the list still has rows but shows no values.
  for (const Layout& l : family.layouts)
    if (l.Carries(config.Module(address).Version)) return Area{image + l.offset, l.fields};
  return Area{};
}

std::vector<std::string> SubItems(const Area& a, std::initializer_list<Column> columns, int row) {
  std::vector<std::string> s;
  for (const Column& c : columns) {
    const FieldGroup* g = nullptr;
    const Field* f = FieldOf(a, c, &g);
    if (!f) continue;
    switch (c.show) {
      case Show::Number:
        // The raw value is multiplied by the field's scale before it is formatted.
        s.push_back(Num(FieldValue(a.bytes, *f, row) * f->scale));
        break;
      case Show::Bit:
        s.push_back(FieldValue(a.bytes, *f, row) ? "1" : "0");
        break;
      case Show::EachBit:
        for (char bit : BitsText(a, *f, row)) s.push_back(std::string(1, bit));
        break;
      case Show::Across:
        // g is never null here, because f is found only through g. Element `row` of each of the
        // g->count records is read, so a group of 3 gives three numbers.
        for (int k = 0; k < g->count; ++k) s.push_back(Num(FieldValue(a.bytes, *f, k, row)));
        break;
      case Show::Lights:
        s.push_back(BitsText(a, *f, row) + " ");
        break;
    }
  }
  return s;
}

int IconOf(const Area& a, const char* group, const char* key, int row) {
  const Field* f = FieldOf(a, Column{group, key});
  return f ? IconOfCode(f->values, static_cast<unsigned>(FieldValue(a.bytes, *f, row))) : kNoIcon;
}

ListContent Content(View view, bool multiSelect) {
  ListContent c;
  c.view = view;
  c.multiSelect = multiSelect;
  return c;
}

std::vector<ListColumn> NumberedColumns(const char* word, int count) {
  std::vector<ListColumn> c;
  c.push_back(ListColumn{Fmt(" %s ", _(word))});
  // With count 3 this gives the translated word, then " 01 " and " 02 ". A count of 1 or less
  // gives the word column only.
  for (int n = 1; n < count; ++n) c.push_back(ListColumn{Fmt(" %.2i ", n)});
  return c;
}

std::vector<ListColumn> FixedColumns(std::initializer_list<const char*> keys) {
  std::vector<ListColumn> c;
  for (const char* k : keys) c.push_back(ListColumn{_(k)});
  return c;
}

ListContent RelayList(const Area& a, const ModuleEntry& e, View view, int familyRelays,
                      std::initializer_list<Column> columns) {
  ListContent c = Content(view, true);
  // The type's catalogue count is bounded to 0..familyRelays. A negative count therefore gives no
  // rows, and a larger count gives familyRelays rows.
  const int rows = std::clamp<int>(CatalogueRow(e.Type).RelayCount, 0, familyRelays);
  for (int k = 0; k < rows; ++k) {
    ListRow row;
    row.caption = Fmt(_("Реле №%.2i"), k + 1);
    row.data = kRowRelay;
    row.icon = kIconRelay;
    row.subItems = SubItems(a, columns, k);
    c.rows.push_back(std::move(row));
  }
  return c;
}

}  // namespace vestrel::lists
