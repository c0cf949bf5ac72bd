// SPDX-License-Identifier: MIT
#pragma once
// The ring around each day number (Settings.Outline) that keeps it readable on any picture: how wide
// it is, whether black or white, and the pass that draws the rings of the whole strip before any
// number, so that no ring is drawn over a neighbouring number.

#include <memory>

#include "core/ports/canvas.h"

namespace rimok {

// The ring's width in pixels for text whose cell (ascent + descent) is `cellHeight` pixels high, on a
// monitor of `pixelsPerInch`: a twelfth of the cell, and never under one pixel of a 96-ppi monitor
// (two at 192), so that even the thinnest ring closes around every stroke and a monitor at 200 %
// shows the ring a monitor at 100 % shows.
double RingWidth(int cellHeight, int pixelsPerInch);

// How far past the text's ink its ring reaches, in whole pixels: the width and the pixel over which
// the ring fades out.
int RingReach(int cellHeight, int pixelsPerInch);

// Whether the ring of a number of this sRGB colour is black (else white): black when the colour's
// relative luminance, as the WCAG contrast ratio reckons it, is above 0.179, where black and white
// contrast with it equally. The ring then contrasts with the number at least 4.58:1.
bool RingIsBlack(int red, int green, int blue);

// A canvas that passes everything on to `inner`, except that textOut draws the text's ring there
// (Canvas::ringOut) instead of the text.
class RingPass : public Canvas {
  public:
    explicit RingPass(Canvas& inner) : inner_(inner) {}

    void setTransparentBackground() override { inner_.setTransparentBackground(); }
    void setFontName(const Text& name) override { inner_.setFontName(name); }
    void setFontSize(std::int16_t points) override { inner_.setFontSize(points); }
    void setFontStyle(std::uint8_t styleBits) override { inner_.setFontStyle(styleBits); }
    void setFontColor(Colour colour) override { inner_.setFontColor(colour); }
    int textWidth(const Text& text) override { return inner_.textWidth(text); }
    int textHeight(const Text& text) override { return inner_.textHeight(text); }
    void textOut(int x, int y, const Text& text) override { inner_.ringOut(x, y, text); }
    void ringOut(int x, int y, const Text& text) override { inner_.ringOut(x, y, text); }

  private:
    Canvas& inner_;
};

}  // namespace rimok
