// SPDX-License-Identifier: MIT
#pragma once
// Pictures built in the tests, pixel by pixel from a function of the pixel's place.

#include <cstddef>
#include <cstdint>

#include "base/picture.h"

namespace rimok::testing {

// `colourAt(x, y)` gives each pixel as 0xFFRRGGBB.
template <typename ColourAt>
Picture filledPicture(int width, int height, ColourAt colourAt) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.at(x, y) = colourAt(x, y);
        }
    }
    return picture;
}

}  // namespace rimok::testing
