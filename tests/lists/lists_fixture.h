// A bus whose devices get their default configuration without a port, for the element lists.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/i18n.h"
#include "files/new_config.h"
#include "lists/lists.h"
#include "support/files_fixture.h"

namespace vestrel::lists::test {

class ListsTest : public ::testing::Test {
 protected:
  void SetUp() override { UseLanguage(""); }
  void TearDown() override { UseLanguage(""); }

  // Declares a device and gives it its default configuration (ConfigLoaded set).
  ModuleEntry& Loaded(uint8_t address, uint8_t type, uint8_t version, uint8_t panels = 0) {
    ModuleEntry& e = fb.Declare(address, type, version, panels);
    EXPECT_TRUE(files::NewConfiguration(fb.bus, address)) << "type " << int{type};
    return e;
  }
  std::vector<uint8_t>& Image(uint8_t address) { return fb.Current(address); }

  ListContent Group(uint8_t address, int group, int panel = -1) {
    return ReDrawList(fb.bus, ListSelection{true, address, group, panel});
  }
  ListContent DeviceNode(uint8_t address) {
    return ReDrawList(fb.bus, ListSelection{true, address, 0, -1});
  }

  vestrel::test::FileBus fb;
};

inline std::vector<std::string> Captions(const std::vector<ListColumn>& columns) {
  std::vector<std::string> c;
  for (const ListColumn& col : columns) c.push_back(col.caption);
  return c;
}

inline std::vector<std::string> Captions(const std::vector<ListRow>& rows) {
  std::vector<std::string> c;
  for (const ListRow& r : rows) c.push_back(r.caption);
  return c;
}

}  // namespace vestrel::lists::test
