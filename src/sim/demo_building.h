// The configuration the demonstration bus's central unit holds: a small building made with the
// configurator's own editing rules (zones fed by loops of the demonstration's modules, a zone
// group, relays with their programs, loop names and passwords), compacted and under its
// checksum, as the configurator would have written it.
#pragma once

#include <cstdint>
#include <vector>

namespace vestrel::sim {

std::vector<uint8_t> DemoBuildingImage();

}  // namespace vestrel::sim
