// SPDX-License-Identifier: MIT
#pragma once
// The canvas the day strip is drawn on, set up from the settings.

#include <memory>

#include "base/picture.h"
#include "core/ports/canvas.h"

namespace rimok {

// Sets `canvas` up for the strip: transparent background, and the font face, size and style of the
// settings.
void SetUpForStrip(Canvas& canvas);

// A canvas from TheWorld() over `picture`, set up for the strip. It draws into the picture's pixels,
// so the picture must keep its size and buffer while the canvas lives.
std::unique_ptr<Canvas> PreparedCanvas(Picture& picture);

}  // namespace rimok
