// The relay module's family: one type, a 30-byte image holding the areas of firmware 1.00
// (plain) and 1.01 (a block with the module's own address and check value). Its byte commands
// count memory cells from 0.
#include "app/i18n.h"
#include "app/icons.h"
#include "devices/family.h"
#include "devices/fields.h"
#include "devices/relay/dena.h"
#include "devices/relay/dena_lists.h"
#include "devices/relay/dena_transfer.h"

namespace vestrel {

// The window forms, declared beside the pages (<family>_pages.cpp).
extern const WindowForm kDenaWindow100, kDenaWindow101;
namespace {

using namespace dena;

// Relay k's bytes sit k places after relay 0's (Program100(k) is k), so the fields give relay 0's
// offset and the group repeats them for kRelays records.
constexpr Field kRelays100[] = {
    Counter("relay", "Реле", 1),
    ByteAt("program", "Начальное состояние реле :", Program100(0), 1).Values(ProgramTableV100),
    ByteAt("time", "Время управления:", Time100(0), 1),
};
constexpr FieldGroup kGroups100[] = {
    {.key = "relays", .count = kRelays, .fields = kRelays100, .each = N_("Реле №%.2i")},
};
constexpr FieldTable kFields100{kGroups100};

// Offsets are relative to kArea101 because the 1.01 layout's area starts at that offset. Relay 0's
// program at image byte 15 is therefore area offset 3.
constexpr Field kRelays101[] = {
    Counter("relay", "Реле", 1),
    ByteAt("program", "Начальное состояние реле :", Program101(0) - kArea101, 1).Values(ProgramTableV101),
    ByteAt("time", "Время управления:", Time101(0) - kArea101, 1),
};
// The UART mode at image byte 27 is area offset 15. It is kept in a single-record group because it
// belongs to the module, not to a relay.
constexpr Field kModule101[] = {
    ByteAt("uart_mode", "Режим работы UART:", kUart101 - kArea101).Values(kUartModeTable),
};
constexpr FieldGroup kGroups101[] = {
    {.key = "relays", .count = kRelays, .fields = kRelays101, .each = N_("Реле №%.2i")},
    {.key = "module", .single = true, .fields = kModule101},
};
constexpr FieldTable kFields101{kGroups101};

constexpr uint8_t kVersions100[] = {100};
constexpr uint8_t kVersions101[] = {101};

// NewModule100 and ChangeVer100 take no address, so they are wrapped to fit the fill and convert
// slots. The 1.01 routines fit those slots directly. A block layout's file gets no type and
// version header from DeviceFileContent.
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
};
constexpr ElementPageRow kPages[] = {
    {kGroupOutputs, kRowRelay, "Rele"},
};

// Version 101's slot adds the preparation routine, which writes the module's address and renews
// the check value before a write. Version 100 needs none. The relays count of 6 matches kRelays.
constexpr TypeDescriptor kTypes[] = {{
    .type = kTypeDena,
    .name = "Ралеф-ДЕНА",
    .description = "relay module",
    .relays = 6,
    .treeIcon = kIconRelayModule,
    .listIcon = kIconRelayModuleRow,
    .slots = {{100, ReadDena100, WriteDena100}, {101, ReadDena101, WriteDena101, PrepareDena101}},
    .groups = kGroups,
    .elementPages = kPages,
}};

constexpr ListBuilder kLists[] = {{kGroupOutputs, 2, lists::DenaRelays}};

constexpr const WindowForm* kWindows[] = {&kDenaWindow100, &kDenaWindow101};

}  // namespace

// The image size covers both areas, bytes 0 to 29. Byte commands start at memory cell 0 for either
// area.
extern const FamilyDescriptor kDenaFamily{
    .store = 2,
    .lists = kLists,
    .windows = kWindows,
    .imageSize = kImageSize,
    .types = kTypes,
    .layouts = kLayouts,
    .byteCommandBase = dena::kByteCommandBase,
};

}  // namespace vestrel
