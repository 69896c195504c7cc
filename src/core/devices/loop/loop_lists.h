// The element lists of the twenty-loop and the four-line module (their descriptors' lists).
#pragma once

#include <optional>

#include "app/list_content.h"
#include "bus/bus.h"

namespace vestrel::lists {

std::optional<ListContent> VelaLoops(const Configuration& config, unsigned address, int panel);
std::optional<ListContent> VelaRelays(const Configuration& config, unsigned address, int panel);
std::optional<ListContent> KimaLines(const Configuration& config, unsigned address, int panel);
std::optional<ListContent> KimaRelays(const Configuration& config, unsigned address, int panel);
std::optional<ListContent> KimaStates(const Configuration& config, unsigned address, int panel);

}  // namespace vestrel::lists
