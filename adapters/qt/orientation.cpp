// SPDX-License-Identifier: MIT
#include "adapters/qt/orientation.h"

namespace rimok {

// Walks the first directory's entries in file order and lets the first orientation entry decide. A
// malformed header, offset or entry ends in Upright, so a caller never sees an error.
Orientation exifOrientation(std::string_view exif) {
    // The length is spelled out because a view made from the literal alone would stop at its first
    // zero byte.
    constexpr std::string_view kMark("Exif\0\0", 6);
    if (!exif.starts_with(kMark)) {
        return Orientation::Upright;
    }
    const std::string_view tiff = exif.substr(kMark.size());
    if (tiff.size() < 8 || (!tiff.starts_with("II") && !tiff.starts_with("MM"))) {
        return Orientation::Upright;
    }
    const bool bigEndian = tiff[0] == 'M';
    // Offsets and counts come from the file: each read is checked against the block's end.
    const auto number = [&](std::size_t at, int bytes) -> std::uint32_t {
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            // Takes the most significant byte first: little-endian 12 01 is read from its second
            // byte, giving 0x0112.
            const auto byte = static_cast<unsigned char>(tiff[at + static_cast<std::size_t>(bigEndian ? i : bytes - 1 - i)]);
            v = (v << 8) | byte;
        }
        return v;
    };
    if (number(2, 2) != 42) {
        return Orientation::Upright;
    }
    const std::uint32_t directory = number(4, 4);
    // At least 8 bytes are present, so the subtraction cannot wrap, and the two-byte count fits.
    if (directory > tiff.size() - 2) {
        return Orientation::Upright;
    }
    const std::uint32_t entries = number(directory, 2);
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t at = directory + 2 + std::size_t{i} * 12;
        if (at + 12 > tiff.size()) {
            break;
        }
        constexpr std::uint32_t kOrientationTag = 0x0112;
        constexpr std::uint32_t kShort = 3;
        if (number(at, 2) == kOrientationTag) {
            // A short fills the first two bytes of the four-byte value field in either byte order.
            const std::uint32_t value = number(at + 8, 2);
            if (number(at + 2, 2) != kShort || number(at + 4, 4) != 1 || value < 1 || value > 8) {
                return Orientation::Upright;
            }
            return static_cast<Orientation>(value);
        }
    }
    return Orientation::Upright;
}

}  // namespace rimok
