#include "demo_building.h"

#include <initializer_list>
#include <string>

#include "bus/bus.h"
#include "central/central_editors.h"

namespace vestrel::sim {
namespace {

using central::CentralEditors;
using central::RelaySettings;

int Key(int address, int number) { return address * 256 + number; }

struct DemoZone {
  int number;
  const char* name;
  int type;  // 0 fire, 1 technological, 2 dependent
  std::initializer_list<int> loops;
  std::initializer_list<int> relays;
};

// The relays below all have zones and a program: nothing is ever asked.
class NoQuestions : public Prompt {
 public:
  void Message(const std::string&, const std::string&, PromptIcon) override {}
  bool Question(const std::string&, const std::string&, PromptIcon) override { return false; }
};

struct DemoRelay {
  int address, number;
  int program;
  int seconds;
  int output;
};

}  // namespace

std::vector<uint8_t> DemoBuildingImage() {
  std::vector<uint8_t> image = central::DefaultImage();
  CentralEditors editors(image);

  // The devices of the demonstration bus in the unit's device list.
  for (auto [address, type] : {std::pair{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}, {7, 4}, {8, 5},
                               {20, 20}, {21, 21}, {22, 22}}) {
    editors.devices.Open(address, true);
    int item = -1;
    for (std::size_t i = 0; i < editors.devices.Types().size(); ++i)
      if (editors.devices.Types()[i].code == type) item = static_cast<int>(i);
    editors.devices.Apply(address, item);
  }

  static const DemoZone kZones[] = {
      {1, "Вестибюль", 0, {Key(1, 1), Key(1, 2), Key(1, 3), Key(1, 4)}, {Key(5, 1)}},
      {2, "Коридор 1 этаж", 0, {Key(1, 5), Key(1, 6), Key(1, 7), Key(1, 8)}, {Key(5, 1), Key(5, 2)}},
      {3, "Коридор 2 этаж", 0, {Key(2, 1), Key(2, 2), Key(2, 3), Key(2, 4), Key(2, 5)}, {Key(5, 1), Key(5, 2)}},
      {4, "Склад", 0, {Key(2, 7), Key(2, 8), Key(7, 1), Key(7, 2), Key(7, 3)}, {Key(5, 3), Key(6, 1)}},
      {5, "Венткамера", 1, {Key(20, 9), Key(20, 10), Key(7, 129)}, {Key(20, 1), Key(6, 2)}},
      {6, "Насосная", 2, {Key(21, 9), Key(21, 12), Key(8, 1)}, {Key(21, 1)}},
  };
  for (const DemoZone& z : kZones) {
    central::ZoneEditor& editor = editors.zones;
    editor.Open(central::FreeZonePosition(image.data()), true);
    editor.AttachLoops(z.loops);
    editor.AttachRelays(z.relays);
    editor.Apply({z.number, z.name, z.type});
  }
  // The unit's own inputs and a fault relay go with the system zone.
  editors.zones.Open(0, false);
  editors.zones.AttachLoops({Key(127, 1), Key(127, 2)});
  editors.zones.AttachRelays({Key(6, 6)});
  editors.zones.Apply({});

  // Loop descriptions of the hall.
  for (int zone = central::kZones - 1; zone >= 1; --zone) {
    if (central::ConstImageView(image.data()).ZoneNumber(zone) != 1) continue;
    editors.zones.Open(zone, false);
    int n = 1;
    for (const lists::ListRow& loop : editors.zones.AttachedLoops())
      editors.zones.StoreLoopDescription(loop.state, "Вестибюль ДИП " + std::to_string(n++), 0);
    editors.zones.Apply({1, "Вестибюль", 0});
  }

  // Programs of the relays, set once for all their zones.
  static const DemoRelay kRelays[] = {
      {5, 1, 1, 30, 2},      // sirens of the fire zones, on the alarm output
      {5, 2, 3, 120, 0},     // smoke extraction of the corridors, for two minutes
      {5, 3, 5, 30, 0},      // flashing sign of the store
      {6, 1, 101, 30, 1},    // fire protection output of the store
      {6, 2, 31, 30, 0},     // technological loop of the ventilation room
      {6, 6, 14, 30, 0},     // fault
      {20, 1, 25, 60, 0},    // the fan, for a minute
      {21, 1, 26, 90, 0},    // the pump
  };
  for (const DemoRelay& r : kRelays) {
    if (!editors.relays.Open(r.address, r.number).Ok()) continue;
    RelaySettings s;
    s.programRow = central::ProgramRow(static_cast<unsigned>(r.program));
    s.seconds = r.seconds;
    s.output = r.output;
    s.delay = 0;
    NoQuestions prompt;
    editors.relays.Commit(s, true, prompt);
  }

  // One group for the fire zones of the first building.
  editors.groups.Open(central::FreeGroupPosition(image.data()), true);
  std::vector<int> zones;
  for (const lists::ListRow& row : editors.groups.FreeZones())
    if (central::ConstImageView(image.data()).ZoneNumber(row.state) <= 3)
      zones.push_back(row.state);
  editors.groups.AttachZones(zones);
  editors.groups.Apply({10, "Корпус А", 0});

  for (auto [slot, password] : {std::pair{0, "3141"}, {1, "2718"}, {2, "1618"}}) {
    editors.passwords.Open(slot);
    editors.passwords.Apply(password, true);
  }

  lists::ZonListFill(image.data());  // the system zone's name, as the zone list stores it
  BusEvents events;
  central::CompactImage(image.data(), events);
  central::StampChecksum(image.data());
  return image;
}

}  // namespace vestrel::sim
