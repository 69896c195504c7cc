// The three cabinet families: each one type and one firmware whose plain image is the whole
// buffer, without checksum.
#include <algorithm>
#include <array>

#include "app/icons.h"
#include "devices/cabinet/cabinet.h"
#include "devices/cabinet/cabinet_lists.h"
#include "devices/cabinet/cabinet_transfer.h"
#include "devices/family.h"
#include "devices/fields.h"

namespace vestrel {

// The window forms, declared beside the pages (<family>_pages.cpp).
extern const WindowForm kFanWindow, kPumpWindow, kValveWindow;
namespace {

using namespace cabinet;

// The one firmware version of every cabinet layout; the version slots (100) and the window forms
// (version 100) use the same number.
constexpr uint8_t kVersions[] = {100};

// Fills a new image with the type's factory defaults; the byte argument is ignored. The buffer
// must hold the type's image size (214, 126 or 86), and nothing is copied for any other type,
// whose default image is empty.
template <unsigned kType>
void Fill(uint8_t* image, uint8_t) {
  const auto defaults = DefaultImage(kType);
  std::copy(defaults.begin(), defaults.end(), image);
}

// The inputs 1 to 20 of a pump or valve cabinet, with their flags and filter times, and the
// logic states after them, with their flags. A filter time is kept in units and shown in ms, up
// to `filterMax` (-1: as far as the byte holds).
constexpr std::array<Field, 5> InputFields(std::span<const char* const> names, std::size_t flags,
                                           std::size_t filter, int filterUnit, int filterMax) {
  // Event and inversion are two bits (0x01, 0x02) of the same flag byte, so setting one keeps the
  // other. The filter byte is kept in units and shown in ms: a pump byte of 40 shows 2000 ms.
  return {Counter("input", "Вход", 1),
          NameOf("name", "Наименование", names),
          FlagAt("event", "Флаг формирование события:", flags, 1, kFlagEvent),
          FlagAt("inversion", "Флаг инверсии:", flags, 1, kFlagInversion),
          ByteAt("filter_ms", "Время фильтрации (мсек):", filter, 1).Scaled(filterUnit).Range(0, filterMax)};
}
// State numbering starts after the inputs (21 for pump and valve), and the name column starts at
// list index `inputs`.
constexpr std::array<Field, 4> StateFields(std::span<const char* const> names, int inputs,
                                           std::size_t flags) {
  return {Counter("state", "Состояние", inputs + 1),
          NameOf("name", "Наименование", names).From(inputs),
          FlagAt("event", "Флаг формирование события:", flags, 1, kFlagEvent),
          FlagAt("inversion", "Флаг инверсии:", flags, 1, kFlagInversion)};
}
// Stored value 0 to 2 is the row index of the UART mode table.
constexpr Field UartField(std::size_t at) {
  return ByteAt("uart_mode", "Режим работы UART:", at).Values(kUartModeTable);
}

// The fan carries only timers and the device group, with no input or state groups, although its
// type has 40 loops.
constexpr Field kFanTimers[] = {
    ByteAt("manual_run_time", "01 - Время работы в ручном режиме (с):", fan::kManualRunTime),
    ByteAt("damper_open_time", "02 - Время открытия шибера (с):", fan::kDamperOpenTime).Range(0, 254),
    ByteAt("delay_on", "03 - Время задержки перед включением (с):", fan::kDelayOn),
};
constexpr Field kFanModule[] = {UartField(fan::kUart)};
// Single groups hold one record, so each timer field is read at record 0.
constexpr FieldGroup kFanGroups[] = {
    {.key = "timers", .single = true, .fields = kFanTimers},
    {.key = "module", .single = true, .fields = kFanModule},
};
constexpr FieldTable kFanFields{kFanGroups};

// Pump inputs: flags from byte 0, filter times from byte 60, capped at 2000 ms, which is 40 units
// of 50 ms.
constexpr auto kPumpInputs = InputFields(PumpShsName, pump::InputFlags(0), pump::InputFilter(0), pump::kFilterUnitMs,
                                        pump::kFilterMaxMs);
// Pump state flags begin at byte 20, right after the 20 input flag bytes.
constexpr auto kPumpStates = StateFields(PumpShsName, pump::kInputs, pump::LogicFlags(0));
// Table order, not byte order (120, 121, 117, 116); the timer list shows the values in this order.
constexpr Field kPumpTimers[] = {
    ByteAt("manual_run_time_1", "01 - Время работы H1 в ручном режиме (с):", pump::kManualRunTime1),
    ByteAt("manual_run_time_2", "02 - Время работы H2 в ручном режиме (с):", pump::kManualRunTime2),
    ByteAt("switch_over_time", "03 - Время переключения на резервный (с):", pump::kSwitchOverTime),
    ByteAt("delay_on", "04 - Время задержки перед включением (с):", pump::kDelayOn),
};
constexpr Field kPumpModule[] = {UartField(pump::kUart)};
// Row r is captioned as element r + 1; state row r is shifted by the 20 inputs, so row 0 is
// element 21.
std::string PumpInput(int r) { return ElementCaption(PumpShsName, r); }
std::string PumpState(int r) { return ElementCaption(PumpShsName, pump::kInputs + r); }
// 20 input records and 60 - 20 = 40 state records cover the pump's 60 elements.
constexpr FieldGroup kPumpGroups[] = {
    {.key = "inputs", .count = pump::kInputs, .fields = kPumpInputs, .caption = PumpInput},
    {.key = "states", .count = pump::kElements - pump::kInputs, .fields = kPumpStates, .caption = PumpState},
    {.key = "timers", .single = true, .fields = kPumpTimers},
    {.key = "module", .single = true, .fields = kPumpModule},
};
constexpr FieldTable kPumpFields{kPumpGroups};

// Valve filter times have no cap: up to 255 units of 5 ms, 1275 ms.
constexpr auto kValveInputs =
    InputFields(ValveShsName, valve::InputFlags(0), valve::InputFilter(0), valve::kFilterUnitMs, -1);
constexpr auto kValveStates = StateFields(ValveShsName, valve::kInputs, valve::LogicFlags(0));
// The two contactor filters (bytes 75, 76) are scaled by 5 ms like the input filters but have no
// range set.
constexpr Field kValveTimers[] = {
    ByteAt("open_time", "01 - Время открытия задвижки (с):", valve::kOpenTime),
    ByteAt("close_time", "02 - Время закрытия задвижки (с):", valve::kCloseTime),
    ByteAt("delay_before_open", "03 - Время задержки перед открытием (с):", valve::kDelayBeforeOpen),
    ByteAt("delay_before_close", "04 - Время задержки перед закрытием (с):", valve::kDelayBeforeClose),
    ByteAt("open_contactor_filter_ms", "05 - Фильтрация контактора открытия (мс):", valve::kOpenContactorFilter)
        .Scaled(valve::kFilterUnitMs),
    ByteAt("close_contactor_filter_ms", "06 - Фильтрация контактора закрытия (мс):", valve::kCloseContactorFilter)
        .Scaled(valve::kFilterUnitMs),
};
constexpr Field kValveModule[] = {UartField(valve::kUart)};
std::string ValveInput(int r) { return ElementCaption(ValveShsName, r); }
std::string ValveState(int r) { return ElementCaption(ValveShsName, valve::kInputs + r); }
// 20 inputs and 40 - 20 = 20 states cover the valve's 40 elements.
constexpr FieldGroup kValveGroups[] = {
    {.key = "inputs", .count = valve::kInputs, .fields = kValveInputs, .caption = ValveInput},
    {.key = "states", .count = valve::kElements - valve::kInputs, .fields = kValveStates, .caption = ValveState},
    {.key = "timers", .single = true, .fields = kValveTimers},
    {.key = "module", .single = true, .fields = kValveModule},
};
constexpr FieldTable kValveFields{kValveGroups};

// One layout per family, instantiated per type: offset 0 with size and deviceSize both the whole
// image, so the device image is the plain buffer.
template <unsigned kType, std::size_t kSize, const FieldTable* kFields>
constexpr Layout kLayout[] = {
    {.versions = kVersions, .offset = 0, .size = kSize, .deviceSize = kSize, .fill = Fill<kType>, .fields = kFields},
};

constexpr GroupNodeRow kFanNodes[] = {
    {kGroupTimers, kIconTimersGroup, "Таймера"},
};
// Tree nodes shared by the pump and the valve; the fan has only its timers node.
constexpr GroupNodeRow kNodes[] = {
    {kGroupInputs, kIconInputsGroup, "Входы"},
    {kGroupStates, kIconInputsGroup, "Состояния"},
    {kGroupTimers, kIconTimersGroup, "Таймера"},
};
// The inputs and the logic states share a row code; their group node tells them apart.
constexpr ElementPageRow kFanPages[] = {
    {kGroupTimers, kRowTimer, "Time"},
};
// Page names "Input", "Logic" and "Time" match the page forms of the cabinet windows.
constexpr ElementPageRow kPages[] = {
    {kGroupInputs, kRowInput, "Input"},
    {kGroupStates, kRowInput, "Logic"},
    {kGroupTimers, kRowTimer, "Time"},
};

// Loop numbers are 1-based: loop 21 of a pump looks up list index 20, the first state name.
std::optional<const char*> ZoneLoopName(unsigned type, int number) {
  return KeyAt(cabinet::ShsNames(type), number - 1);
}

// .loops matches the element count (fan 40, pump 60, valve 40), and the slot pairs version 100
// with the type's read and write routines.
constexpr TypeDescriptor kFan[] = {{
    .type = kTypeRFan,
    .name = "Ралеф-ТАРВВ",
    .description = "ventilation cabinet",
    .loops = 40,
    .relays = 3,
    .treeIcon = kIconFanCabinet,
    .listIcon = kIconFanCabinetRow,
    .slots = {{100, ReadRFan, WriteRFan}},
    .groups = kFanNodes,
    .elementPages = kFanPages,
    .zoneLoopName = ZoneLoopName,
}};
constexpr TypeDescriptor kPump[] = {{
    .type = kTypeRPump,
    .name = "Ралеф-ТАРВН",
    .description = "pump cabinet",
    .loops = 60,
    .relays = 3,
    .treeIcon = kIconPumpCabinet,
    .listIcon = kIconPumpCabinetRow,
    .slots = {{100, ReadRPump, WriteRPump}},
    .groups = kNodes,
    .elementPages = kPages,
    .zoneLoopName = ZoneLoopName,
}};
constexpr TypeDescriptor kValve[] = {{
    .type = kTypeRValve,
    .name = "Ралеф-ТАРВЗ",
    .description = "valve cabinet",
    .loops = 40,
    .relays = 3,
    .treeIcon = kIconValveCabinet,
    .listIcon = kIconValveCabinetRow,
    .slots = {{100, ReadRValve, WriteRValve}},
    .groups = kNodes,
    .elementPages = kPages,
    .zoneLoopName = ZoneLoopName,
}};

// Where images of several cabinets lie at one address, the valve cabinet's inputs and states
// are shown, and the pump cabinet's timers.
constexpr ListBuilder kFanLists[] = {{kGroupTimers, 2, lists::FanTimers}};
// Ranks paired with the other families: the pump ranks 1 on inputs and states where the valve
// ranks 0, and 0 on timers where the valve ranks 1 and the fan 2.
constexpr ListBuilder kPumpLists[] = {{kGroupInputs, 1, lists::PumpInputs},
                                      {kGroupStates, 1, lists::PumpStates},
                                      {kGroupTimers, 0, lists::PumpTimers}};
constexpr ListBuilder kValveLists[] = {{kGroupInputs, 0, lists::ValveInputs},
                                       {kGroupStates, 0, lists::ValveStates},
                                       {kGroupTimers, 1, lists::ValveTimers}};

// Each family has one window form, defined in the pages file.
constexpr const WindowForm* kFanWindows[] = {&kFanWindow};
constexpr const WindowForm* kPumpWindows[] = {&kPumpWindow};
constexpr const WindowForm* kValveWindows[] = {&kValveWindow};

}  // namespace

// Store numbers 4, 5 and 6 differ per family; byteCommandBase 1 makes image byte 0 device cell 1
// in the byte commands.
extern const FamilyDescriptor kFanFamily{
    .store = 4,
    .lists = kFanLists,
    .windows = kFanWindows,
    .imageSize = fan::kImageSize,
    .types = kFan,
    .layouts = kLayout<kTypeRFan, fan::kImageSize, &kFanFields>,
    .byteCommandBase = cabinet::kByteCommandBase,
};
extern const FamilyDescriptor kPumpFamily{
    .store = 5,
    .lists = kPumpLists,
    .windows = kPumpWindows,
    .imageSize = pump::kImageSize,
    .types = kPump,
    .layouts = kLayout<kTypeRPump, pump::kImageSize, &kPumpFields>,
    .byteCommandBase = cabinet::kByteCommandBase,
};
extern const FamilyDescriptor kValveFamily{
    .store = 6,
    .lists = kValveLists,
    .windows = kValveWindows,
    .imageSize = valve::kImageSize,
    .types = kValve,
    .layouts = kLayout<kTypeRValve, valve::kImageSize, &kValveFields>,
    .byteCommandBase = cabinet::kByteCommandBase,
};

}  // namespace vestrel
