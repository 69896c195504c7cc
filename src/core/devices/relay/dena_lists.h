// The element list of the relay module (its descriptor's lists): its relay outputs.
#pragma once

#include <optional>

#include "app/list_content.h"
#include "bus/bus.h"

namespace vestrel::lists {

std::optional<ListContent> DenaRelays(const Configuration& config, unsigned address, int panel);

}  // namespace vestrel::lists
