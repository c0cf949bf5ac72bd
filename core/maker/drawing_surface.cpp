#include "core/maker/drawing_surface.h"

#include <stdexcept>

namespace rimok {

namespace {
Picture workingPicture;
PictureSize basePictureSize;
std::unique_ptr<Canvas> drawingSurface;
}  // namespace

Picture& WorkingPicture() {
    return workingPicture;
}

PictureSize& BasePictureSize() {
    return basePictureSize;
}

Canvas& DrawingSurface() {
    if (!drawingSurface) {
        throw std::logic_error("no drawing surface");
    }
    return *drawingSurface;
}

void SetDrawingSurface(std::unique_ptr<Canvas> canvas) {
    drawingSurface = std::move(canvas);
}

}  // namespace rimok
