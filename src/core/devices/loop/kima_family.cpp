// The four-line module's family: one type and one firmware, a 785-byte block that is the whole
// image, with the module's own address and checksum.
#include "app/icons.h"
#include "devices/family.h"
#include "devices/fields.h"
#include "devices/loop/kima.h"
#include "devices/loop/kima_transfer.h"
#include "devices/loop/loop_lists.h"

namespace vestrel {

// The window forms, declared beside the pages (<family>_pages.cpp).
extern const WindowForm kKimaWindow;
namespace {

using namespace kima;

// Codes 0 to 2 are the line modes that LinesInUse maps to 4, 3 and 2 lines.
constexpr CodeRow kLineModeTable[3] = {{LineModeNames[0], 0, kNoIcon},
                                       {LineModeNames[1], 1, kNoIcon},
                                       {LineModeNames[2], 2, kNoIcon}};

// Type and relay both read the element byte, split by kComponentTypeMask and kComponentRelay. The
// whole flags byte and its two flags sit on the same ComponentFlags offset, and all three carry
// Shares(). The line and position counters compute their values from the index alone, without
// reading the image.
constexpr Field kComponentFields[] = {
    Counter("component", "Шлейф", 1),
    Counter("line", "Линия", 0, [](const uint8_t*, int c) { return LineOf(c); }),
    Counter("position", "Место на линии", 0, [](const uint8_t*, int c) { return c % kComponentsPerLine + 1; }),
    ByteAt("type", "01 - Тип          ШС:", ElementByte(0), 1, kComponentTypeMask).Values(ComponentTypeTable),
    FlagAt("relay", "03 - Управление Реле №1:", ElementByte(0), 1, kComponentRelay),
    ByteAt("time1", "06 - Время зависимости ШС\n       типа \"А\" (сек.):", Time1(0), 1).Range(0, 60),
    ByteAt("time2", "07 - Время отмены зависимости ШС\n       типа \"А\" (мин.):", Time2(0), 1).Range(2, 30),
    ByteAt("flags", "Флаги ШС", ComponentFlags(0), 1).Shares(),
    FlagAt("dependence_a", "02 - Зависимость ШС типа \"А\":", ComponentFlags(0), 1, kFlagDependenceA).Shares(),
    FlagAt("auto_reset", "05 - Автосброс неисправности:", ComponentFlags(0), 1, kFlagAutoReset).Shares(),
    ByteAt("relay_delay", "04 - Задержка управления Реле №1 (сек):", RelayDelay(0), 1),
};
// The counter starts at kComponents + 1, so state 0 is numbered 129, as in StateCaption. Its flags
// sit in ElementByte(kComponents), byte 131, in bits 5 to 7.
constexpr Field kStateFields[] = {
    Counter("state", "Состояние", kComponents + 1),
    NameOf("name", "Наименование", StateShsName),
    FlagAt("fault", "Флаг формирования неисправностей:", ElementByte(kComponents), 1, kStateFault),
    FlagAt("event", "Флаг формирование события:", ElementByte(kComponents), 1, kStateEvent),
    FlagAt("inversion", "Флаг инверсии:", ElementByte(kComponents), 1, kStateInversion),
};
// This is the one relay record. Byte 393 appears as a whole and as five bit flags, and each of
// these entries is marked Shares().
constexpr Field kRelayFields[] = {
    ByteAt("program", "Номер программы управления :", kRelayProgram).Values(RelayProgramTableKIMA),
    ByteAt("control_time", "Время управления:", kRelayTime),
    ByteAt("flags", "Флаги реле", kRelayFlags).Shares(),
    FlagAt("supply_supervision", "Контроль состояния питания выхода:", kRelayFlags, 0, kRelaySupplySupervision).Shares(),
    FlagAt("line_supervision", "Контроль состояния линии выхода:", kRelayFlags, 0, kRelayLineSupervision).Shares(),
    FlagAt("on_short", "Активировать выход при КЗ линии:", kRelayFlags, 0, kRelayOnShort).Shares(),
    FlagAt("on_break", "Активировать выход при ОБРЫВе линии:", kRelayFlags, 0, kRelayOnBreak).Shares(),
    FlagAt("on_no_power", "Активировать выход при отсутствии питания:", kRelayFlags, 0, kRelayOnNoPower).Shares(),
};
// The defaults in the default image, 5 for reset time and 60 for analysis delay, lie inside the
// ranges 0–10 and 15–120.
constexpr Field kModuleFields[] = {
    ByteAt("power_mode", "Режим контроля БП:", kPowerMode).Values(kPowerSupplyModeTable),
    ByteAt("line_mode", "Режим работы ЛИНИЙ:", kLineMode).Values(kLineModeTable),
    ByteAt("reset_time", "Время сброса питания ШС:", kResetTime).Range(0, 10),
    ByteAt("analysis_delay", "Время задержки анализа ШС:", kAnalysisDelay).Range(15, 120),
    ByteAt("uart_mode", "Режим работы UART:", kUart).Values(kUartModeTable),
};
// 128 component records, 4 state points, one relay and one single module group. Only the loops and
// states groups have caption functions.
constexpr FieldGroup kGroups100[] = {
    {.key = "loops", .count = kComponents, .fields = kComponentFields, .caption = ComponentCaption},
    {.key = "states", .count = kStatePoints, .fields = kStateFields, .caption = StateCaption},
    {.key = "relays", .count = 1, .fields = kRelayFields},
    {.key = "module", .single = true, .fields = kModuleFields},
};
constexpr FieldTable kFields100{kGroups100};

// Firmware 100 is the only version, so AreaOf finds a layout only for modules recorded with
// version 100.
constexpr uint8_t kVersions[] = {100};

// One layout covers the whole image from offset 0, with device size equal to image size, and is
// moved in blocks. NewModule fills a new image.
constexpr Layout kLayouts[] = {
    {.versions = kVersions,
     .offset = 0,
     .size = kImageSize,
     .deviceSize = kImageSize,
     .block = true,
     .fill = NewModule,
     .fields = &kFields100},
};

constexpr GroupNodeRow kGroups[] = {
    {kGroupOutputs, kIconOutputsGroup, "Выходы"},
    {kGroupLoops, kIconLoopsGroup, "Шлейфы"},
    {kGroupStates, kIconInputsGroup, "Состояния"},
};
// Page names pair with the PageForm names in the window form ("Rele", "Shs", "Logic"). The group
// codes pair each page with a node in kGroups.
constexpr ElementPageRow kPages[] = {
    {kGroupOutputs, kRowRelay, "Rele"},
    {kGroupLoops, kRowLoop, "Shs"},
    {kGroupStates, kRowInput, "Logic"},
};

// A zone names the module's state points; its components it leaves unnamed.
std::optional<const char*> ZoneLoopName(unsigned, int number) {
  // Numbers 1 to 128 are components. Numbers 129 to 132 map to StateShsName entries 0 to 3, so 130
  // gives "Питание выхода".
  if (number <= kima::kComponents) return std::nullopt;
  return KeyAt(kima::StateShsName, number - kima::kComponents - 1);
}

// loops = 132 is the 128 components plus the 4 state points. KimaLines subtracts the state points
// from the catalogue count, and KimaStates starts after the components.
constexpr TypeDescriptor kTypes[] = {{
    .type = kTypeKima,
    .name = "Ралеф-KIMA",
    .description = "four-line module",
    .loops = 132,
    .relays = 1,
    .treeIcon = kIconFourLineModule,
    .listIcon = kIconFourLineModuleRow,
    .slots = {{100, ReadKima100, WriteKima100, PrepareKima100}},
    .groups = kGroups,
    .elementPages = kPages,
    .zoneLoopName = ZoneLoopName,
}};

constexpr ListBuilder kLists[] = {{kGroupLoops, 1, lists::KimaLines},
                                  {kGroupOutputs, 1, lists::KimaRelays},
                                  {kGroupStates, 2, lists::KimaStates}};

constexpr const WindowForm* kWindows[] = {&kKimaWindow};

}  // namespace

// imageSize is kImageSize, the same size the layout and the transfer blocks use.
extern const FamilyDescriptor kKimaFamily{
    .store = 3,
    .lists = kLists,
    .windows = kWindows,
    .imageSize = kImageSize,
    .types = kTypes,
    .layouts = kLayouts,
};

}  // namespace vestrel
