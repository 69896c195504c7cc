// The property window of the four-line module: component, relay, state point and device pages,
// the shaping of the component page by component type and the type defaults.
#include "devices/device_window.h"
#include "devices/loop/kima.h"

namespace vestrel {
namespace {

constexpr const char* kTimeA = "06 - Время зависимости ШС\n       типа \"А\" (сек.):";
constexpr const char* kCancelA = "07 - Время отмены зависимости ШС\n       типа \"А\" (мин.):";

constexpr ControlForm kComponents[] = {
    ComboOf("TipShs", "type"),
    CheckOf("VerificationShs", "dependence_a"),
    CheckOf("UprRele1", "relay"),
    NumberOf("TimeZadRele1", "relay_delay", 255),
    CheckOf("AutoPer", "auto_reset"),
    NumberOf("TimePogShs", "time1", 60, kTimeA),
    NumberOf("TimeCancelledShs", "time2", 20030, kCancelA),
};
constexpr ControlForm kRelay[] = {
    ComboOf("NumProgRele", "program"),
    NumberOf("TimeUprRele", "control_time", 255),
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
    NumberOf("TimeResetShs", "reset_time", 10),
    NumberOf("TimeWaitShs", "analysis_delay", 150120),
    ComboOf("TrainTune", "line_mode"),
    ComboOf("UartTune", "uart_mode"),
    ComboOf("PSTune", "power_mode"),
};

// The component page shaped by the type it shows: a fire detector has the dependence and its
// two times, an absent component nothing.
void ShapeComponents(PageModel& page, const uint8_t* area) {
  const Control& type = page["TipShs"];
  Control& a = page["VerificationShs"];
  const int row = type.value.determinate() ? type.value.value() : -1;
  const bool present = row >= 1;
  bool times = false;
  if (row == 1) {
    page["TimePogShs"].caption = kTimeA;
    page["TimeCancelledShs"].caption = kCancelA;
    page["TimePogShs"].tag = 60;
    page["TimeCancelledShs"].tag = 20030;
    times = a.value.determinate() ? a.value.value() != 0 : area == nullptr;
    a.caption = "02 - Зависимость ШС типа \"А\":";
  }
  a.visible = row == 1;
  page["TimePogShs"].visible = page["TimeCancelledShs"].visible = times;
  for (const char* name : {"UprRele1", "TimeZadRele1", "AutoPer"}) page[name].visible = present;
}

void PickComponent(PageModel& page, int row) {
  page["VerificationShs"].value = MultiValue::Of(0);
  page["TimePogShs"].value = MultiValue::Of(row == 1 ? 50 : 0);
  page["TimeCancelledShs"].value = MultiValue::Of(row == 1 ? 5 : 0);
  page["AutoPer"].value = MultiValue::Of(row >= 1);
  page["UprRele1"].value = MultiValue::Of(0);
  page["TimeZadRele1"].value = MultiValue::Of(0);
}

constexpr PageForm kComponentPage{.name = "Shs",
                                  .caption = "Шлейфа",
                                  .group = "loops",
                                  .one = "Шлейф",
                                  .many = "Шлейфов",
                                  .controls = kComponents,
                                  .shape = ShapeComponents,
                                  .pick = PickComponent,
                                  .clickShapes = "VerificationShs"};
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
constexpr PageForm kModulePageForm{.name = kModulePage, .caption = "Прибор", .group = "module", .controls = kModule};

constexpr const PageForm* kPages[] = {&kComponentPage, &kRelayPage, &kModulePageForm, &kStatePage};

}  // namespace

extern const WindowForm kKimaWindow{
    .name = "TW_KIMAv100", .caption = "Ралеф-KIMA v.100", .family = Family::Kima, .version = 100, .pages = kPages};

}  // namespace vestrel
