// Factory memories of the loop and relay modules and the cabinets: the device's own memory
// (what its byte or block commands address), with a valid checksum where it carries one.
#include "device_model.h"
#include "devices/cabinet/cabinet.h"
#include "devices/image_checksum.h"
#include "devices/loop/kima.h"
#include "devices/loop/vela.h"
#include "devices/relay/dena.h"

namespace vestrel::sim {

namespace {

// Where a module keeps its own address and checksum in its memory.
struct SelfCheckedMemory {
  uint8_t type, version;
  std::size_t size, addressAt, checksumAt;
};

constexpr SelfCheckedMemory kSelfChecked[] = {
    {1, 101, vela::kSize101, vela::kAddress101 - vela::kArea101,
     vela::kChecksum101 - vela::kArea101},
    {3, 101, dena::kSize101, dena::kAddress101 - dena::kArea101,
     dena::kChecksum101 - dena::kArea101},
    {4, 100, kima::kImageSize, kima::kAddress, kima::kChecksum},
};

// One version's area cut out of a configurator image that `fill` makes.
template <std::size_t N, typename Fill>
std::vector<uint8_t> Area(std::size_t start, std::size_t size, Fill fill) {
  std::vector<uint8_t> image(N, 0);
  fill(image.data());
  return std::vector<uint8_t>(image.begin() + static_cast<long>(start),
                              image.begin() + static_cast<long>(start + size));
}

}  // namespace

bool ModuleFactoryMemory(uint8_t type, uint8_t version, std::vector<uint8_t>& memory) {
  if (type == 1 && version == 100)
    memory = Area<vela::kImageSize>(vela::kArea100, vela::kSize100, vela::NewModule100);
  else if (type == 1 && version == 101)
    memory = Area<vela::kImageSize>(vela::kArea101, vela::kSize101,
                                    [](uint8_t* i) { vela::NewModule101(i, 0); });
  else if (type == 3 && version == 100)
    memory = Area<dena::kImageSize>(dena::kArea100, dena::kSize100, dena::NewModule100);
  else if (type == 3 && version == 101)
    memory = Area<dena::kImageSize>(dena::kArea101, dena::kSize101,
                                    [](uint8_t* i) { dena::NewModule101(i, 0); });
  else if (type == 4)
    memory = Area<kima::kImageSize>(0, kima::kImageSize,
                                    [](uint8_t* i) { kima::NewModule(i, 0); });
  else if (type >= 20 && type <= 22)
    memory.assign(cabinet::DefaultImage(type).begin(), cabinet::DefaultImage(type).end());
  else
    return false;
  return true;
}

void PlaceOwnAddress(Device& d) {
  for (const SelfCheckedMemory& s : kSelfChecked) {
    if (d.type != s.type || d.version != s.version || d.memory.size() != s.size) continue;
    d.memory[s.addressAt] = d.address;
    RenewAreaChecksum(d.memory.data(), 0, s.checksumAt);
  }
}

}  // namespace vestrel::sim
