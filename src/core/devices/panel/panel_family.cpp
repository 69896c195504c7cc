// The indicator panels' family: the first generation (type 2, firmware 1.00 and 1.04) and the
// second (type 5, firmware 2.00) share one 2642-byte image that holds the area of each layout.
// A first-generation file converts to the second generation.
#include <algorithm>

#include "app/icons.h"
#include "devices/family.h"
#include "devices/fields.h"
#include "devices/panel/panel_image.h"
#include "devices/panel/panel_lists.h"
#include "devices/panel/panel_routines.h"

namespace vestrel {

// The window forms, declared beside the pages (<family>_pages.cpp).
extern const WindowForm kGiraWindow100, kGiraWindow104, kGiraWindow200;
namespace {

// The indicators a panel with `panels` extension panels has, and the panel indicator k is on.
int Gira1Records(unsigned panels) {
  const int last = std::min(static_cast<int>(panels), kGira1MaxPanels);
  return Gira1PanelBase(last) + Gira1PanelSize(last);
}
int Gira2Records(unsigned panels) {
  const int last = std::min(static_cast<int>(panels), kGira2MaxPanels);
  return Gira2PanelBase(last) + Gira2PanelSize(last);
}
int Gira1Panel(const uint8_t*, int k) { return k < Gira1PanelSize(0) ? 0 : (k + 4) / 64; }
int Gira2Panel(const uint8_t*, int k) { return k < Gira2PanelSize(0) ? 0 : (k - 4) / 60 + 1; }

// The zone number an indicator shows, as the panel window takes it.
constexpr int kZoneMax = 999;

constexpr Field kIndicators100[] = {
    Counter("indicator", "Индикатор", 0),
    Counter("panel", "Панель", 0, Gira1Panel),
    Stored(Encoding::SignedWord, "zone", "Номер ЗОНЫ:", 0, 2).Range(0, kZoneMax),
    Stored(Encoding::Nibble, "type", "Тип индикации:", kGira100Types).Values(IndicationTypeTable),
};
constexpr Field kModule100[] = {
    ByteAt("signal_time", "Время звучания сигнала:", kGira100SignalTime),
};
constexpr FieldGroup kGroups100[] = {
    {.key = "indicators", .countForPanels = Gira1Records, .fields = kIndicators100},
    {.key = "module", .single = true, .fields = kModule100},
};
constexpr FieldTable kFields100{kGroups100};

constexpr Field kIndicators104[] = {
    Counter("indicator", "Индикатор", 0),
    Counter("panel", "Панель", 0, Gira1Panel),
    Stored(Encoding::SignedWord, "zone", "Номер ЗОНЫ:", kGira104Zones, 2).Range(0, kZoneMax),
    ByteAt("type", "Тип индикации:", kGira104Types, 1).Values(IndicationTypeTable),
};
constexpr Field kModule104[] = {
    ByteAt("signal_time", "Время звучания сигнала:", kGira104SignalTime),
};
constexpr FieldGroup kGroups104[] = {
    {.key = "indicators", .countForPanels = Gira1Records, .fields = kIndicators104},
    {.key = "module", .single = true, .fields = kModule104},
};
constexpr FieldTable kFields104{kGroups104};

// The lights of an indication state, in the order of its five bits.
constexpr const char* kLights[] = {"red", "yellow", "green", "flashing", "beep"};
constexpr uint16_t LightBits(int state) {
  return static_cast<uint16_t>(0x1F << GiraIndicationBit(state, kGiraRed));
}

constexpr Field kIndicators200[] = {
    Counter("indicator", "Индикатор", 0),
    Counter("panel", "Панель", 0, Gira2Panel),
    Stored(Encoding::Word, "zone", "Номер ЗОНЫ:", kGira200Records, 4, 0x0FFF).Range(0, kZoneMax),
    ByteAt("type", "Тип индикации:", kGira200Records + 1, 4, 0xF0).Values(IndicationTypeTableV200),
    Stored(Encoding::Word, "restored", "Восстановлен:", kGira200Records + 2, 4, LightBits(kGiraRestored))
        .Shown(Shape::BitList).Names(kLights),
    Stored(Encoding::Word, "violated", "Нарушен :", kGira200Records + 2, 4, LightBits(kGiraViolated))
        .Shown(Shape::BitList).Names(kLights),
    Stored(Encoding::Word, "faulty", "Неисправен:", kGira200Records + 2, 4, LightBits(kGiraFaulty))
        .Shown(Shape::BitList).Names(kLights),
};
constexpr Field kInputs200[] = {
    Counter("input", "Вход", 1),
    NameOf("name", "Наименование", GIRAShsName),
    ByteAt("violation_time", "03 - Время нарушения ШС (сек.):", kGira200Inputs, 2, 0x3F).Range(0, 5),
    FlagAt("inversion", "01 - Инверсия входа:", kGira200Inputs, 2, 0x40),
    FlagAt("grouping", "02 - Группировка входов:", kGira200Inputs, 2, 0x80),
    ByteAt("recovery_time", "04 - Время восстановления ШС (сек.):", kGira200Inputs + 1, 2, 0x3F).Range(0, 5),
};
constexpr Field kModule200[] = {
    ByteAt("signal_time", "Время звучания сигнала:", kGira200SignalTime),
    ByteAt("power_mode", "Режим контроля БП:", kGira200PowerMode).Values(GiraPowerModeTable),
    ByteAt("uart_mode", "Режим работы UART:", kGira200UartMode).Values(GiraUartModeTable),
};
constexpr FieldGroup kGroups200[] = {
    {.key = "indicators", .countForPanels = Gira2Records, .fields = kIndicators200},
    {.key = "inputs", .count = kGira2Inputs, .fields = kInputs200, .caption = GiraInputCaption},
    {.key = "module", .single = true, .fields = kModule200},
};
constexpr FieldTable kFields200{kGroups200};

constexpr uint8_t kVersions100[] = {100, 101, 102, 103};
constexpr uint8_t kVersions104[] = {104};
constexpr uint8_t kVersions200[] = {200};

constexpr Layout kLayouts[] = {
    {.versions = kVersions100,
     .offset = kGira100Offset,
     .size = kGira100Size,
     .deviceSize = kGira100DeviceSize,
     .panelsInVersion = true,
     .fill = FillWithoutAddress<NewGira100>,
     .convert = ConvertWithoutAddress<ChangeVerGira100>,
     .fields = &kFields100},
    {.versions = kVersions104,
     .offset = kGira104Offset,
     .size = kGira104Size,
     .deviceSize = kGira104Size,
     .block = true,
     .panelByte = true,
     .fill = NewGira104,
     .convert = ChangeVerGira104,
     .fields = &kFields104},
    {.versions = kVersions200,
     .offset = kGira200Offset,
     .size = kGira200Size,
     .deviceSize = kGira200Size,
     .block = true,
     .panelByte = true,
     .fill = NewGira200,
     .convert = ChangeVerGira200,
     .fields = &kFields200},
};

// After the node of each panel: the inputs of a 2.00 panel.
constexpr GroupNodeRow kGroups[] = {
    {kGroupLoops, kIconInputsGroup, "Шлейфы", 200},
};
// A panel node's list opens the indicator page at the panel's first indicator; the inputs of a
// 2.00 panel open its loop page.
constexpr ElementPageRow kGira1Pages[] = {
    {kGroupPanel, kRowIndicator, "Ind", PropertyWindowKind::Device, false, Gira1PanelBase},
};
constexpr ElementPageRow kGira2Pages[] = {
    {kGroupPanel, kRowIndicator, "Ind", PropertyWindowKind::Device, false, Gira2PanelBase},
    {kGroupLoops, kRowLoop, "Shs"},
};

std::optional<const char*> Gira2ZoneLoopName(unsigned, int number) { return KeyAt(GIRAShsName, number - 1); }

constexpr TypeDescriptor kTypes[] = {
    {.type = kTypeGira,
     .name = "Ралеф-ГИРА",
     .description = "indicator panel",
     .indicators = kGira1Indicators,
     .treeIcon = kIconIndicatorPanel,
     .listIcon = kIconIndicatorPanelRow,
     .slots = {{100, ReadGira100, WriteGira100}, {104, ReadGira104, WriteGira104, PrepareGira104}},
     .maxPanels = kGira1MaxPanels,
     .panelIndicators = {64, 64},
     .groups = kGroups,
     .elementPages = kGira1Pages,
     .successor = kTypeSira,
     .successorPanels = PanelsCoveringConversion},
    {.type = kTypeSira,
     .name = "Ралеф-СИРА",
     .description = "second-generation panel",
     .loops = kGira2Inputs,
     .indicators = kGira2Indicators,
     .treeIcon = kIconIndicatorPanel,
     .listIcon = kIconIndicatorPanelRow,
     .slots = {{200, ReadGira200, WriteGira200, PrepareGira200}},
     .maxPanels = kGira2MaxPanels,
     .panelIndicators = {4, 60},
     .groups = kGroups,
     .elementPages = kGira2Pages,
     .zoneLoopName = Gira2ZoneLoopName},
};

// The 1.052 edition knows the first generation only: its buffer ends where the 2.00 area
// would begin, and a first-generation file converts to nothing else.
constexpr TypeDescriptor FirstGenerationAlone(TypeDescriptor t) {
  t.groups = {};
  t.successor = -1;
  t.successorPanels = nullptr;
  return t;
}
constexpr TypeDescriptor kTypes1052[] = {FirstGenerationAlone(kTypes[0])};

// The second generation's inputs give way to the loops of a module at the same address.
constexpr ListBuilder kLists[] = {{kGroupLoops, 2, lists::PanelInputs},
                                  {kGroupPanel, 0, lists::PanelIndicators}};

constexpr const WindowForm* kWindows[] = {&kGiraWindow100, &kGiraWindow104, &kGiraWindow200};

}  // namespace

extern const FamilyDescriptor kPanelFamily{
    .store = 1,
    .lists = kLists,
    .windows = kWindows,
    .imageSize = kGiraImageSize,
    .types = kTypes,
    .layouts = kLayouts,
};

extern const FamilyDescriptor kPanelFamily1052{
    .store = 1,
    .lists = kLists,
    .windows = std::span<const WindowForm* const>(kWindows, 2),
    .imageSize = kGira200Offset,
    .types = kTypes1052,
    .layouts = std::span<const Layout>(kLayouts, 2),
};

}  // namespace vestrel
