// Factory memories of the loop and relay modules and the cabinets: the device's own memory
// (what its byte or block commands address), with a valid checksum where it carries one.
#include <cstring>

#include "device_model.h"
#include "devices/cabinet/cabinet.h"
#include "devices/loop/kima.h"
#include "devices/loop/vela.h"
#include "devices/relay/dena.h"

namespace vestrel::sim {

namespace {

// The area of a module version taken from a freshly built configurator image.
std::vector<uint8_t> AreaOf(const std::vector<uint8_t>& image, std::size_t start,
                            std::size_t size) {
  return std::vector<uint8_t>(image.begin() + static_cast<long>(start),
                              image.begin() + static_cast<long>(start + size));
}

}  // namespace

bool ModuleFactoryMemory(uint8_t type, uint8_t version, std::vector<uint8_t>& memory) {
  switch (type) {
    case 1: {
      std::vector<uint8_t> image(vela::kImageSize, 0);
      if (version == 100) {
        vela::NewModule100(image.data());
        memory = AreaOf(image, vela::kArea100, vela::kSize100);
        return true;
      }
      if (version == 101) {
        vela::NewModule101(image.data(), 0);
        memory = AreaOf(image, vela::kArea101, vela::kSize101);
        return true;
      }
      return false;
    }
    case 3: {
      std::vector<uint8_t> image(dena::kImageSize, 0);
      if (version == 100) {
        dena::NewModule100(image.data());
        memory = AreaOf(image, dena::kArea100, dena::kSize100);
        return true;
      }
      if (version == 101) {
        dena::NewModule101(image.data(), 0);
        memory = AreaOf(image, dena::kArea101, dena::kSize101);
        return true;
      }
      return false;
    }
    case 4:
      memory.assign(kima::kImageSize, 0);
      kima::NewModule(memory.data(), 0);
      return true;
    case 20:
    case 21:
    case 22: {
      const auto image = cabinet::DefaultImage(type);
      memory.assign(image.begin(), image.end());
      return true;
    }
    default:
      return false;
  }
}

void PlaceOwnAddress(Device& d) {
  std::vector<uint8_t>& m = d.memory;
  if (d.type == 1 && d.version == 101 && m.size() == vela::kSize101) {
    // The memory is the 1.01 area alone: put it where the image keeps it to renew its checksum.
    std::vector<uint8_t> image(vela::kImageSize, 0);
    std::memcpy(image.data() + vela::kArea101, m.data(), m.size());
    image[vela::kAddress101] = d.address;
    vela::RenewChecksum101(image.data());
    std::memcpy(m.data(), image.data() + vela::kArea101, m.size());
  } else if (d.type == 3 && d.version == 101 && m.size() == dena::kSize101) {
    std::vector<uint8_t> image(dena::kImageSize, 0);
    std::memcpy(image.data() + dena::kArea101, m.data(), m.size());
    image[dena::kAddress101] = d.address;
    dena::RenewChecksum101(image.data());
    std::memcpy(m.data(), image.data() + dena::kArea101, m.size());
  } else if (d.type == 4 && d.version == 100 && m.size() == kima::kImageSize) {
    m[kima::kAddress] = d.address;
    kima::RenewChecksum(m.data());
  }
}

}  // namespace vestrel::sim
