// The property windows of the indicator panels: the indicator page and the device page of the
// first generation (1.00 and 1.04), and of the second generation also the indication grid of
// an indicator and the input page.
#include "devices/device_window.h"
#include "devices/panel/panel_image.h"

namespace vestrel {
namespace {

constexpr ControlForm kIndicators1[] = {
    ComboOf("Tip", "type"),
    NumberOf("Zona", "zone"),
};
constexpr ControlForm kModule1[] = {NumberOf("TimeSign", "signal_time")};

// A box of the indication grid: the state's row, the light's column. The row's caption stands
// on its red box; the other boxes carry the hint.
constexpr ControlForm Light(const char* name, const char* state, int light, const char* caption = "") {
  return {.name = name,
          .kind = ControlKind::Check,
          .field = state,
          .caption = caption,
          .hint = light == kGiraRed ? nullptr : "Время сброса 5 минут",
          .bit = light};
}

constexpr ControlForm kIndicators2[] = {
    ComboOf("Tip", "type"),
    NumberOf("Zona", "zone"),
    Light("R0", "restored", kGiraRed, "Восстановлен:"),
    Light("Y0", "restored", kGiraYellow),
    Light("G0", "restored", kGiraGreen),
    Light("F0", "restored", kGiraFlashing),
    Light("B0", "restored", kGiraBeep),
    Light("R1", "violated", kGiraRed, "Нарушен :"),
    Light("Y1", "violated", kGiraYellow),
    Light("G1", "violated", kGiraGreen),
    Light("F1", "violated", kGiraFlashing),
    Light("B1", "violated", kGiraBeep),
    Light("R2", "faulty", kGiraRed, "Неисправен:"),
    Light("Y2", "faulty", kGiraYellow),
    Light("G2", "faulty", kGiraGreen),
    Light("F2", "faulty", kGiraFlashing),
    Light("B2", "faulty", kGiraBeep),
};
constexpr ControlHandle kIndicationCombo = HandleOf(kIndicators2, "Tip");
constexpr ControlForm kInputs2[] = {
    {.name = "InversButt", .kind = ControlKind::Check, .field = "inversion", .hint = "Время сброса 5 минут"},
    CheckOf("GroupButt", "grouping"),
    NumberOf("TimeOnButt", "violation_time"),
    NumberOf("TimeOffButt", "recovery_time"),
};
constexpr ControlHandle kGroupingBox = HandleOf(kInputs2, "GroupButt");
// The settings an input has of its own, unless it is the stop button of a grouped pair.
constexpr ControlHandle kOwnSettings[] = {HandleOf(kInputs2, "InversButt"), HandleOf(kInputs2, "TimeOnButt"),
                                          HandleOf(kInputs2, "TimeOffButt")};
constexpr ControlForm kModule2[] = {
    NumberOf("TimeSign", "signal_time"),
    ComboOf("UartTune", "uart_mode"),
    ComboOf("PSTune", "power_mode"),
};

// The indication grid is seen for a technological indicator only; without a type shown it
// stays as it was. Picking a type loads no defaults.
void ShapeIndicators2(PageModel& page, const uint8_t*) {
  const int code = page[kIndicationCombo].code();
  if (code < 0) return;
  for (Control& c : page.controls())
    if (c.kind() == ControlKind::Check) c.visible = code == kIndicationTechnological;
}

// The input page shaped by the inputs shown, the last selected deciding: a stop button grouped
// with its start button has no settings of its own, and input 11 groups the access level.
void ShapeInputs2(PageModel& page, const uint8_t* area) {
  if (!area) return;
  Control& group = page[kGroupingBox];
  for (int s : page.records()) {
    group.caption = "02 - Группировка входов:";
    bool own = true;
    if (s < 8 && s % 2 == 0) {
      group.visible = true;
    } else if (s < 8) {
      group.visible = false;
      own = FieldValue(area, group.field, s - 1) == 0;
    } else {
      group.visible = s == 10;
      if (s == 10) group.caption = "02 - ШС-1..ШС-8 если уровень доступа 2:";
    }
    for (ControlHandle h : kOwnSettings) page[h].visible = own;
  }
}

constexpr PageForm kIndicatorPage1{.name = "Ind",
                                   .caption = "Индикатор",
                                   .group = "indicators",
                                   .one = "Индикатор",
                                   .many = "Индикаторов",
                                   .controls = kIndicators1};
constexpr PageForm kIndicatorPage2{.name = "Ind",
                                   .caption = "Индикатор",
                                   .group = "indicators",
                                   .one = "Индикатор",
                                   .many = "Индикаторов",
                                   .controls = kIndicators2,
                                   .shape = ShapeIndicators2};
constexpr PageForm kInputPage2{.name = "Shs",
                               .caption = "Шлейфа",
                               .group = "inputs",
                               .one = "Шлейф",
                               .many = "Шлейфов",
                               .controls = kInputs2,
                               .shape = ShapeInputs2};
constexpr PageForm kModulePage1{.name = kModulePage, .caption = "Прибор", .group = "module", .controls = kModule1};
constexpr PageForm kModulePage2{.name = kModulePage, .caption = "Прибор", .group = "module", .controls = kModule2};

constexpr const PageForm* kPages1[] = {&kIndicatorPage1, &kModulePage1};
constexpr const PageForm* kPages2[] = {&kIndicatorPage2, &kModulePage2, &kInputPage2};

}  // namespace

extern const WindowForm kGiraWindow100{.name = "TW_GIRAv100",
                                       .caption = "Ралеф-ГИРА v.100",
                                       .type = kTypeGira,
                                       .version = 100,
                                       .pages = kPages1,
                                       .settingsWithImage = true};
extern const WindowForm kGiraWindow104{.name = "TW_GIRAv104",
                                       .caption = "Ралеф-ГИРА v.104",
                                       .type = kTypeGira,
                                       .version = 104,
                                       .pages = kPages1,
                                       .settingsWithImage = true};
extern const WindowForm kGiraWindow200{.name = "TW_GIRAv200",
                                       .caption = "Ралеф-ГИРА v.200",
                                       .type = kTypeSira,
                                       .version = 200,
                                       .pages = kPages2,
                                       .settingsWithImage = true};

}  // namespace vestrel
