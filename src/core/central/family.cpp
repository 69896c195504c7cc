// The central unit's family: one type, its own 65536-byte buffers (no image store), its group
// nodes, and the one layout that is its whole image with the field table of its tables. Its file
// forms (2.00, and 1.00 that loads as 2.00) are the central unit's own code.
#include "devices/family.h"

#include <algorithm>

#include "app/icons.h"
#include "central/image.h"
#include "central/transfer.h"
#include "devices/fields.h"

namespace vestrel {
namespace {

using namespace central;

// This is the distance from the low byte array of zone numbers to the high one. The assertion
// holds group numbers to the same distance, so both number fields share one HighAt value.
constexpr std::size_t kHighBytes = kZoneNumberHigh - kZoneNumberLow;  // of zone and group numbers
static_assert(kGroupNumberHigh - kGroupNumberLow == kHighBytes);

constexpr Field kTypeFields[] = {
    Counter("type", "Тип", 0),
    ByteAt("loops", "Шлейфы", kTypeLoops, 1),
    ByteAt("relays", "Реле", kTypeRelays, 1),
};
constexpr Field kDeviceFields[] = {
    Counter("address", "Адрес прибора:", 0),
    ByteAt("type", "Тип", kDeviceList, 1),
};
constexpr Field kLoopFields[] = {
    Counter("entry", "Индекс", 0),
    ByteAt("address", "Адрес прибора:", kLoopAddress, 1),
    ByteAt("loop", "Номер ШС", kLoopNumber, 1),
    Stored(Encoding::ByteHighBit, "zone_position", "Индекс зоны", kLoopZoneLow, 1)
        .HighAt(kLoopZoneHigh)
        .Range(0, kZones - 1),
    DerivedOf("zone", "Номер зоны:",
              [](const uint8_t* image, int i) {
                // The stored zone position is masked with kZones - 1 (511 for 512 zones), keeping
                // it inside the zone table before its number is looked up.
                const ConstImageView v(image);
                return v.ZoneNumber(v.LoopZone(i) & (kZones - 1));
              }),
    ByteAt("kind", "Тип ШС", kLoopKind, 1),
    Stored(Encoding::Text, "name", "Имя ШС", kLoopNames, kNameSize).Length(kNameSize),
};
constexpr Field kZoneFields[] = {
    Counter("position", "Индекс зоны", 0),
    Stored(Encoding::SplitWord, "number", "Номер зоны:", kZoneNumberLow, 1).HighAt(kHighBytes),
    ByteAt("type", "Тип зоны", kZoneType, 1),
    Stored(Encoding::Text, "name", "Наименование зоны:", kZoneNames, kNameSize).Length(kNameSize),
};
constexpr Field kGroupFields[] = {
    Counter("position", "Индекс группы", 0),
    Stored(Encoding::SplitWord, "number", "Номер группы:", kGroupNumberLow, 1).HighAt(kHighBytes),
    ByteAt("type", "Тип группы", kGroupType, 1),
    Stored(Encoding::Text, "name", "Наименование группы:", kGroupNames, kNameSize).Length(kNameSize),
    Stored(Encoding::Bitmap, "zone_positions", "Зоны", central::kGroupZones, kBitmapSize)
        .Length(kBitmapSize)
        .Shown(Shape::Positions),
};
constexpr Field kRelayFields[] = {
    Counter("entry", "Индекс РЕЛЕ", 0),
    ByteAt("program", "Номер программы управления :", kRelayRecords + kRelayProgram, kRelayRecordSize),
    ByteAt("address", "Адрес прибора:", kRelayRecords + kRelayAddress, kRelayRecordSize),
    ByteAt("relay", "Номер РЕЛЕ", kRelayRecords + kRelayNumber, kRelayRecordSize),
    ByteAt("system_output", "Системный выход", kRelayRecords + kRelaySystemOutput, kRelayRecordSize),
    ByteAt("delay_s", "Время задержки управления (сек):", kRelayRecords + kRelayDelay, kRelayRecordSize),
    Stored(Encoding::Word, "control_time_eighths", "Время управления", kRelayRecords + kRelayControlTime,
           kRelayRecordSize, 0xFFFF),
    Stored(Encoding::Bitmap, "zone_positions", "Зоны", kRelayZones, kBitmapSize)
        .Length(kBitmapSize)
        .Shown(Shape::Positions),
};
constexpr Field kPasswordFields[] = {
    Stored(Encoding::Text, "password", "Пароль", kPasswords, kPasswordSize).Length(kPasswordSize),
};
// Four of these fields read the kUnitFlags byte. The masks 0x03, 0x10 and 0xE0 split it into the
// language, the fault-sound bit and three input-inversion bits, while unit_flags shows the whole
// byte.
constexpr Field kSettingFields[] = {
    ByteAt("modbus_address", "Адрес Modbus", kModbusAddress),
    ByteAt("alert_restore", "Восстановление тревог", kAlertRestore),
    ByteAt("unit_flags", "Флаги прибора", kUnitFlags).Shares(),
    ByteAt("language", "Язык", kUnitFlags, 0, 0x03).Shares(),
    FlagAt("fault_sound_off", "Звук неисправности выключен", kUnitFlags, 0, 0x10).Shares(),
    ByteAt("input_inversion", "Инверсия входов", kUnitFlags, 0, 0xE0).Shown(Shape::BitArray).Shares(),
};
// Every field's length is its own; the records a description lists are those in use.
constexpr FieldGroup kFieldGroups[] = {
    {.key = "device_types",
     .count = kDeviceTypes,
     .present = [](const uint8_t* image, int t) { return image[kTypeLoops + t] || image[kTypeRelays + t]; },
     .fields = kTypeFields},
    {.key = "devices",
     .count = kAddresses,
     .present = [](const uint8_t* image, int a) { return image[kDeviceList + a] != 0; },
     .fields = kDeviceFields},
    {.key = "loops",
     .count = kLoops,
     .present = [](const uint8_t* image, int i) { return image[kLoopAddress + i] != 0; },
     .fields = kLoopFields},
    {.key = "zones",
     .count = kZones,
     .present = [](const uint8_t* image, int z) { return z == 0 || ConstImageView(image).ZoneNumber(z) != 0; },
     .fields = kZoneFields},
    {.key = "groups",
     .count = kGroups,
     .first = 1,
     .present = [](const uint8_t* image, int g) { return ConstImageView(image).GroupNumber(g) != 0; },
     .fields = kGroupFields},
    {.key = "relays",
     .count = kRelays,
     .present =
         [](const uint8_t* image, int r) {
           // A freed relay entry has address 0 and program kNoProgram, so this test leaves it out
           // of the description.
           const uint8_t* record = ConstImageView(image).Relay(r);
           return record[kRelayAddress] != 0 || record[kRelayProgram] != kNoProgram;
         },
     .fields = kRelayFields},
    {.key = "passwords", .count = 3, .valuesOnly = true, .fields = kPasswordFields},
    {.key = "settings", .single = true, .fields = kSettingFields},
};
constexpr FieldTable kFields{kFieldGroups};

// The ordinary family accepts files with version byte 200 only. Its layout fills a new image with
// the whole default image and ignores the fill byte it is given.
constexpr uint8_t kVersions200[] = {200};

// The whole image is the one layout; its 1.00 file form is the central unit's own code.
constexpr Layout kLayouts[] = {
    {.versions = kVersions200,
     .offset = 0,
     .size = kImageSize,
     .deviceSize = kImageSize,
     .fill = [](uint8_t* image, uint8_t) { std::copy(DefaultImage().begin(), DefaultImage().end(), image); },
     .fields = &kFields},
};

// Each row gives a list's group code, icon and caption, in the order the tree shows them.
constexpr GroupNodeRow kNodes[] = {
    {kGroupDeviceTypes, kIconDeviceTypesGroup, "(01) Типы приборов", 200},
    {kGroupDevices, kIconDevicesGroup, "(02) Приборы"},
    {vestrel::kGroupZones, kIconZonesGroup, "(03) Зоны"},
    {kGroupZoneGroups, kIconZoneGroupsGroup, "(04) Группы зон"},
    {kGroupSysRelays, kIconSysRelaysGroup, "(05) Реле"},
    {kGroupPasswords, kIconPasswordsGroup, "(06) Пароли"},
};
// Every list has its own window, at the row's element.
constexpr ElementPageRow kTableWindows[] = {
    {kGroupDeviceTypes, 0, "", PropertyWindowKind::DeviceTypes},
    {kGroupDevices, 0, "", PropertyWindowKind::Devices},
    {vestrel::kGroupZones, 0, "", PropertyWindowKind::Zones, true},
    {kGroupZoneGroups, 0, "", PropertyWindowKind::ZoneGroups, true},
    {kGroupSysRelays, 0, "", PropertyWindowKind::SystemRelays},
    {kGroupPasswords, 0, "", PropertyWindowKind::Passwords},
};

// The one type is read and written through its 2.00 slot, which also names a prepare step.
constexpr TypeDescriptor kTypes[] = {{
    .type = kTypeCentral,
    .name = "Ралеф-УЛМА",
    .description = "central unit",
    .loops = 3,
    .treeIcon = kIconCentralUnit,
    .listIcon = kIconCentralUnit,
    .slots = {{200, ReadCentralUnit, WriteCentralUnit, PrepareCentralUnit}},
    .groups = kNodes,
    .elementPages = kTableWindows,
}};

// The 1.052 edition's central unit is a firmware 1.00 unit, edited as the 2.00 image its memory
// converts to: the same layout, taken by files of both version bytes. Its memory has no device
// type table and no zone groups (what it holds there is kept as it came), so neither node is
// shown.
constexpr uint8_t kVersions1052[] = {200, 100};
// This layout has the same size, fill and field table as the ordinary one. Only the accepted
// version bytes differ, so both 200 and 100 files open into the same image.
constexpr Layout kLayouts1052[] = {
    {.versions = kVersions1052,
     .offset = 0,
     .size = kImageSize,
     .deviceSize = kImageSize,
     .fill = kLayouts[0].fill,
     .fields = &kFields},
};

constexpr GroupNodeRow kNodes1052[] = {
    {kGroupDevices, kIconDevicesGroup, "(02) Приборы"},
    {vestrel::kGroupZones, kIconZonesGroup, "(03) Зоны"},
    {kGroupSysRelays, kIconSysRelaysGroup, "(05) Реле"},
    {kGroupPasswords, kIconPasswordsGroup, "(06) Пароли"},
};

// The 2.00 descriptor is copied, and only its description, its first slot and its node list
// change. The new slot uses version 100 with the 1.00 read and write and no prepare step. The
// name, icons, loop count and element pages stay as they were.
constexpr TypeDescriptor FirmwareOneHundred(TypeDescriptor t) {
  t.description = "central unit (firmware 1.00)";
  t.slots[0] = {100, ReadCentralUnit100, WriteCentralUnit100};
  t.groups = kNodes1052;
  return t;
}
constexpr TypeDescriptor kTypes1052[] = {FirmwareOneHundred(kTypes[0])};

}  // namespace

// Both families use the same image size; they differ only in their type and layout tables.
extern const FamilyDescriptor kCentralFamily{
    .imageSize = central::kImageSize,
    .types = kTypes,
    .layouts = kLayouts,
};

extern const FamilyDescriptor kCentralFamily1052{
    .imageSize = central::kImageSize,
    .types = kTypes1052,
    .layouts = kLayouts1052,
};

}  // namespace vestrel
