// Factory memories of the indicator panels: the device's own area, addressed from 0.
#include "device_model.h"
#include "devices/panel/panel_image.h"

namespace vestrel::sim {

bool PanelFactoryMemory(uint8_t type, uint8_t version, std::vector<uint8_t>& memory) {
  if (type != 2 && type != 5) return false;
  auto m = GiraDeviceMemory(type, version, 0);
  if (m.empty()) return false;
  memory = std::move(m);
  return true;
}

void PlacePanelAddress(Device& d) {
  const GiraArea a = GiraAreaOf(d.version);
  const bool block = (d.type == 2 && d.version == 104) || (d.type == 5 && d.version == 200);
  if (block && d.memory.size() == a.size) StampGiraArea(d.memory.data(), d.memory.size(), d.address);
}

void SettlePanelFileMemory(Device& d) {
  if (d.type == 2 && d.version >= 100 && d.version <= 103) {
    // The file's last byte is the configurator's own; the panel holds the bytes before it.
    if (d.memory.size() > kGira100DeviceSize) d.memory.resize(kGira100DeviceSize);
    return;
  }
  // A file carries the panel count where the panel keeps its own address. A whole area with
  // its checksum gets the address back; a spoiled one stays as it came.
  const GiraArea a = GiraAreaOf(d.version);
  if (d.memory.size() == a.size && GiraAreaChecksumOk(d.memory.data(), a.size)) PlacePanelAddress(d);
}

}  // namespace vestrel::sim
