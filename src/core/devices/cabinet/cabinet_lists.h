// The element lists of the cabinets (their descriptors' lists): inputs and logic states of the
// valve and pump cabinets, the timer row of every cabinet.
#pragma once

#include <optional>

#include "app/list_content.h"
#include "bus/bus.h"

namespace vestrel::lists {

std::optional<ListContent> ValveInputs(const Configuration& config, unsigned address, int panel);
std::optional<ListContent> PumpInputs(const Configuration& config, unsigned address, int panel);
std::optional<ListContent> ValveStates(const Configuration& config, unsigned address, int panel);
std::optional<ListContent> PumpStates(const Configuration& config, unsigned address, int panel);
std::optional<ListContent> FanTimers(const Configuration& config, unsigned address, int panel);
std::optional<ListContent> PumpTimers(const Configuration& config, unsigned address, int panel);
std::optional<ListContent> ValveTimers(const Configuration& config, unsigned address, int panel);

}  // namespace vestrel::lists
