// SPDX-License-Identifier: MIT
#include "core/maker/outline.h"

#include <algorithm>
#include <cmath>

namespace rimok {

namespace {

// An sRGB channel in linear light.
double linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double RingWidth(int cellHeight, int pixelsPerInch) {
    // Dividing by 12.0 keeps fractions: at 96 ppi a 30-pixel cell gets 2.5, while an 8-pixel one
    // is held at 1.
    return std::max(pixelsPerInch / 96.0, cellHeight / 12.0);
}

int RingReach(int cellHeight, int pixelsPerInch) {
    return static_cast<int>(std::ceil(RingWidth(cellHeight, pixelsPerInch))) + 1;
}

bool RingIsBlack(int red, int green, int blue) {
    const double luminance = 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
    // Full red alone gives 0.2126, so a black ring; full blue alone gives 0.0722, so a white one.
    return luminance > 0.179;
}

}  // namespace rimok
