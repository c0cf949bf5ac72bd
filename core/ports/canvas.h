// SPDX-License-Identifier: MIT
#pragma once
// The drawing surface the wallpaper maker draws on. The platform layer implements it over the working
// picture; tests use a fake where measuring with a real font is not the point.

#include <cstdint>
#include <functional>
#include <memory>

#include "base/picture.h"
#include "base/text.h"
#include "core/values/colour.h"
#include "core/values/font_style.h"

namespace rimok {

class Canvas {
  public:
    virtual ~Canvas() = default;

    // Text is drawn without a background box, the picture showing between the strokes.
    virtual void setTransparentBackground() = 0;
    // An empty name is ignored; a longer one is cut to 31 bytes.
    virtual void setFontName(const Text& name) = 0;
    // Points, turned into pixels with the screen's pixels per inch.
    virtual void setFontSize(std::int16_t points) = 0;
    virtual void setFontStyle(std::uint8_t styleBits) = 0;
    virtual void setFontColor(Colour colour) = 0;

    // Cell width (the sum of the characters' advances) and height (ascent + descent) in pixels.
    virtual int textWidth(const Text& text) = 0;
    virtual int textHeight(const Text& text) = 0;
    // Draws with the top-left corner of the text's cell at (x, y); what falls outside is clipped.
    virtual void textOut(int x, int y, const Text& text) = 0;
    // Draws the ring that textOut(x, y, text) would get around its strokes: black or white, whichever
    // contrasts more with the font colour, RingWidth wide (core/maker/outline.h), antialiased. The text
    // itself is drawn by textOut, over it.
    virtual void ringOut(int x, int y, const Text& text) = 0;
};

// Makes a canvas over a picture, which may be a part of the whole picture: drawing positions are the
// whole picture's, the part lying at its Picture::left and Picture::top.
using CanvasFactory = std::function<std::unique_ptr<Canvas>(Picture&)>;

}  // namespace rimok
