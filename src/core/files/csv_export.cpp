/*
 * Builds two tab-separated tables from a compacted central unit image and saves them together.
 * CentralFields reads values and names by group and key through the 2.00 field table. Table
 * collects header lines and record lines. BuildCsvTables walks loops, relays, zones and groups,
 * writing a line to each table per element with a register derived from its address or number.
 * ExportCsv compacts the bus's central image first and hands both files to one atomic save.
 */
#include "files/csv_export.h"

#include <vector>

#include <fmt/format.h>

#include "app/cp1251.h"
#include "app/edition.h"
#include "app/i18n.h"
#include "central/image.h"
#include "devices/family.h"
#include "devices/fields.h"
#include "files/device_file.h"
#include "files/file_io.h"

namespace vestrel::files {

namespace {

// Appends a line with "\n" turned into CR LF.
class Table {
 public:
  // Only the values table's headers are translated; the register table's headers stay as written.
  // Each header is converted to Windows-1251 to match the names.
  void Header(std::initializer_list<const char*> fields, bool translate) {
    std::string line;
    for (const char* f : fields) {
      if (!line.empty()) line += '\t';
      line += Utf8ToCp1251(translate ? _(f) : f);
    }
    text += line + "\r\n";
  }
  // One record: the fields separated by tabs.
  template <class... A>
  void Line(const A&... fields) {
    // The fold writes an empty separator before the first field and a tab before each later one.
    // For example, Line(1, 2, "x") appends "1\t2\tx\r\n".
    const char* separator = "";
    ((text += separator, text += fmt::format("{}", fields), separator = "\t"), ...);
    text += "\r\n";
  }
  std::string text;
};

// The central unit's tables through its field table: a field's value by group, key and record,
// and a name as the Windows-1251 bytes it holds. Control bytes would break the table's
// structure (a tab or a line end in a name moves every column after it), so they are written
// as blanks.
class CentralFields {
 public:
  // The table always comes from the 2.00 layout because every central unit is edited as a 2.00
  // image, including one loaded from a 1.00 file.
  explicit CentralFields(const uint8_t* image)
      : image_(image), table_(*FileLayout(kTypeCentral, 200)->fields) {}

  int operator()(const char* group, const char* key, int record) const {
    const Field& f = Get(group, key);
    return FieldValue(image_, f, record) * f.scale;
  }
  std::string Name(const char* group, int record) const {
    std::string s = FieldRawText(image_, Get(group, "name"), record);
    for (char& c : s)
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return s;
  }
  // The position of the first numbered group whose bitmap holds each zone position; 128 when
  // none does.
  std::vector<int> GroupOfZone() const {
    std::vector<int> group(central::kZones, 128);
    const Field& zones = Get("groups", "zone_positions");
    // Groups numbered 0 are skipped. Only a 128 entry is overwritten, so a zone held by groups 3
    // and 5 gets 3.
    for (int g = 0; g < central::kGroups; ++g) {
      if ((*this)("groups", "number", g) == 0) continue;
      for (int z : FieldSetBits(image_, zones, g))
        if (group[static_cast<std::size_t>(z)] == 128) group[static_cast<std::size_t>(z)] = g;
    }
    return group;
  }

 private:
  // Results are dereferenced unchecked, so every group and key asked for must be in the 2.00 field
  // table.
  const Field& Get(const char* group, const char* key) const {
    return *FindField(*FindGroup(table_, group), key);
  }
  const uint8_t* image_;
  const FieldTable& table_;
};

}  // namespace

CsvTables BuildCsvTables(const uint8_t* image) {
  const CentralFields v(image);
  const bool early = EarlyEdition();
  Table f1, f2;
  const char* const kFunc = "INT16";
  const char* const kSlash = "        //";

  f1.Header({"Индекс ШС", "Регистр ШС", "Прибор", "Номер ШС", "Тип ШС", "Индекс зоны", "Имя ШС"}, true);
  f2.Header({"Индекс ШС", "Функция", "Регистр", "Делитель", "Формат", "    //", "Прибор", "Номер ШС",
             "Имя ШС"}, false);
  // Loops are read from index 0 until the first with address 0. For example, address 5 and loop 3
  // give register 0x8000 + 5·256 + 3 = 0x8503.
  for (int i = 0; i < central::kLoops && v("loops", "address", i) != 0; ++i) {
    const int address = v("loops", "address", i), number = v("loops", "loop", i);
    const int reg = 0x8000 + address * 256 + number;
    const std::string name = v.Name("loops", i);
    f1.Line(i, reg, address, number, v("loops", "kind", i),
            v("loops", "zone_position", i), name);
    // In the register table, each line gives function 4, divisor 0 and format INT16.
    f2.Line(i, 4, reg, 0, kFunc, kSlash, address, number, name);
  }

  if (!early) {  // the 1.052 table has loops and zones only
    f1.Header({"Индекс РЕЛЕ", "Регистр РЕЛЕ", "Прибор", "Номер РЕЛЕ", "Системный выход",
               "Программа управления", "Время управления", "Время задержки"}, true);
    f2.Header({"Индекс РЕЛЕ", "Функция", "Регистр", "Делитель", "Формат", "    //", "Прибор",
               "Номер РЕЛЕ"}, false);
    // Every relay index is checked. Unused ones, with address 0, are skipped instead of ending the
    // walk. For example, address 5 and relay 2 give register 642. The stored control time in
    // eighths is divided by 8, so 20 becomes 2.
    for (int r = 0; r < central::kRelays; ++r) {
      const int address = v("relays", "address", r), number = v("relays", "relay", r);
      if (address == 0) continue;
      const int reg = address * 128 + number;
      f1.Line(r, reg, address, number, v("relays", "system_output", r),
              v("relays", "program", r), v("relays", "control_time_eighths", r) / 8, v("relays", "delay_s", r));
      f2.Line(r, 4, reg, 0, kFunc, kSlash, address, number);
    }
  }

  f1.Header({"Индекс зоны", "Регистр зоны", "Тип зоны", "Номер зоны", "Имя зоны", "Индекс группы"}, true);
  f2.Header({"Индекс зоны", "Функция", "Регистр", "Делитель", "Формат", "    //", "Номер зоны",
             "Имя зоны"}, false);
  const std::vector<int> groupOfZone = v.GroupOfZone();
  // Zones are walked from the last index down, stopping at the first numbered 0, so index 0 is
  // never listed. For example, zone number 12 gives register 0x4000 + 12 = 16396.
  for (int z = central::kZones - 1; z >= 1 && v("zones", "number", z) != 0; --z) {
    const int number = v("zones", "number", z);
    const int reg = 0x4000 + number;
    const std::string name = v.Name("zones", z);
    f1.Line(z, reg, v("zones", "type", z), number, name,
            groupOfZone[static_cast<std::size_t>(z)]);
    f2.Line(z, 4, reg, 0, kFunc, kSlash, number, name);
  }

  // The early edition returns the loops-and-zones table alone, with empty registers.
  if (early) return {f1.text, {}};
  f1.Header({"Индекс группы", "Регистр группы", "Тип группы", "Номер группы", "Имя группы"}, true);
  f2.Header({"Индекс группы", "Функция", "Регистр", "Делитель", "Формат", "    //", "Номер группы",
             "Имя группы"}, false);
  // Groups are walked like zones, from the last index down, and their register is also 0x4000 +
  // number.
  for (int g = central::kGroups - 1; g >= 1 && v("groups", "number", g) != 0; --g) {
    const int number = v("groups", "number", g);
    const int reg = 0x4000 + number;
    const std::string name = v.Name("groups", g);
    f1.Line(g, reg, v("groups", "type", g), number, name);
    f2.Line(g, 4, reg, 0, kFunc, kSlash, number, name);
  }
  return {f1.text, f2.text};
}

Result ExportCsv(Bus& bus, uint8_t address, const std::string& path) {
  const ModuleEntry& e = bus.Module(address);
  // Address 0, an empty entry or any other type is refused before the image is touched.
  if (address == 0 || e.Address == 0 || e.Type != kTypeCentral) {
    // Only the central unit holds these tables; the person learns why no file appeared.
    return Refused(
        Attention(N_("Таблица CSV сохраняется только для центрального прибора. Выберите его в дереве приборов.")));
  }
  uint8_t* image = bus.central.current.data();
  // Compaction changes the image held on the bus in place, and it must come before BuildCsvTables,
  // which expects a compacted image.
  central::CompactImage(image, bus.events);
  const CsvTables t = BuildCsvTables(image);
  std::string error;
  std::vector<FileContent> files = {{path, {t.values.begin(), t.values.end()}}};
  // "_mdb" is appended to the whole path, so "a.csv" becomes "a.csv_mdb". The early edition saves
  // only the values file.
  if (!EarlyEdition()) files.push_back({path + "_mdb", {t.registers.begin(), t.registers.end()}});
  if (!SaveFilesAtomically(files, error, AskToReplaceReadOnly(bus.prompt))) return SaveFailure(path, error);
  return {};
}

}  // namespace vestrel::files
