// The command codes the configurator sends over the link. The link itself knows one of them:
// an identify that nobody answers is not an error but the empty reply "no device here".
#pragma once

#include <cstdint>

namespace vestrel {

inline constexpr uint8_t kCmdReadByte = 5;
inline constexpr uint8_t kCmdWriteByte = 9;
inline constexpr uint8_t kCmdIdentify = 13;
inline constexpr uint8_t kCmdChangeAddress = 15;
inline constexpr uint8_t kCmdEndOfWrite = 23;
inline constexpr uint8_t kCmdUartWrite = 61;
inline constexpr uint8_t kCmdUartRead = 63;
inline constexpr uint8_t kCmdBlockWrite = 65;
inline constexpr uint8_t kCmdBlockRead = 67;

}  // namespace vestrel
