// The comparison driven by arbitrary bytes: two images of one device type and firmware, each the
// factory image with bytes of the input laid over it, compared in either edition. Each run checks
// what must hold whatever the images hold and returns the first rule it found broken (empty when
// all held). The fuzz target and the randomised test of the comparison share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vestrel::fuzz {

// One fuzz input: byte 0 chooses the edition and the kind of device (every type and firmware of
// that edition, the central unit of firmware 1.00 among them), byte 1 how many changes go to the
// first image; the rest are changes of three bytes each (offset high, offset low, value), laid
// over the factory image at the offset modulo its size, first image first.
// Rules: the program survives (the sanitizers watch every read); an image equals itself; the two
// images compare without an error; every difference lies inside the memory and a byte difference
// tells the bytes there; swapping the sides swaps each difference (an element added becomes one
// removed); a comparison of every byte finds something whenever the memories differ; no line
// carries a control character.
std::string CheckComparison(const uint8_t* data, std::size_t size);

}  // namespace vestrel::fuzz
