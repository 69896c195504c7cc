// The property windows of the relay module: the relay page and the device page of each version.
#include "devices/device_window.h"
#include "devices/relay/dena.h"

namespace vestrel {
namespace {

// Both versions share these controls. They name fields by key, and each version's field table
// defines "program" and "time" at its own offsets with its own program codes.
constexpr ControlForm kRelays[] = {
    ComboOf("SostStart", "program"),
    {.name = "TimeUprRele", .kind = ControlKind::Number, .field = "time", .digits = 4},
};
constexpr ControlForm kModule101[] = {ComboOf("UartTune", "uart_mode")};

constexpr PageForm kRelayPage{
    .name = "Rele", .caption = "Реле", .group = "relays", .one = "Реле", .many = "Реле", .controls = kRelays};
constexpr PageForm kModulePage101{.name = kModulePage, .caption = "Прибор", .group = "module", .controls = kModule101};
// The 1.00 page has no controls because its field table has no "module" group. The UART mode
// exists only in 1.01.
constexpr PageForm kModulePage100{.name = kModulePage, .caption = "Прибор", .group = "module"};

constexpr const PageForm* kPages101[] = {&kRelayPage, &kModulePage101};
constexpr const PageForm* kPages100[] = {&kRelayPage, &kModulePage100};

}  // namespace

// There is one window per firmware version of the same type. The 1.00 window's relay page reads
// the 1.00 field table, so program codes show as that version's table lists them.
extern const WindowForm kDenaWindow100{.name = "TW_DENAv100",
                                       .caption = "Ралеф-ДЕНА",
                                       .type = kTypeDena,
                                       .version = 100,
                                       .pages = kPages100};
extern const WindowForm kDenaWindow101{.name = "TW_DENAv101",
                                       .caption = "Ралеф-ДЕНА v.101",
                                       .type = kTypeDena,
                                       .version = 101,
                                       .pages = kPages101};

}  // namespace vestrel
