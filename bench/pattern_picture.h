// SPDX-License-Identifier: MIT
#pragma once
// A picture of the given size whose neighbouring pixels differ, so that neither the decoder nor the
// scaler meets runs it could take short cuts on.

#include <cstddef>
#include <cstdint>

#include "base/picture.h"

inline rimok::Picture patternPicture(int w, int h) {
    rimok::Picture p;
    p.width = w;
    p.height = h;
    p.pixels.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            p.at(x, y) = 0xFF000000u | static_cast<std::uint32_t>(x * 7 + y) % 256 << 16 |
                         static_cast<std::uint32_t>(x ^ y) % 256 << 8 |
                         static_cast<std::uint32_t>(y * 3) % 256;
        }
    }
    return p;
}
