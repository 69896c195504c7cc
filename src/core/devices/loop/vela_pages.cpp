// The property window of the twenty-loop module: its loop, relay and device pages in both
// firmware versions, the shaping of the loop page by loop type and the type defaults.
#include "devices/device_window.h"
#include "devices/loop/vela.h"

namespace vestrel {
namespace {

// The delay of relay k by the loop: element `loop` of relay record k.
constexpr ControlForm Delay(const char* name, int k, const char* caption) {
  // The control sits on the loop page but reads the "relays" group. PageModel places it at record
  // k, using the loop's page record as the element. Example: "TimeZadRele3" on loop 7 reads relay
  // record 2, element 6.
  return {.name = name, .kind = ControlKind::Number, .field = "delays_by_loop", .caption = caption,
          .group = "relays", .record = k};
}

// The two loop times of 1.01 are the type "A" dependence of a fire loop (its time in seconds,
// its cancel time in minutes) or the recovery and violation times of a technological loop,
// which take the field's whole range. The page opens with the dependence ranges.
constexpr FieldRange kDependenceTime{0, 60};
// ShapeLoops101 puts these bounds back for an active loop after a technological type has widened
// them to the field's whole range.
constexpr FieldRange kDependenceCancel{2, 30};

// The type combo must stay first, because PageModel::Pick runs the page's pick only for the first
// control. Each relay check takes the n-th set bit of the relays mask 0xF8. Index 0 gives 0x08,
// relay 1, and index 4 gives 0x80, relay 5.
constexpr ControlForm kLoops101[] = {
    ComboOf("TipShs", "type"),
    CheckOf("VerificationShs", "dependence_a"),
    CheckOf("DepedenceBShs", "dependence_b"),
    CheckOf("UprRele1", "relays", "04 - Управление Реле №1:", 0),
    CheckOf("UprRele2", "relays", "05 - Управление Реле №2:", 1),
    CheckOf("UprRele3", "relays", "06 - Управление Реле №3:", 2),
    CheckOf("UprRele4", "relays", "07 - Управление Реле №4:", 3),
    CheckOf("UprRele5", "relays", "08 - Управление Реле №5:", 4),
    Delay("TimeZadRele1", 0, "09 - Задержка управления Реле №1 (сек):"),
    Delay("TimeZadRele2", 1, "10 - Задержка управления Реле №2 (сек):"),
    Delay("TimeZadRele3", 2, "11 - Задержка управления Реле №3 (сек):"),
    Delay("TimeZadRele4", 3, "12 - Задержка управления Реле №4 (сек):"),
    Delay("TimeZadRele5", 4, "13 - Задержка управления Реле №5 (сек):"),
    CheckOf("AutoPer", "auto_reset"),
    NumberOf("TimePogShs", "time1").Within(kDependenceTime),
    NumberOf("TimeCancelledShs", "time2").Within(kDependenceCancel),
};
// Handles let shape, pick and refuse reach a control by its form pointer instead of by name.
// PageModel throws if a handle's control is not on the page.
constexpr ControlHandle kTypeCombo = HandleOf(kLoops101, "TipShs");
constexpr ControlHandle kDependenceABox = HandleOf(kLoops101, "VerificationShs");
constexpr ControlHandle kDependenceBBox = HandleOf(kLoops101, "DepedenceBShs");
constexpr ControlHandle kTime1Field = HandleOf(kLoops101, "TimePogShs");
constexpr ControlHandle kTime2Field = HandleOf(kLoops101, "TimeCancelledShs");

// The 1.00 page has no shape or pick hook, so every control stays visible. Its time keeps the
// field's whole range and its own caption.
constexpr ControlForm kLoops100[] = {
    ComboOf("TipShs", "type"),
    CheckOf("UprRele1", "relays", "02 - Управление Реле №1:", 0),
    CheckOf("UprRele2", "relays", "03 - Управление Реле №2:", 1),
    CheckOf("UprRele3", "relays", "04 - Управление Реле №3:", 2),
    CheckOf("UprRele4", "relays", "05 - Управление Реле №4:", 3),
    CheckOf("UprRele5", "relays", "06 - Управление Реле №5:", 4),
    Delay("TimeZadRele1", 0, "07 - Задержка управления Реле №1 (сек):"),
    Delay("TimeZadRele2", 1, "08 - Задержка управления Реле №2 (сек):"),
    Delay("TimeZadRele3", 2, "09 - Задержка управления Реле №3 (сек):"),
    Delay("TimeZadRele4", 3, "10 - Задержка управления Реле №4 (сек):"),
    Delay("TimeZadRele5", 4, "11 - Задержка управления Реле №5 (сек):"),
    CheckOf("AutoPer", "auto_reset", "12 - Автосброс неисправности:"),
    NumberOf("TimePogShs", "time"),
};

// This page serves both versions, since both field tables have "program" and "control_time" under
// "relays".
constexpr ControlForm kRelays[] = {
    ComboOf("NumProgRele", "program"),
    NumberOf("TimeUprRele", "control_time"),
};

constexpr ControlForm kModule101[] = {
    NumberOf("TimeResetShs", "reset_time"),
    NumberOf("TimeWaitShs", "analysis_delay"),
    ComboOf("UartTune", "uart_mode"),
    ComboOf("PSTune", "power_mode"),
};
// These two handles exist only for RefuseModule101.
constexpr ControlHandle kResetField = HandleOf(kModule101, "TimeResetShs");
constexpr ControlHandle kDelayField = HandleOf(kModule101, "TimeWaitShs");
constexpr ControlForm kModule100[] = {
    NumberOf("TimeResetShs", "reset_time"),
    ComboOf("UartTune", "uart_mode"),
};

// ShapeLoops101 swaps these captions in according to the loop type. kTimeA and kCancelA equal the
// field captions of time1 and time2.
constexpr const char* kDependenceA = "02 - Зависимость ШС типа \"А\":";
constexpr const char* kDependenceB = "03 - Зависимость ШС типа \"В\":";
constexpr const char* kTimeA = "15 - Время зависимости ШС\n       типа \"А\" (сек.):";
constexpr const char* kCancelA = "16 - Время отмены зависимости ШС\n       типа \"А\" (мин.):";
// These are the technological readings of the same time1 and time2 fields.
constexpr const char* kRecovery = "15 - Время восстановления\n       технологического ШС(сек.):";
constexpr const char* kViolation = "16 - Время нарушения\n       технологического ШС(сек.):";

void ShowTimes(PageModel& page, bool on) {
  page[kTime1Field].visible = on;
  page[kTime2Field].visible = on;
}

// Codes 4 and 5 are technological loops.
bool Technological(int code) { return code == vela::kLoopSupervisedTechnological || code == vela::kLoopTechnological; }

// The loop page shaped by the type it shows.
void ShapeLoops101(PageModel& page, const uint8_t* area) {
  Control& a = page[kDependenceABox];
  Control& b = page[kDependenceBBox];
  Control& time1 = page[kTime1Field];
  Control& time2 = page[kTime2Field];
  // The code is -1 when the selected loops differ in type or the stored code has no table row.
  // That falls into the last branch, which hides all four controls.
  const int code = page[kTypeCombo].code();
  if (code == vela::kLoopActive) {
    time1.caption = kTimeA;
    time2.caption = kCancelA;
    time1.bounds = kDependenceTime;
    time2.bounds = kDependenceCancel;
    // Filled: shown when the dependence is on for every loop; clicked: unless it is off.
    const bool on = a.value.determinate() ? a.value.value() != 0 : area == nullptr;
    // Example: two loops are filled, one with dependence on and one off. The box is grayed, area
    // is non-null, and so the times are hidden. After a click on that grayed box, area is null and
    // they show.
    ShowTimes(page, on);
    a.caption = kDependenceA;
    b.caption = kDependenceB;
    a.visible = b.visible = true;
  } else if (code == vela::kLoopCombined || code == vela::kLoopPassive) {
    // Combined and passive loops offer only the type "B" dependence.
    ShowTimes(page, false);
    a.caption = kDependenceA;
    b.caption = kDependenceB;
    a.visible = false;
    b.visible = true;
  } else if (Technological(code)) {
    time1.caption = kRecovery;
    time2.caption = kViolation;
    // The technological times may use the field's full range, not the dependence limits.
    time1.bounds = ShownRange(time1.field);
    time2.bounds = ShownRange(time2.field);
    ShowTimes(page, true);
    a.caption = "02 - Дискретный вход:";
    b.caption = "03 - Инверсия входа:";
    // The discrete-input box shows only for type 5; type 4 hides it.
    a.visible = code == vela::kLoopTechnological;
    b.visible = true;
  } else {
    ShowTimes(page, false);
    a.visible = b.visible = false;
  }
}

// The defaults of a picked loop type.
void PickLoop101(PageModel& page, int code) {
  // Example: picking type 0 checks both boxes and loads times 50 and 5. Type 2 clears the boxes
  // and loads 50 and 5. Type 5 clears the boxes and loads 0 and 0. PageModel::Pick then marks
  // whichever of these values changed as set, so Store writes them.
  const bool dependence = code == vela::kLoopActive;
  page[kDependenceABox].value = MultiValue::Of(dependence);
  page[kDependenceBBox].value = MultiValue::Of(dependence);
  page[kTime1Field].value = MultiValue::Of(Technological(code) ? 0 : 50);
  page[kTime2Field].value = MultiValue::Of(Technological(code) ? 0 : 5);
}

// The two sensor times of the device page may not exceed a minute together.
const char* RefuseModule101(const PageModel& page) {
  // The check applies only when both values are determinate. The analysis delay's control name is
  // returned to point at; nullptr accepts the page.
  const Control& reset = page[kResetField];
  const Control& wait = page[kDelayField];
  if (reset.value.determinate() && wait.value.determinate() && reset.value.value() + wait.value.value() > 60)
    return kDelayField.form->name;
  return nullptr;
}

// clickShapes names the dependence A box, so checking it reshapes the page at once and shows or
// hides the two times.
constexpr PageForm kLoopPage101{.name = "Shs",
                                .caption = "Шлейфа",
                                .group = "loops",
                                .one = "Шлейф",
                                .many = "Шлейфов",
                                .controls = kLoops101,
                                .shape = ShapeLoops101,
                                .pick = PickLoop101,
                                .clickShapes = kDependenceABox};
// This page has no shape, pick or refuse hooks.
constexpr PageForm kLoopPage100{
    .name = "Shs", .caption = "Шлейфа", .group = "loops", .one = "Шлейф", .many = "Шлейфов", .controls = kLoops100};
constexpr PageForm kRelayPage{
    .name = "Rele", .caption = "Реле", .group = "relays", .one = "Реле", .many = "Реле", .controls = kRelays};
// Only the 1.01 device page has a refuse hook; the 1.00 page has no analysis delay to check.
constexpr PageForm kModulePage101{
    .name = kModulePage, .caption = "Прибор", .group = "module", .controls = kModule101, .refuse = RefuseModule101};
constexpr PageForm kModulePage100{.name = kModulePage, .caption = "Прибор", .group = "module", .controls = kModule100};

// Pages are listed loops first, then relays, then the device page.
constexpr const PageForm* kPages101[] = {&kLoopPage101, &kRelayPage, &kModulePage101};
constexpr const PageForm* kPages100[] = {&kLoopPage100, &kRelayPage, &kModulePage100};

}  // namespace

// The version value ties the window to the firmware 1.01 layout of vela_family.cpp.
extern const WindowForm kVelaWindow101{.name = "TW_VELAv101",
                                       .caption = "Ралеф-ВЕЛА v.101",
                                       .type = kTypeVela,
                                       .version = 101,
                                       .pages = kPages101};
extern const WindowForm kVelaWindow100{.name = "TW_VELAv100",
                                       .caption = "Ралеф-ВЕЛА v.100",
                                       .type = kTypeVela,
                                       .version = 100,
                                       .pages = kPages100};

}  // namespace vestrel
