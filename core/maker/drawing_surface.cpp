// SPDX-License-Identifier: MIT
#include "core/maker/drawing_surface.h"

#include <stdexcept>

#include "core/settings/settings.h"
#include "core/state/world.h"

namespace rimok {

namespace {
// Keeps the working picture, two sizes and the current canvas as globals that the accessors hand
// out by reference. PreparedCanvas only builds a canvas; it becomes the current one when passed to
// SetDrawingSurface.
Picture workingPicture;
PictureSize basePictureSize;
PictureSize madePictureSize;
std::unique_ptr<Canvas> drawingSurface;
}  // namespace

Picture& WorkingPicture() {
    return workingPicture;
}

PictureSize& BasePictureSize() {
    return basePictureSize;
}

PictureSize& MadePictureSize() {
    return madePictureSize;
}

Canvas& DrawingSurface() {
    if (!drawingSurface) {
        throw std::logic_error("no drawing surface");
    }
    return *drawingSurface;
}

void SetDrawingSurface(std::unique_ptr<Canvas> canvas) {
    // Destroys the previous canvas, so a reference got earlier from DrawingSurface must not be
    // used after this.
    drawingSurface = std::move(canvas);
}

void ReplaceWorkingPicture(Picture picture) {
    // From here DrawingSurface throws until a canvas over the new picture is set.
    SetDrawingSurface(nullptr);
    workingPicture = std::move(picture);
}

std::unique_ptr<Canvas> PreparedCanvas(Picture& picture) {
    std::unique_ptr<Canvas> canvas = TheWorld().canvasFor(picture);
    canvas->setTransparentBackground();
    canvas->setFontName(Settings.FntName);
    canvas->setFontSize(Settings.FntSize);
    canvas->setFontStyle(Settings.FntStyl);
    return canvas;
}

}  // namespace rimok
