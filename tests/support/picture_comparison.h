// SPDX-License-Identifier: MIT
#pragma once
// How near one decoded picture is to another, as the picture tests measure ours against another
// decoder's (Qt's, ImageMagick's, librsvg's) or against the picture before it was encoded.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/picture.h"

namespace rimok::testing {

// The largest difference of one byte of a pixel between two pictures of one size; 256, more than
// any, for pictures of other sizes.
inline int largestDifference(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) {
        return 256;
    }
    int largest = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        for (int shift : {0, 8, 16, 24}) {
            largest = std::max(largest, std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                                                 static_cast<int>((b.pixels[i] >> shift) & 0xFF)));
        }
    }
    return largest;
}

// The peak signal-to-noise ratio over the three colours, in dB: 99 for the same pixels, 0 for
// pictures of other sizes or none.
inline double psnr(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size() || a.pixels.empty()) {
        return 0;
    }
    double squares = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            const double d = static_cast<double>((a.pixels[i] >> shift) & 0xFF) -
                             static_cast<double>((b.pixels[i] >> shift) & 0xFF);
            squares += d * d;
        }
    }
    const double mean = squares / (static_cast<double>(a.pixels.size()) * 3);
    return mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

}  // namespace rimok::testing
