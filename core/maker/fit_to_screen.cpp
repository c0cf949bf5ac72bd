// SPDX-License-Identifier: MIT
#include "core/maker/fit_to_screen.h"

#include "base/fitting_rows.h"

namespace rimok {

// Feeds the source rows from firstRow to lastRow through FittingRows, or returns a copy when the
// size already matches, there are no pixels or the target is not positive.
Picture FitToScreen(const Picture& picture, int width, int height) {
    if ((picture.width == width && picture.height == height) || picture.pixels.empty() || width <= 0 ||
        height <= 0) {
        return picture;
    }
    FittingRows fitting(picture.width, picture.height, width, height);
    fitting.skip(fitting.firstRow());
    for (int y = fitting.firstRow(); y <= fitting.lastRow(); ++y) {
        // Widened before multiplying, so the index of a large picture cannot overflow int.
        fitting.add(&picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width)]);
    }
    return fitting.finish();
}

}  // namespace rimok
