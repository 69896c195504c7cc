// The property windows of the actuator cabinets: inputs, logic states, timers and the device
// page. The two cabinet windows of the fan and the pump show the refusals of the address change
// as they stand, untranslated.
#include "devices/cabinet/cabinet.h"
#include "devices/device_window.h"

namespace vestrel {
namespace {

// The filter time takes the range and unit of the cabinet's own field.
constexpr ControlForm kInputs[] = {
    CheckOf("InputEvent", "event"),
    CheckOf("InputInvers", "inversion"),
    NumberOf("TimeFiltr", "filter_ms"),
};
// States have flags only, without a filter time.
constexpr ControlForm kStates[] = {
    CheckOf("LogicEvent", "event"),
    CheckOf("LogicInvers", "inversion"),
};
// Control names are kept as the controls call them; each binds by key to a field of the fan timer
// group.
constexpr ControlForm kFanTimers[] = {
    NumberOf("TimeHandl", "manual_run_time"),
    NumberOf("TimeOpen", "damper_open_time"),
    NumberOf("DelayOn", "delay_on"),
};
// The pump's timers are shown in table order, so the switch-over and delay controls follow both
// manual run times.
constexpr ControlForm kPumpTimers[] = {
    NumberOf("TimeHandl1", "manual_run_time_1"),
    NumberOf("TimeHandl2", "manual_run_time_2"),
    NumberOf("ReservOn", "switch_over_time"),
    NumberOf("DelayOn", "delay_on"),
};
// DelayOn and DelayOff bind the delays before opening and before closing; the two contactor
// filters show ms through their field scale.
constexpr ControlForm kValveTimers[] = {
    NumberOf("TimeOpen", "open_time"),
    NumberOf("TimeClose", "close_time"),
    NumberOf("DelayOn", "delay_before_open"),
    NumberOf("DelayOff", "delay_before_close"),
    NumberOf("FiltrKM1", "open_contactor_filter_ms"),
    NumberOf("FiltrKM2", "close_contactor_filter_ms"),
};
// The device page's one combo binds uart_mode, which every cabinet table has.
constexpr ControlForm kModule[] = {ComboOf("UartTune", "uart_mode")};

// Shared by the pump and valve windows; the group key selects the field group whose records the
// page edits, and the one/many words caption the record count.
constexpr PageForm InputPage(std::span<const ControlForm> controls) {
  return {.name = "Input", .caption = "Входы", .group = "inputs", .one = "Шлейф", .many = "Шлейфов", .controls = controls};
}
// The timer page edits the single record of the "timers" group.
constexpr PageForm TimePage(std::span<const ControlForm> controls) {
  return {.name = "Time", .caption = "Времена", .group = "timers", .controls = controls};
}
// The states follow the 20 inputs: state row i is element 21 + i.
constexpr PageForm kStatePage{.name = "Logic",
                              .caption = "Состояния",
                              .group = "states",
                              .one = "Шлейф",
                              .many = "Шлейфов",
                              .numberBase = 21,
                              .controls = kStates};
// Named kModulePage, which FillModule and Store look up to tell the device page apart.
constexpr PageForm kModulePageForm{.name = kModulePage, .caption = "Прибор", .group = "module", .controls = kModule};

constexpr PageForm kInputPage = InputPage(kInputs);
constexpr PageForm kFanTimePage = TimePage(kFanTimers);
constexpr PageForm kPumpTimePage = TimePage(kPumpTimers);
constexpr PageForm kValveTimePage = TimePage(kValveTimers);

// The fan window has no input or state pages, matching its field table.
constexpr const PageForm* kFanPages[] = {&kModulePageForm, &kFanTimePage};
constexpr const PageForm* kPumpPages[] = {&kModulePageForm, &kPumpTimePage, &kInputPage, &kStatePage};
constexpr const PageForm* kValvePages[] = {&kModulePageForm, &kValveTimePage, &kInputPage, &kStatePage};

}  // namespace

// Version 100 equals the layout's first version, which DeviceWindow requires. The fan and pump set
// translateAddressTexts to false, while the valve keeps the default of true.
extern const WindowForm kFanWindow{.name = "TW_RFan",
                                   .caption = "Ралеф-ТАРВВ",
                                   .type = kTypeRFan,
                                   .version = 100,
                                   .pages = kFanPages,
                                   .translateAddressTexts = false};
extern const WindowForm kPumpWindow{.name = "TW_RPump",
                                    .caption = "Ралеф-ТАРВН",
                                    .type = kTypeRPump,
                                    .version = 100,
                                    .pages = kPumpPages,
                                    .translateAddressTexts = false};
extern const WindowForm kValveWindow{.name = "TW_RValve",
                                     .caption = "Ралеф-ТАРВЗ",
                                     .type = kTypeRValve,
                                     .version = 100,
                                     .pages = kValvePages};

}  // namespace vestrel
