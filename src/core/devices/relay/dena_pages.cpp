// The property windows of the relay module: the relay page and the device page of each version.
#include "devices/device_window.h"
#include "devices/relay/dena.h"

namespace vestrel {
namespace {

constexpr ControlSpec kRelays[] = {
    ComboOf("SostStart", "program"),
    NumberOf("TimeUprRele", "time", 255),
};
constexpr ControlSpec kModule101[] = {ComboOf("UartTune", "uart_mode")};

constexpr PageSpec kRelayPage{
    .name = "Rele", .caption = "Реле", .group = "relays", .one = "Реле", .many = "Реле", .controls = kRelays};
constexpr PageSpec kModulePage101{.name = kModulePage, .caption = "Прибор", .group = "module", .controls = kModule101};
constexpr PageSpec kModulePage100{.name = kModulePage, .caption = "Прибор", .group = "module"};

constexpr const PageSpec* kPages101[] = {&kRelayPage, &kModulePage101};
constexpr const PageSpec* kPages100[] = {&kRelayPage, &kModulePage100};

}  // namespace

extern const WindowSpec kDenaWindow100{
    .name = "TW_DENAv100", .caption = "Ралеф-ДЕНА", .family = Family::Dena, .version = 100, .pages = kPages100};
extern const WindowSpec kDenaWindow101{
    .name = "TW_DENAv101", .caption = "Ралеф-ДЕНА v.101", .family = Family::Dena, .version = 101, .pages = kPages101};

}  // namespace vestrel
