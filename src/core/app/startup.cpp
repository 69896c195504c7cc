/*
 * Recognises the program's single command-line switch among its arguments.
 */
#include "app/startup.h"

namespace vestrel {

bool IsCodeSwitch(const std::vector<std::string>& arguments) {
  return arguments.size() == 1 && arguments.front() == "/code";
}

}  // namespace vestrel
