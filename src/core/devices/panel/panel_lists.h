// The element lists of the indicator panels (their descriptor's lists): the indicators of one
// panel, and the inputs of a second-generation panel.
#pragma once

#include <optional>

#include "app/list_content.h"
#include "bus/bus.h"

namespace vestrel::lists {

std::optional<ListContent> PanelInputs(const Configuration& config, unsigned address, int panel);
// Indicators of panel `panel`. View GIRA.
std::optional<ListContent> PanelIndicators(const Configuration& config, unsigned address,
                                           int panel);

}  // namespace vestrel::lists
