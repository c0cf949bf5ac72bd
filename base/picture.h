// SPDX-License-Identifier: MIT
#pragma once
// The working picture: the base picture decoded into memory, drawn on, then saved; or only the part of
// it that the day strip covers.

#include <cstdint>
#include <vector>

namespace rimok {

struct Picture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Row-major from the top row, one 0xFFRRGGBB word per pixel: the layout of QImage::Format_RGB32,
    // so the text drawing can paint straight into these pixels.
    std::vector<std::uint32_t> pixels;
    // Where the top-left pixel lies on the whole picture: 0, 0 unless this is a part of it. Drawing
    // positions are the whole picture's.
    std::int32_t left = 0;
    std::int32_t top = 0;

    std::uint32_t& at(std::int32_t x, std::int32_t y) {
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
    std::uint32_t at(std::int32_t x, std::int32_t y) const {
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
};

}  // namespace rimok
