// SPDX-License-Identifier: MIT
#pragma once
// The working picture and the drawing surface over it: what the day strip is drawn on.

#include <memory>

#include "base/picture.h"
#include "core/maker/canvas.h"

namespace rimok {

Picture& WorkingPicture();

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The base picture's own size, before it was fitted to the screen: set by every make once the base
// picture's headers are read.
PictureSize& BasePictureSize();
// The size of the picture being made, once fitted to the screen: the working picture's, unless that
// holds only the part of it that the strip covers.
PictureSize& MadePictureSize();

// The surface the strip routines draw on; throws std::logic_error when none is set.
Canvas& DrawingSurface();
void SetDrawingSurface(std::unique_ptr<Canvas> canvas);

// Puts `picture` in the working picture's place. The surface draws into the working picture's pixels,
// so it goes first.
void ReplaceWorkingPicture(Picture picture);

// A canvas from TheWorld() over `picture`, set up for the strip: transparent background, and the
// font face, size and style of the settings.
std::unique_ptr<Canvas> PreparedCanvas(Picture& picture);

}  // namespace rimok
