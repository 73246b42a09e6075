#pragma once
// A colour as the designs give it: red, green and blue from 0 to 255. Kept as data below the
// toolkit; the Qt windows turn it into their own colour type.

#include <cstdint>

namespace dorvan {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

}  // namespace dorvan
