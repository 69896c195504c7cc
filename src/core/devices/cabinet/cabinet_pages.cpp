// The property windows of the actuator cabinets: inputs, logic states, timers and the device
// page. The two cabinet windows of the fan and the pump show the refusals of the address change
// as they stand, untranslated.
#include "devices/cabinet/cabinet.h"
#include "devices/device_window.h"

namespace vestrel {
namespace {

constexpr ControlSpec kPumpInputs[] = {
    CheckOf("InputEvent", "event"),
    CheckOf("InputInvers", "inversion"),
    NumberOf("TimeFiltr", "filter_ms", 2000),
};
constexpr ControlSpec kValveInputs[] = {
    CheckOf("InputEvent", "event"),
    CheckOf("InputInvers", "inversion"),
    NumberOf("TimeFiltr", "filter_ms", 1275),
};
constexpr ControlSpec kStates[] = {
    CheckOf("LogicEvent", "event"),
    CheckOf("LogicInvers", "inversion"),
};
constexpr ControlSpec kFanTimers[] = {
    NumberOf("TimeHandl", "manual_run_time", 255),
    NumberOf("TimeOpen", "damper_open_time", 254),
    NumberOf("DelayOn", "delay_on", 255),
};
constexpr ControlSpec kPumpTimers[] = {
    NumberOf("TimeHandl1", "manual_run_time_1", 255),
    NumberOf("TimeHandl2", "manual_run_time_2", 255),
    NumberOf("ReservOn", "switch_over_time", 255),
    NumberOf("DelayOn", "delay_on", 255),
};
constexpr ControlSpec kValveTimers[] = {
    NumberOf("TimeOpen", "open_time", 255),
    NumberOf("TimeClose", "close_time", 255),
    NumberOf("DelayOn", "delay_before_open", 255),
    NumberOf("DelayOff", "delay_before_close", 255),
    NumberOf("FiltrKM1", "open_contactor_filter_ms", 1275),
    NumberOf("FiltrKM2", "close_contactor_filter_ms", 1275),
};
constexpr ControlSpec kModule[] = {ComboOf("UartTune", "uart_mode")};

constexpr PageSpec InputPage(std::span<const ControlSpec> controls) {
  return {.name = "Input", .caption = "Входы", .group = "inputs", .one = "Шлейф", .many = "Шлейфов", .controls = controls};
}
constexpr PageSpec TimePage(std::span<const ControlSpec> controls) {
  return {.name = "Time", .caption = "Времена", .group = "timers", .controls = controls};
}
// The states follow the 20 inputs: state row i is element 21 + i.
constexpr PageSpec kStatePage{.name = "Logic",
                              .caption = "Состояния",
                              .group = "states",
                              .one = "Шлейф",
                              .many = "Шлейфов",
                              .numberBase = 21,
                              .controls = kStates};
constexpr PageSpec kModulePageSpec{.name = kModulePage, .caption = "Прибор", .group = "module", .controls = kModule};

constexpr PageSpec kPumpInputPage = InputPage(kPumpInputs);
constexpr PageSpec kValveInputPage = InputPage(kValveInputs);
constexpr PageSpec kFanTimePage = TimePage(kFanTimers);
constexpr PageSpec kPumpTimePage = TimePage(kPumpTimers);
constexpr PageSpec kValveTimePage = TimePage(kValveTimers);

constexpr const PageSpec* kFanPages[] = {&kModulePageSpec, &kFanTimePage};
constexpr const PageSpec* kPumpPages[] = {&kModulePageSpec, &kPumpTimePage, &kPumpInputPage, &kStatePage};
constexpr const PageSpec* kValvePages[] = {&kModulePageSpec, &kValveTimePage, &kValveInputPage, &kStatePage};

}  // namespace

extern const WindowSpec kFanWindow{.name = "TW_RFan",
                                   .caption = "Ралеф-ТАРВВ",
                                   .family = Family::RFan,
                                   .version = 100,
                                   .pages = kFanPages,
                                   .translateAddressTexts = false};
extern const WindowSpec kPumpWindow{.name = "TW_RPump",
                                    .caption = "Ралеф-ТАРВН",
                                    .family = Family::RPump,
                                    .version = 100,
                                    .pages = kPumpPages,
                                    .translateAddressTexts = false};
extern const WindowSpec kValveWindow{
    .name = "TW_RValve", .caption = "Ралеф-ТАРВЗ", .family = Family::RValve, .version = 100, .pages = kValvePages};

}  // namespace vestrel
