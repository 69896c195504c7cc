// The central unit's tables in the main element list: device types, devices, zones, zone
// groups, system relays and passwords, all read from the central unit's image.
#include "central/central_lists.h"

#include <algorithm>
#include <array>

#include "app/cp1251.h"
#include "app/edition.h"
#include "app/i18n.h"
#include "app/text_format.h"
#include "central/device_editors.h"
#include "central/image.h"
#include "central/zone_editor.h"

namespace vestrel::lists {
namespace {

using central::ConstImageView;
using text::Fmt;
using text::Num;

// User-defined type codes start at 32. The type list and the device editor include them only when
// they have loops or relays.
constexpr int kUserTypeFirst = 32;
constexpr int kMaxLoopNumber = 253;  // loop numbers the zone list considers

// Name fields are kNameSize bytes of CP1251 text, converted to UTF-8 for display.
std::string Name16(const uint8_t* field) {
  return Cp1251ToUtf8(reinterpret_cast<const char*>(field), central::kNameSize);
}

// Every column gets the same width and left alignment; each key is translated before use.
std::vector<ListColumn> Columns(std::initializer_list<const char*> keys, int width) {
  std::vector<ListColumn> c;
  for (const char* k : keys) c.push_back(ListColumn{_(k), width, Align::Left});
  return c;
}

ListContent Table(std::vector<ListColumn> columns) {
  ListContent c;
  c.view = View::ListView1;
  c.multiSelect = false;
  c.columns = std::move(columns);
  return c;
}

using central::DeviceTypeName;

// Loop count, relay count and indicator count of a type as the type and device lists show
// them. Codes beyond the type table (a damaged image) have no counts.
std::vector<std::string> TypeCells(ConstImageView v, int t) {
  if (t >= central::kDeviceTypes) return {"", "", ""};
  // Only catalogue codes have an indicator count; user types get an empty third cell.
  return {Num(v.LoopsOfType(t)), Num(v.RelaysOfType(t)),
          t < kCatalogueRows
              ? Num(static_cast<int>(CatalogueRow(static_cast<unsigned>(t)).IndicatorCount))
              : std::string()};
}

// Any code past the catalogue rows is drawn with the user-type icon.
int TypeIcon(int t) {
  if (t >= kCatalogueRows) return kIconUserType;
  return CatalogueRow(static_cast<unsigned>(t)).ListIcon;
}

// Zone type cell: the zone type combo's item text without its first four characters.
std::string ZoneTypeText(unsigned type) {
  static const char* const kItems[3] = {"0 - Пожарная", "1 - Технологическая", "2 - Зависимая"};
  // Codes 3 and above get an empty cell.
  if (type >= 3) return {};
  const std::string item = _(kItems[type]);
  std::size_t pos = 0;
  // Steps over whole UTF-8 characters: bytes whose top two bits are 10 are continuation bytes and
  // are skipped with the character they belong to. For the untranslated "0 - Пожарная" the four
  // characters "0", " ", "-", " " are dropped, leaving "Пожарная".
  for (int chars = 0; chars < 4 && pos < item.size(); ++chars) {
    ++pos;
    while (pos < item.size() && (static_cast<unsigned char>(item[pos]) & 0xC0) == 0x80) ++pos;
  }
  return item.substr(pos);
}

int FindRelayEntry(ConstImageView v, int address, int number) {
  // Returns a negative index when the device relay has no relay entry; the callers test for r >=
  // 0.
  return central::FindRelayEntry(v.bytes(), address, number);
}

// The (address, relay number) pairs the relay list shows, in list order.
template <class F>
void ForEachListedRelay(ConstImageView v, F f) {
  for (int a = 0; a < kAddresses; ++a) {
    const int t = v.DeviceType(a);
    // Address slots with type 0 hold no device; codes beyond the type table have no relay count to
    // read.
    if (t == 0 || t >= central::kDeviceTypes) continue;
    const int count = v.RelaysOfType(t);
    // Relay numbers start at 1, so a type with 3 relays yields the pairs (a,1), (a,2), (a,3).
    for (int n = 1; n <= count; ++n) f(a, n);
  }
}

}  // namespace

int ZoneTypeIcon(int type) {
  static const int kIcons[3] = {kIconFireZone, kIconTechnologicalZone, kIconDependentZone};
  // Negative codes and codes above 2 get kNoIcon.
  return type >= 0 && type < 3 ? kIcons[type] : kNoIcon;
}

// A run forms only when a number is exactly one above the one before it. For {1,2,3,5}: "1", then
// 2 opens " - ", 3 continues, and 5 breaks the run, writing "3, 5", giving "1 - 3, 5". A
// descending pair such as {5,4} gives "5, 4"; an empty vector gives "".
std::string NumberRuns(const std::vector<int>& numbers, bool threeDigits) {
  auto f = [threeDigits](int n) { return threeDigits ? Fmt("%.3i", n) : Num(n); };
  std::string out;
  bool run = false;
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    const int h = numbers[k];
    if (k == 0) {
      out += f(h);
    } else if (h == numbers[k - 1] + 1) {
      if (!run) out += " - ";
      run = true;
    } else if (run) {
      out += f(numbers[k - 1]) + ", " + f(h);
      run = false;
    } else {
      out += ", " + f(h);
    }
  }
  // Closes a run still open at the end: {7,8} gives "7 - 8".
  if (run) out += f(numbers.back());
  return out;
}

std::string ZoneLoopsText(const uint8_t* image, int zone) {
  ConstImageView v(image);
  // One flag row per address, indexed by loop number 0 to kMaxLoopNumber.
  std::vector<std::array<bool, kMaxLoopNumber + 1>> marks(kAddresses);
  for (auto& m : marks) m.fill(false);
  for (int i = 0; i < central::kLoops; ++i) {
    const int a = v.LoopAddress(i);
    const int n = v.LoopNumber(i);
    // Address 0, addresses past the table and loop numbers above kMaxLoopNumber are left out, as
    // are loops bound to other zones.
    if (a == 0 || a >= kAddresses || n > kMaxLoopNumber || v.LoopZone(i) != zone) continue;
    marks[static_cast<std::size_t>(a)][static_cast<std::size_t>(n)] = true;
  }
  std::string out;
  // Addresses are walked in ascending order and numbers ascending within each address, so an
  // address with loops 1, 2, 3 and 7 gives "005(1 - 3, 7)".
  for (int a = 0; a < kAddresses; ++a) {
    std::vector<int> numbers;
    for (int n = 0; n <= kMaxLoopNumber; ++n)
      if (marks[static_cast<std::size_t>(a)][static_cast<std::size_t>(n)]) numbers.push_back(n);
    if (numbers.empty()) continue;
    if (!out.empty()) out += ", ";
    out += Fmt("%.3i", a) + "(" + NumberRuns(numbers, false) + ")";
  }
  return out;
}

std::string ZoneNumbersText(const uint8_t* image, const uint8_t* zoneBitmap) {
  ConstImageView v(image);
  std::vector<int> numbers;
  // Positions are walked from high to low, so zone numbers form a run only where they rise by one
  // as the position falls.
  for (int z = central::kZones - 1; z >= 0; --z)
    if (central::TestBit(zoneBitmap, z)) numbers.push_back(v.ZoneNumber(z));
  return NumberRuns(numbers, true);
}

// ---- Rows ---------------------------------------------------------------------------------

ListRow TipRow(const uint8_t* image, int t) {
  ConstImageView v(image);
  ListRow row;
  // The caption carries the two-digit code, e.g. "(33) " before the name.
  row.caption = Fmt("(%.2i) ", t) + DeviceTypeName(t);
  row.icon = TypeIcon(t);
  // `state` carries the type code here; the other rows carry the address, zone position, group
  // position or slot their editor opens with.
  row.state = t;
  row.subItems = TypeCells(v, t);
  return row;
}

ListRow ModuleRow(const uint8_t* image, int address) {
  ConstImageView v(image);
  const int t = v.DeviceType(address);
  ListRow row;
  row.caption = _("Адрес: ") + Fmt("%.3i", address) + _(" Тип: ") + DeviceTypeName(t);
  row.icon = TypeIcon(t);
  row.state = address;
  row.subItems = TypeCells(v, t);
  return row;
}

ListRow ZoneRow(const uint8_t* image, int z) {
  ConstImageView v(image);
  ListRow row;
  row.state = z;
  const std::string name = Name16(v.ZoneName(z));
  // Zone position 0 is the system zone: its caption is the name stored in the image, and its type
  // cell is fixed.
  if (z == 0) {
    row.caption = name;
    row.icon = kIconSystemZone;
    row.subItems.push_back(_("Системная"));
  } else {
    row.caption = _("Зона: ") + Fmt("%.3i", v.ZoneNumber(z));
    // The name is added in parentheses only when it is not empty.
    if (!name.empty()) row.caption += " (" + name + ")";
    row.icon = ZoneTypeIcon(v.ZoneType(z));
    row.subItems.push_back(ZoneTypeText(v.ZoneType(z)));
  }
  row.subItems.push_back(ZoneLoopsText(image, z));
  return row;
}

ListRow GroupRow(const uint8_t* image, int g) {
  ConstImageView v(image);
  ListRow row;
  row.caption = _("Группа: ") + Fmt("%.3i", v.GroupNumber(g));
  const std::string name = Name16(v.GroupName(g));
  if (!name.empty()) row.caption += " (" + name + ")";
  row.icon = kIconZonesGroup;
  row.state = g;
  row.subItems.push_back(ZoneNumbersText(image, v.GroupZones(g)));
  return row;
}

ListRow SysRelayRow(const uint8_t* image, int address, int number) {
  ConstImageView v(image);
  ListRow row;
  row.caption = central::RelayCaption(address, number);
  row.icon = kIconFreeRelay;
  row.state = address;
  std::string zones;
  // A device relay with no relay entry keeps the bare caption, the free-relay icon and an empty
  // zones cell.
  if (const int r = FindRelayEntry(v, address, number); r >= 0) {
    const uint8_t* rec = v.Relay(r);
    const int output = rec[central::kRelaySystemOutput];
    // The suffix is program/control time divided by 8/output; a control time of 40 shows as 5.
    row.caption += " (" + Num(rec[central::kRelayProgram]) + "/" + Num(v.RelayControlTime(r) / 8) +
                   "/" + Num(output) + ")";
    static const int kOutputIcons[3] = {kIconRelay, kIconRelayProtectionOutput,
                                        kIconRelayAlarmOutput};
    // Output codes 3 and above keep the free-relay icon.
    if (output < 3) row.icon = kOutputIcons[output];
    zones = ZoneNumbersText(image, v.RelayZones(r));
  }
  row.subItems = {zones, Num(number)};
  return row;
}

ListRow PasswordRow(const uint8_t* image, int slot) {
  static const char* const kCaptions[3] = {"Доступ 3й уровень", "Оператор", "Доступ 4й уровень"};
  static const int kIcons[3] = {kIconAccessLevel, kIconOperator, kIconAccessLevel};
  ConstImageView v(image);
  ListRow row;
  // `slot` indexes the three captions and icons directly.
  row.caption = _(kCaptions[slot]);
  row.icon = kIcons[slot];
  row.state = slot;
  row.subItems.push_back(
      Cp1251ToUtf8(reinterpret_cast<const char*>(v.Password(slot)), central::kPasswordSize));
  return row;
}

// ---- Tables -------------------------------------------------------------------------------

ListContent TipListFill(const uint8_t* image) {
  ConstImageView v(image);
  ListContent c = Table(Columns({"Наименование", "ШС", "Реле", "Индикаторов"}, kFitContent));
  // Catalogue codes from 1 that the catalogue marks used come first, then user codes with loops or
  // relays, the same order DeviceEditor::Open builds its type list in.
  for (int t = 1; t < kCatalogueRows; ++t)
    if (CatalogueRowUsed(static_cast<unsigned>(t))) c.rows.push_back(TipRow(image, t));
  for (int t = kUserTypeFirst; t < central::kDeviceTypes; ++t)
    if (v.LoopsOfType(t) != 0 || v.RelaysOfType(t) != 0) c.rows.push_back(TipRow(image, t));
  return c;
}

ListContent ModuleListFill(const uint8_t* image) {
  ConstImageView v(image);
  ListContent c = Table(Columns({"Наименование", "ШС", "Реле", "Индикаторов"}, kFitContent));
  for (int a = 0; a < kAddresses; ++a)
    if (v.DeviceType(a) != 0) c.rows.push_back(ModuleRow(image, a));
  return c;
}

ListContent ZonListFill(uint8_t* image) {
  central::ImageView w(image);
  // Each fill writes the fixed system-zone name into zone 0's name field and sets its type to 0,
  // so ZoneRow(0) and anything else reading the image see that name.
  StoreCp1251(reinterpret_cast<char*>(w.ZoneName(0)), central::kNameSize, _("Несправнiсть ДЕЖ"));
  image[central::kZoneType + 0] = 0;
  ConstImageView v(image);
  ListContent c = Table(Columns({"Наименование", "Тип зоны", "Привязанные ШС"}, kFitContent));
  for (int z = 0; z < central::kZones; ++z)
    if (z == 0 || v.ZoneNumber(z) != 0) c.rows.push_back(ZoneRow(image, z));
  return c;
}

ListContent GroupListFill(const uint8_t* image) {
  ConstImageView v(image);
  ListContent c = Table(Columns({"Наименование", "Привязанные зоны"}, kFitContent));
  for (int g = 0; g < central::kGroups; ++g)
    if (v.GroupNumber(g) != 0) c.rows.push_back(GroupRow(image, g));
  return c;
}

ListContent SysReleListFill(const uint8_t* image) {
  ConstImageView v(image);
  ListContent c = Table(Columns({"Наименование", "Привязанные зоны"}, kFitHeader));
  ForEachListedRelay(v, [&](int a, int n) { c.rows.push_back(SysRelayRow(image, a, n)); });
  return c;
}

ListContent LevelPwdFill(const uint8_t* image) {
  ListContent c = Table(Columns({"Наименование", "Пароль"}, kFitHeader));
  // The 1.052 edition's unit (firmware 1.00) keeps the first two passwords only.
  const int slots = EarlyEdition() ? 2 : 3;
  for (int s = 0; s < slots; ++s) c.rows.push_back(PasswordRow(image, s));
  return c;
}

// ---- PC-side tables -----------------------------------------------------------------------

std::array<uint8_t, 512> ZoneInGroupFlags(const uint8_t* image) {
  ConstImageView v(image);
  std::array<uint8_t, 512> flags{};
  for (int g = 0; g < central::kGroups; ++g) {
    if (v.GroupNumber(g) == 0) continue;
    for (int z = 0; z < central::kZones; ++z)
      if (central::TestBit(v.GroupZones(g), z)) flags[static_cast<std::size_t>(z)] = 1;
  }
  return flags;
}

// Indexed [zone position][relay entry]. Only entries reached through a device relay the relay list
// shows are entered, so an orphaned entry adds no bits.
RelayCrossTable RelayZoneCrossTable(const uint8_t* image) {
  ConstImageView v(image);
  RelayCrossTable table{};
  ForEachListedRelay(v, [&](int a, int n) {
    const int r = FindRelayEntry(v, a, n);
    if (r < 0) return;
    for (int z = 0; z < central::kZones; ++z)
      if (central::TestBit(v.RelayZones(r), z))
        table[static_cast<std::size_t>(z)].set(static_cast<std::size_t>(r));
  });
  return table;
}

}  // namespace vestrel::lists
