// SPDX-License-Identifier: MIT
#pragma once
// A drawing surface without a font, and the strip drawn on it: the harnesses that feed settings and holiday
// lists check what the strip routines do with them, not the text drawing, which the picture harness drives
// for real.

#include <cstdint>

#include "base/error.h"
#include "core/maker/make_sizes.h"
#include "core/maker/strip.h"
#include "core/ports/canvas.h"
#include "core/state/world.h"

namespace rimok::fuzz {

class FakeCanvas : public Canvas {
  public:
    void setTransparentBackground() override {}
    void setFontName(const Text&) override {}
    void setFontSize(std::int16_t) override {}
    void setFontStyle(std::uint8_t) override {}
    void setFontColor(Colour) override {}
    int textWidth(const Text& text) override { return 8 * static_cast<int>(text.size()); }
    int textHeight(const Text&) override { return 19; }
    void textOut(int, int, const Text&) override { ++drawn; }
    void ringOut(int, int, const Text&) override {}
    int drawn = 0;
};

// Draws the strip from the settings and lists as they stand. A holiday list with a piece that is no
// integer raises the error the make button shows; that is an answer, not a fault.
inline void drawStripOnFakeCanvas() {
    FakeCanvas canvas;
    try {
        DrawStrip(canvas, ScreenSizeFor(TheWorld().screen, {}));
    } catch (const RimokError&) {
    }
}

}  // namespace rimok::fuzz
