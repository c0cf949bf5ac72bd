// SPDX-License-Identifier: MIT
#pragma once
// The first frame of an animated WebP taken out of the file as a still WebP of its own. Qt's reader
// paints the frame on a canvas of the animation's full size and then hands back a copy of it: two
// canvases at once, 650 MB for a 9000 x 9000 canvas that holds a 16 x 16 frame. Decoding the frame as
// a still and placing it on our own canvas needs the frame and one canvas.

#include <optional>
#include <string>
#include <string_view>

namespace rimok {

struct WebpFrame {
    int canvasWidth = 0;
    int canvasHeight = 0;
    int left = 0;  // where the frame lies on the canvas
    int top = 0;
    std::string still;  // a still WebP file of the frame alone
};

// The first frame of the animation `webp`; nothing when the file is no animation, or when its chunks
// do not fit in it (the decoder then meets the file as it is, and refuses it).
std::optional<WebpFrame> firstWebpFrame(std::string_view webp);

}  // namespace rimok
