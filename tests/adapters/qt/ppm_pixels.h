// SPDX-License-Identifier: MIT
#pragma once
// Pictures another decoder wrote as binary PPM (ImageMagick's "ppm:" with -depth 8), as 0xFFRRGGBB
// pixels to compare ours with.

#include <cstdint>
#include <sstream>
#include <string>

#include "base/picture.h"

namespace rimok::testing {

inline Picture ppmPixels(const std::string& ppm) {
    std::istringstream header(ppm);
    std::string magic;
    int maxValue = 0;
    Picture picture;
    header >> magic >> picture.width >> picture.height >> maxValue;
    std::size_t at = static_cast<std::size_t>(header.tellg()) + 1;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    for (std::uint32_t& pixel : picture.pixels) {
        const auto byte = [&](std::size_t k) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(ppm[at + k]));
        };
        pixel = 0xFF000000u | byte(0) << 16 | byte(1) << 8 | byte(2);
        at += 3;
    }
    return picture;
}

}  // namespace rimok::testing
