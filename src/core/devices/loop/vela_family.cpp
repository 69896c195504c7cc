// The twenty-loop module's family: one type, a 434-byte image holding the areas of firmware
// 1.00 (plain) and 1.01 (a block with the module's own address and checksum).
#include "app/i18n.h"
#include "app/icons.h"
#include "devices/family.h"
#include "devices/fields.h"
#include "devices/loop/loop_lists.h"
#include "devices/loop/vela.h"
#include "devices/loop/vela_transfer.h"

namespace vestrel {

// The window forms, declared beside the pages (<family>_pages.cpp).
extern const WindowForm kVelaWindow100, kVelaWindow101;
namespace {

using namespace vela;

// Offsets of the 1.01 fields within their area.
constexpr std::size_t In101(std::size_t imageOffset) { return imageOffset - kArea101; }

// Offsets are those of loop 0. Because kArea100 is 0, image offsets serve directly as area
// offsets. The "type" and "relays" fields read the same loop byte through the masks 0x07 and 0xF8,
// so they split it without overlap. The relays field takes bits 3 to 7, the bits RelayBit(0..4)
// gives. The "flags" and "auto_reset" fields likewise read one flags byte, which is why both are
// marked Shares.
constexpr Field kLoops100[] = {
    Counter("loop", "Шлейф", 1),
    ByteAt("type", "01 - Тип          ШС:", LoopByte100(0), 1, kLoopTypeMask).Values(LoopTypeTableV100),
    ByteAt("relays", "Управление реле", LoopByte100(0), 1, 0xF8).Shown(Shape::BitList).From(1),
    ByteAt("time", "13 - Время восст. технолог. ШС   (сек):", LoopTime100(0), 1),
    ByteAt("flags", "Флаги ШС", LoopFlags100(0), 1).Shares(),
    FlagAt("auto_reset", "12 - Автосброс неисправности:", LoopFlags100(0), 1, kFlagAutoReset).Shares(),
};
// Relay k's delay for loop i sits at RelayDelay100(k, i) = 112 + 20k + i. For example, relay 2's
// delay for loop 3 is at offset 134. So each relay record holds 20 one-byte elements, one per
// loop.
constexpr Field kRelays100[] = {
    Counter("relay", "Реле", 1),
    ByteAt("program", "Номер программы управления :", RelayProgram100(0), 1).Values(RelayProgramTable),
    ByteAt("control_time", "Время управления:", RelayTime100(0), 1),
    ByteAt("delays_by_loop", "Задержки управления по шлейфам (сек)", RelayDelay100(0, 0), kLoops)
        .Array(kLoops, 1)
        .Each(N_("Шлейф №%.2i")),
};
// The 1.00 reset time is limited to 1..255, while the 1.01 table limits the same setting to 0..10.
constexpr Field kModule100[] = {
    ByteAt("reset_time", "Время сброса питания ШС:", kResetTime100).Range(1, 255),
    ByteAt("uart_mode", "Режим работы UART:", kUart100).Values(kUartModeTable),
};
constexpr FieldGroup kGroups100[] = {
    {.key = "loops", .count = kLoops, .fields = kLoops100, .each = N_("Шлейф №%.2i")},
    {.key = "relays", .count = kRelays, .fields = kRelays100, .each = N_("Реле №%.2i")},
    {.key = "module", .single = true, .fields = kModule100},
};
constexpr FieldTable kFields100{kGroups100};

// Unlike 1.00, these offsets go through In101 because the 1.01 fields are counted from the area's
// start at byte 214. For example, LoopByte101(0) = 217 becomes 3. The four flag fields all read
// one byte, each through its own bit. Dependence A and B are bits 0 and 6, and auto reset is bit
// 3.
constexpr Field kLoops101[] = {
    Counter("loop", "Шлейф", 1),
    ByteAt("type", "01 - Тип          ШС:", In101(LoopByte101(0)), 1, kLoopTypeMask).Values(LoopTypeTableV101),
    ByteAt("relays", "Управление реле", In101(LoopByte101(0)), 1, 0xF8).Shown(Shape::BitList).From(1),
    ByteAt("time1", "15 - Время зависимости ШС\n       типа \"А\" (сек.):", In101(LoopTime1_101(0)), 1),
    ByteAt("time2", "16 - Время отмены зависимости ШС\n       типа \"А\" (мин.):", In101(LoopTime2_101(0)), 1),
    ByteAt("flags", "Флаги ШС", In101(LoopFlags101(0)), 1).Shares(),
    FlagAt("dependence_a", "02 - Зависимость ШС типа \"А\":", In101(LoopFlags101(0)), 1, kFlagDependenceA).Shares(),
    FlagAt("auto_reset", "14 - Автосброс неисправности:", In101(LoopFlags101(0)), 1, kFlagAutoReset).Shares(),
    FlagAt("dependence_b", "03 - Зависимость ШС типа \"В\":", In101(LoopFlags101(0)), 1, kFlagDependenceB).Shares(),
};
// In101(RelayDelay101(0, 0)) is 329 - 214 = 115, the first of 5 × 20 delay bytes.
constexpr Field kRelays101[] = {
    Counter("relay", "Реле", 1),
    ByteAt("program", "Номер программы управления :", In101(RelayProgram101(0)), 1).Values(RelayProgramTable),
    ByteAt("control_time", "Время управления:", In101(RelayTime101(0)), 1),
    ByteAt("delays_by_loop", "Задержки управления по шлейфам (сек)", In101(RelayDelay101(0, 0)), kLoops)
        .Array(kLoops, 1).Each(N_("Шлейф №%.2i")),
};
// The device page of 1.01 also refuses a reset time plus analysis delay above 60 (RefuseModule101
// in vela_pages.cpp).
constexpr Field kModule101[] = {
    ByteAt("power_mode", "Режим контроля БП:", In101(kPowerMode101)).Values(kPowerSupplyModeTable),
    ByteAt("reset_time", "Время сброса питания ШС:", In101(kResetTime101)).Range(0, 10),
    ByteAt("analysis_delay", "Время задержки анализа ШС:", In101(kAnalysisDelay101)).Range(0, 15),
    ByteAt("uart_mode", "Режим работы UART:", In101(kUart101)).Values(kUartModeTable),
};
constexpr FieldGroup kGroups101[] = {
    {.key = "loops", .count = kLoops, .fields = kLoops101, .each = N_("Шлейф №%.2i")},
    {.key = "relays", .count = kRelays, .fields = kRelays101, .each = N_("Реле №%.2i")},
    {.key = "module", .single = true, .fields = kModule101},
};
constexpr FieldTable kFields101{kGroups101};

// Each layout lists the firmware versions it serves: one version per layout here.
constexpr uint8_t kVersions100[] = {100};
constexpr uint8_t kVersions101[] = {101};

// The 1.00 fill and convert routines take no address, so they go through the FillWithoutAddress
// and ConvertWithoutAddress wrappers. The 1.01 routines take the own address directly. Offsets and
// sizes are the areas of vela.h. Only the 1.01 layout is marked block, matching the area that
// carries its own address and checksum.
constexpr Layout kLayouts[] = {
    {.versions = kVersions100,
     .offset = kArea100,
     .size = kSize100,
     .deviceSize = kSize100,
     .fill = FillWithoutAddress<NewModule100>,
     .convert = ConvertWithoutAddress<ChangeVer100>,
     .fields = &kFields100},
    {.versions = kVersions101,
     .offset = kArea101,
     .size = kSize101,
     .deviceSize = kSize101,
     .block = true,
     .fill = NewModule101,
     .convert = ChangeVer101,
     .fields = &kFields101},
};

constexpr GroupNodeRow kGroups[] = {
    {kGroupOutputs, kIconOutputsGroup, "Выходы"},
    {kGroupLoops, kIconLoopsGroup, "Шлейфы"},
};
// The page names "Rele" and "Shs" are the names of the PageForms in vela_pages.cpp.
constexpr ElementPageRow kPages[] = {
    {kGroupOutputs, kRowRelay, "Rele"},
    {kGroupLoops, kRowLoop, "Shs"},
};

constexpr TypeDescriptor kTypes[] = {{
    .type = kTypeVela,
    .name = "Ралеф-ВЕЛА",
    .description = "twenty-loop module",
    .loops = 20,
    .relays = 5,
    .treeIcon = kIconLoopModule,
    .listIcon = kIconLoopModuleRow,
    .slots = {{100, ReadVela100, WriteVela100}, {101, ReadVela101, WriteVela101, PrepareVela101}},
    .groups = kGroups,
    .elementPages = kPages,
}};

// Its loops come before another family's at the same address, its relays likewise.
constexpr ListBuilder kLists[] = {{kGroupLoops, 0, lists::VelaLoops},
                                  {kGroupOutputs, 0, lists::VelaRelays}};

// Both windows are defined in vela_pages.cpp and carry versions 100 and 101.
constexpr const WindowForm* kWindows[] = {&kVelaWindow100, &kVelaWindow101};

}  // namespace

// byteCommandBase is 1, so area byte n travels as device cell n+1 in the byte commands.
extern const FamilyDescriptor kVelaFamily{
    .store = 0,
    .lists = kLists,
    .windows = kWindows,
    .imageSize = kImageSize,
    .types = kTypes,
    .layouts = kLayouts,
    .byteCommandBase = vela::kByteCommandBase,
};

}  // namespace vestrel
