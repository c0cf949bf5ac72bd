// SPDX-License-Identifier: MIT
#pragma once

namespace rimok {

// A width and a height in pixels: of a picture, or of the screen a wallpaper is made for.
struct PictureSize {
    int width = 0;
    int height = 0;

    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

}  // namespace rimok
