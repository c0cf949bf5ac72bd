// SPDX-License-Identifier: MIT
#pragma once
// How a picture stored sideways or mirrored is turned upright: the eight orientations an EXIF tag
// names, and where each stored pixel lands, so that a decoder can put every row straight where it
// belongs instead of turning a whole second copy of the picture.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rimok {

// EXIF's numbering: 1 upright, 2 mirrored, 3 turned half round, 4 flipped, 5 transposed, 6 to be
// turned a quarter clockwise, 7 transversed, 8 to be turned a quarter anticlockwise.
enum class Orientation { Upright = 1, Mirrored, HalfTurn, Flipped, Transposed, QuarterClockwise,
                         Transversed, QuarterAnticlockwise };

// The orientation an EXIF block gives (the APP1 marker's data, "Exif\0\0" and a TIFF structure), read
// from its first directory; upright for a block without one, or one that cannot be read.
Orientation exifOrientation(std::string_view exif);

// Whether the upright picture has the stored one's width as its height.
constexpr bool swapsSides(Orientation o) {
    return o >= Orientation::Transposed;
}

// Where the stored pixel (x, y) of a `width` x `height` picture goes in the upright picture, as an
// index into its row-major pixels.
struct UprightPlacement {
    Orientation orientation;
    std::int32_t width;   // stored
    std::int32_t height;  // stored

    std::size_t index(std::int32_t x, std::int32_t y) const {
        const std::int32_t uprightWidth = swapsSides(orientation) ? height : width;
        std::int32_t u = x;
        std::int32_t v = y;
        switch (orientation) {
            case Orientation::Upright: break;
            case Orientation::Mirrored: u = width - 1 - x; break;
            case Orientation::HalfTurn: u = width - 1 - x; v = height - 1 - y; break;
            case Orientation::Flipped: v = height - 1 - y; break;
            case Orientation::Transposed: u = y; v = x; break;
            case Orientation::QuarterClockwise: u = height - 1 - y; v = x; break;
            case Orientation::Transversed: u = height - 1 - y; v = width - 1 - x; break;
            case Orientation::QuarterAnticlockwise: u = y; v = width - 1 - x; break;
        }
        return static_cast<std::size_t>(v) * static_cast<std::size_t>(uprightWidth) + static_cast<std::size_t>(u);
    }
};

}  // namespace rimok
