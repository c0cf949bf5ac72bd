// SPDX-License-Identifier: MIT
#pragma once
// The ring that keeps a number readable on any picture: a band of black or white around the number's
// strokes, drawn under them, antialiased, growing with the font.

#include <QColor>
#include <QRect>
#include <functional>

class QPainter;

namespace rimok {

// The ring's width in pixels for text whose cell (ascent + descent) is `cellHeight` pixels high: a
// twelfth of it, and never under one pixel, so that the thinnest ring still closes around every stroke.
double ringWidthFor(int cellHeight);

// Black for a light number, white for a dark one: black when the number's relative luminance (as the
// WCAG contrast ratio reckons it) is above 0.179, where black and white contrast with it equally; the
// ring then contrasts with the number at least 4.58:1.
QColor ringColourFor(const QColor& number);

// How far beyond the ink a ring of `width` reaches, in whole pixels.
int ringReach(double width);

// Draws with `painter` the ring of what `ink` draws: every pixel within `width` of a pixel that `ink`
// touches is covered, and the ring fades out over the pixel beyond. `ink` is called once, with a painter
// over a mask in `painter`'s coordinates, and must draw the text exactly as it is drawn afterwards;
// `inkBounds` holds all that it can touch.
void drawRing(QPainter& painter, const QRect& inkBounds, double width, const QColor& colour,
              const std::function<void(QPainter&)>& ink);

}  // namespace rimok
