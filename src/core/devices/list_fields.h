// What the families' element lists share: a family's area in a configuration with its field
// table, and the rows' sub-items read through that table. Each family builds its own lists from
// these (devices/<folder>/<family>_lists.cpp); the lists walk the families (lists/lists.h).
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "app/list_content.h"
#include "bus/bus.h"
#include "bus/row_codes.h"
#include "devices/family.h"
#include "devices/fields.h"

namespace vestrel::lists {

using vestrel::RowCode;
using enum vestrel::RowCode;

// The area of the layout that the record's firmware version names in a family, in the current
// image of that family at the address, with its field table (none when the version has no
// layout there: the rows then carry no values).
struct Area {
  const uint8_t* bytes = nullptr;
  const FieldTable* table = nullptr;
};
// Empty when the family has no image at the address.
std::optional<Area> AreaOf(const Configuration& config, const FamilyDescriptor& family,
                           unsigned address);
// The current image of a family at an address, or null when there is none.
const uint8_t* ImageOf(const Configuration& config, const FamilyDescriptor& family,
                       unsigned address);

// How a sub-item column shows a field of a row's record.
enum class Show {
  Number,   // the value
  Bit,      // "1" or "0"
  EachBit,  // one "1" or "0" column per bit of the mask
  Across,   // one column per record of the field's group, element `row` of each
  Lights,   // the mask's bits as one text of "1" and "0", then a blank
};

struct Column {
  const char* group;
  const char* key;
  Show show = Show::Number;
};

// The sub-items of record `row`, column by column; nothing when the area has no table.
std::vector<std::string> SubItems(const Area& a, std::initializer_list<Column> columns, int row);
// The icon of the code a row's field holds, from the field's value table.
int IconOf(const Area& a, const char* group, const char* key, int row);

ListContent Content(View view, bool multiSelect);
// Columns of a list whose columns are built at run time: column 0 " %s " with the translated
// word, columns 1 and up " %.2i ".
std::vector<ListColumn> NumberedColumns(const char* word, int count);
std::vector<ListColumn> FixedColumns(std::initializer_list<const char*> keys);

// The relay outputs of a module: one row per relay its type counts, at most `familyRelays`,
// with the given columns of the "relays" records.
ListContent RelayList(const Area& a, const ModuleEntry& e, View view, int familyRelays,
                      std::initializer_list<Column> columns);

}  // namespace vestrel::lists
