/*
 * Checks that the code switch is recognised only when the argument list holds exactly one
 * argument, equal to "/code".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"

namespace vestrel {
namespace {

TEST(Startup, CodeSwitchIsExactlyOneExactArgument) {
  using Args = std::vector<std::string>;
  EXPECT_TRUE(IsCodeSwitch(Args{"/code"}));
  for (const Args& args : {Args{}, Args{"/CODE"}, Args{"/code "}, Args{"code"}, Args{"-code"},
                           Args{"/code", "/code"}, Args{"/code", "x"}, Args{"x", "/code"}}) {
    // Labels each failure by its first argument, or "(none)" for the empty list.
    SCOPED_TRACE(args.empty() ? std::string("(none)") : args.front());
    EXPECT_FALSE(IsCodeSwitch(args));
  }
}

}  // namespace
}  // namespace vestrel
