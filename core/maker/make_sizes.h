// SPDX-License-Identifier: MIT
#pragma once
// The sizes a make works with.

#include "core/ports/screen.h"
#include "core/values/picture_size.h"

namespace rimok {

// Each is written as soon as the make knows it, so that a caller that tells them (the headless
// maker's --print-layout) has them even when a later step fails.
struct MakeSizes {
    PictureSize base;    // the base picture's own size, from its headers
    PictureSize screen;  // the screen the strip is placed for
    PictureSize made;    // the picture being made, once fitted to the screen
};

// The size of `screen` as it reports it (0 x 0 when it knows none); without a screen, `base`: the
// wallpaper is then made for a screen of the base picture's size.
PictureSize ScreenSizeFor(const Screen* screen, PictureSize base);

// The pixels per inch the strip is placed at: the screen's; 96 without one.
int PixelsPerInchFor(const Screen* screen);

}  // namespace rimok
