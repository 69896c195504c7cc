// The property window of the four-line module: component, relay, state point and device pages,
// the shaping of the component page by component type and the type defaults.
#include "devices/device_window.h"
#include "devices/loop/kima.h"

namespace vestrel {
namespace {

// These captions are kept as constants because ShapeComponents puts them back on the time
// controls. They match the captions of the time1 and time2 fields.
constexpr const char* kTimeA = "06 - Время зависимости ШС\n       типа \"А\" (сек.):";
constexpr const char* kCancelA = "07 - Время отмены зависимости ШС\n       типа \"А\" (мин.):";

// Each entry binds a window control name to a key of the "loops" group. The handles below find
// their controls by these names, so a renamed control must be renamed there as well.
constexpr ControlForm kComponents[] = {
    ComboOf("TipShs", "type"),
    CheckOf("VerificationShs", "dependence_a"),
    CheckOf("UprRele1", "relay"),
    NumberOf("TimeZadRele1", "relay_delay"),
    CheckOf("AutoPer", "auto_reset"),
    NumberOf("TimePogShs", "time1", kTimeA),
    NumberOf("TimeCancelledShs", "time2", kCancelA),
};
constexpr ControlHandle kTypeCombo = HandleOf(kComponents, "TipShs");
constexpr ControlHandle kDependenceABox = HandleOf(kComponents, "VerificationShs");
constexpr ControlHandle kRelayBox = HandleOf(kComponents, "UprRele1");
constexpr ControlHandle kDelayField = HandleOf(kComponents, "TimeZadRele1");
constexpr ControlHandle kAutoResetBox = HandleOf(kComponents, "AutoPer");
constexpr ControlHandle kTime1Field = HandleOf(kComponents, "TimePogShs");
constexpr ControlHandle kTime2Field = HandleOf(kComponents, "TimeCancelledShs");
constexpr ControlForm kRelay[] = {
    ComboOf("NumProgRele", "program"),
    NumberOf("TimeUprRele", "control_time"),
    CheckOf("Line", "line_supervision"),
    CheckOf("Supply", "supply_supervision"),
    CheckOf("Short", "on_short"),
    CheckOf("Break", "on_break"),
    CheckOf("Source", "on_no_power"),
};
constexpr ControlForm kStates[] = {
    CheckOf("LogicEvent", "event"),
    CheckOf("LogicInvers", "inversion"),
    CheckOf("LogicFault", "fault"),
};
constexpr ControlForm kModule[] = {
    NumberOf("TimeResetShs", "reset_time"),
    NumberOf("TimeWaitShs", "analysis_delay"),
    ComboOf("TrainTune", "line_mode"),
    ComboOf("UartTune", "uart_mode"),
    ComboOf("PSTune", "power_mode"),
};

// The component page shaped by the type it shows: a fire detector has the dependence and its
// two times, an absent component nothing.
void ShapeComponents(PageModel& page, const uint8_t* area) {
  // present also requires code >= 0, so a negative code from the combo hides the relay, delay and
  // auto-reset controls.
  const int code = page[kTypeCombo].code();
  Control& a = page[kDependenceABox];
  const bool fire = code == kima::kComponentFireDetector;
  const bool present = code >= 0 && code != kima::kComponentAbsent;
  bool times = false;
  if (fire) {
    page[kTime1Field].caption = kTimeA;
    page[kTime2Field].caption = kCancelA;
    // When the dependence box holds one value, the times show only if it is checked. When the box
    // is mixed, they show only when area is null.
    times = a.value.determinate() ? a.value.value() != 0 : area == nullptr;
    a.caption = "02 - Зависимость ШС типа \"А\":";
  }
  // Result by type: a fire detector gets the dependence box and possibly the times. Every other
  // present type gets only relay, delay and auto reset. An absent component shows none of these
  // controls.
  a.visible = fire;
  page[kTime1Field].visible = page[kTime2Field].visible = times;
  for (ControlHandle h : {kRelayBox, kDelayField, kAutoResetBox}) page[h].visible = present;
}

// These are the defaults for a freshly picked type. A fire detector gets 50 s and 5 min, every
// other type 0. Auto reset is on for every type but absent. The dependence box is cleared, so
// after reshaping, the time fields stay hidden until it is checked.
void PickComponent(PageModel& page, int code) {
  const bool fire = code == kima::kComponentFireDetector;
  page[kDependenceABox].value = MultiValue::Of(0);
  page[kTime1Field].value = MultiValue::Of(fire ? 50 : 0);
  page[kTime2Field].value = MultiValue::Of(fire ? 5 : 0);
  page[kAutoResetBox].value = MultiValue::Of(code != kima::kComponentAbsent);
  page[kRelayBox].value = MultiValue::Of(0);
  page[kDelayField].value = MultiValue::Of(0);
}

// clickShapes names the dependence box, whose value decides whether the two time fields show.
constexpr PageForm kComponentPage{.name = "Shs",
                                  .caption = "Шлейфа",
                                  .group = "loops",
                                  .one = "Шлейф",
                                  .many = "Шлейфов",
                                  .controls = kComponents,
                                  .shape = ShapeComponents,
                                  .pick = PickComponent,
                                  .clickShapes = kDependenceABox};
constexpr PageForm kRelayPage{
    .name = "Rele", .caption = "Реле", .group = "relays", .one = "Реле", .many = "Реле", .controls = kRelay};
// State point s is element 129 + s of the module.
constexpr PageForm kStatePage{.name = "Logic",
                              .caption = "Состояния",
                              .group = "states",
                              .one = "Шлейф",
                              .many = "Шлейфов",
                              .numberBase = kima::kComponents + 1,
                              .controls = kStates};
// The device page edits the single "module" group, so it has no record numbers.
constexpr PageForm kModulePageForm{.name = kModulePage, .caption = "Прибор", .group = "module", .controls = kModule};

constexpr const PageForm* kPages[] = {&kComponentPage, &kRelayPage, &kModulePageForm, &kStatePage};

}  // namespace

// Type kTypeKima and version 100 match the family's only version slot and layout.
extern const WindowForm kKimaWindow{.name = "TW_KIMAv100",
                                    .caption = "Ралеф-KIMA v.100",
                                    .type = kTypeKima,
                                    .version = 100,
                                    .pages = kPages};

}  // namespace vestrel
