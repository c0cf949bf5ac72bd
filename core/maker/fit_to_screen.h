// SPDX-License-Identifier: MIT
#pragma once
// Fitting the base picture to the screen, so that the strip placed for the screen lands on the picture
// and every desktop shows the wallpaper pixel for pixel.

#include "base/picture.h"

namespace rimok {

// The picture scaled to cover `width` x `height` with its aspect ratio kept, centred, the overflow cut
// equally from both sides (what the desktops' "zoom" shows). Shrinking averages the area each new pixel
// covers; enlarging interpolates linearly. A picture of that size comes back as it is.
Picture FitToScreen(const Picture& picture, int width, int height);

}  // namespace rimok
