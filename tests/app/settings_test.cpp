#include <gtest/gtest.h>

#include "app/settings.h"

namespace vestrel {
namespace {

TEST(Settings, DefaultsFormatAsTheFactoryLine) {
  EXPECT_EQ(FormatSettings(SystemSettings{}), "COM1 9600 200 200 2 2 2 0|");
}

}  // namespace
}  // namespace vestrel
