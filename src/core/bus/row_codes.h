// The data codes of the element rows in a group node's list (lists/lists.h), beside the group
// codes of the nodes (bus/nodes.h); a row of the group summary carries its group code instead.
#pragma once

namespace vestrel {

enum RowCode : int {
  kRowLoop = 100,
  kRowInput = 101,  // an input or a logic state
  kRowRelay = 107,
  kRowIndicator = 114,
  kRowTimer = 124,
};

}  // namespace vestrel
