#include "files/csv_export.h"

#include <cstdio>

#include "app/cp1251.h"
#include "app/i18n.h"
#include "central/image.h"
#include "files/file_io.h"

namespace vestrel::files {

namespace {

using central::ConstImageView;

// Appends a line with "\n" turned into CR LF.
class Table {
 public:
  void Header(std::initializer_list<const char*> fields, bool translate) {
    std::string line;
    for (const char* f : fields) {
      if (!line.empty()) line += '\t';
      line += Utf8ToCp1251(translate ? _(f) : f);
    }
    text += line + "\r\n";
  }
  template <class... A>
  void Line(const char* fmt, A... args) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, args...);
    text += buf;
    text += "\r\n";
  }
  std::string text;
};

// A 16-byte name field up to its first zero byte, as the Windows-1251 bytes it holds. Control
// bytes would break the table's structure (a tab or a line end in a name moves every column
// after it), so they are written as blanks.
std::string Name(const uint8_t* field) {
  std::string s;
  for (int i = 0; i < central::kNameSize && field[i] != 0; ++i)
    s += field[i] < 0x20 ? ' ' : static_cast<char>(field[i]);
  return s;
}

int ZoneGroupIndex(const ConstImageView& v, int z) {
  for (int g = 0; g < central::kGroups; ++g)
    if (v.GroupNumber(g) != 0 && central::TestBit(v.GroupZones(g), z)) return g;
  return 128;
}

}  // namespace

CsvTables BuildCsvTables(const uint8_t* image) {
  const ConstImageView v(image);
  Table f1, f2;
  const char* const kFunc = "INT16";
  const char* const kSlash = "        //";

  f1.Header({"Индекс ШС", "Регистр ШС", "Прибор", "Номер ШС", "Тип ШС", "Индекс зоны", "Имя ШС"}, true);
  f2.Header({"Индекс ШС", "Функция", "Регистр", "Делитель", "Формат", "    //", "Прибор", "Номер ШС",
             "Имя ШС"}, false);
  for (int i = 0; i < central::kLoops && v.LoopAddress(i) != 0; ++i) {
    const int reg = 0x8000 + v.LoopAddress(i) * 256 + v.LoopNumber(i);
    const std::string name = Name(v.LoopName(i));
    f1.Line("%d\t%d\t%d\t%d\t%d\t%d\t%s", i, reg, v.LoopAddress(i), v.LoopNumber(i), v.LoopKind(i),
            v.LoopZone(i), name.c_str());
    f2.Line("%d\t%d\t%d\t%d\t%s\t%s\t%d\t%d\t%s", i, 4, reg, 0, kFunc, kSlash, v.LoopAddress(i),
            v.LoopNumber(i), name.c_str());
  }

  f1.Header({"Индекс РЕЛЕ", "Регистр РЕЛЕ", "Прибор", "Номер РЕЛЕ", "Системный выход",
             "Программа управления", "Время управления", "Время задержки"}, true);
  f2.Header({"Индекс РЕЛЕ", "Функция", "Регистр", "Делитель", "Формат", "    //", "Прибор",
             "Номер РЕЛЕ"}, false);
  for (int r = 0; r < central::kRelays; ++r) {
    const uint8_t* rec = v.Relay(r);
    if (rec[central::kRelayAddress] == 0) continue;
    const int address = rec[central::kRelayAddress], number = rec[central::kRelayNumber];
    const int reg = address * 128 + number;
    f1.Line("%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d", r, reg, address, number,
            rec[central::kRelaySystemOutput], rec[central::kRelayProgram], v.RelayControlTime(r) / 8,
            rec[central::kRelayDelay]);
    f2.Line("%d\t%d\t%d\t%d\t%s\t%s\t%d\t%d", r, 4, reg, 0, kFunc, kSlash, address, number);
  }

  f1.Header({"Индекс зоны", "Регистр зоны", "Тип зоны", "Номер зоны", "Имя зоны", "Индекс группы"}, true);
  f2.Header({"Индекс зоны", "Функция", "Регистр", "Делитель", "Формат", "    //", "Номер зоны",
             "Имя зоны"}, false);
  for (int z = central::kZones - 1; z >= 1 && v.ZoneNumber(z) != 0; --z) {
    const int reg = 0x4000 + v.ZoneNumber(z);
    const std::string name = Name(v.ZoneName(z));
    f1.Line("%d\t%d\t%d\t%d\t%s\t%d", z, reg, v.ZoneType(z), v.ZoneNumber(z), name.c_str(),
            ZoneGroupIndex(v, z));
    f2.Line("%d\t%d\t%d\t%d\t%s\t%s\t%d\t%s", z, 4, reg, 0, kFunc, kSlash, v.ZoneNumber(z), name.c_str());
  }

  f1.Header({"Индекс группы", "Регистр группы", "Тип группы", "Номер группы", "Имя группы"}, true);
  f2.Header({"Индекс группы", "Функция", "Регистр", "Делитель", "Формат", "    //", "Номер группы",
             "Имя группы"}, false);
  for (int g = central::kGroups - 1; g >= 1 && v.GroupNumber(g) != 0; --g) {
    const int reg = 0x4000 + v.GroupNumber(g);
    const std::string name = Name(v.GroupName(g));
    f1.Line("%d\t%d\t%d\t%d\t%s", g, reg, v.GroupType(g), v.GroupNumber(g), name.c_str());
    f2.Line("%d\t%d\t%d\t%d\t%s\t%s\t%d\t%s", g, 4, reg, 0, kFunc, kSlash, v.GroupNumber(g), name.c_str());
  }
  return {f1.text, f2.text};
}

bool ExportCsv(Bus& bus, uint8_t address, const std::string& path) {
  const ModuleEntry& e = bus.Module(address);
  if (address == 0 || e.Address == 0 || e.Type != 0) return false;
  uint8_t* image = bus.central.current.data();
  central::CompactImage(image, bus.events);
  const CsvTables t = BuildCsvTables(image);
  std::string error;
  if (!SaveFilesAtomically({{path, {t.values.begin(), t.values.end()}},
                            {path + "_mdb", {t.registers.begin(), t.registers.end()}}},
                           error, AskToReplaceReadOnly(bus.prompt))) {
    ReportSaveFailure(bus.prompt, path, error);
    return false;
  }
  return true;
}

}  // namespace vestrel::files
