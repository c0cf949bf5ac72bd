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
// picture is loaded.
PictureSize& BasePictureSize();

// The surface the strip routines draw on; throws std::logic_error when none is set.
Canvas& DrawingSurface();
void SetDrawingSurface(std::unique_ptr<Canvas> canvas);

}  // namespace rimok
