// SPDX-License-Identifier: MIT
#include "core/maker/prepared_canvas.h"

#include "core/settings/settings.h"
#include "core/state/world.h"

namespace rimok {

// Font colour is not set here, as the strip's drawing calls SetDayColor before each number.
void SetUpForStrip(Canvas& canvas) {
    canvas.setTransparentBackground();
    canvas.setFontName(Settings.FntName);
    canvas.setFontSize(Settings.FntSize);
    canvas.setFontStyle(Settings.FntStyl);
}

std::unique_ptr<Canvas> PreparedCanvas(Picture& picture) {
    std::unique_ptr<Canvas> canvas = TheWorld().canvasFor(picture);
    // The font must be in place before DrawStrip runs, which spaces the numbers by measuring them.
    SetUpForStrip(*canvas);
    return canvas;
}

}  // namespace rimok
