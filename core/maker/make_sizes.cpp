// SPDX-License-Identifier: MIT
#include "core/maker/make_sizes.h"

namespace rimok {

PictureSize ScreenSizeFor(const Screen* screen, PictureSize base) {
    // Only a null screen falls back to `base`; a 0 x 0 screen is passed on, and FittedToScreen
    // then leaves the picture unfitted.
    if (!screen) {
        return base;
    }
    return {screen->width(), screen->height()};
}

int PixelsPerInchFor(const Screen* screen) {
    return screen ? screen->pixelsPerInch() : 96;
}

}  // namespace rimok
