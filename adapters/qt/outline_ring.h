// SPDX-License-Identifier: MIT
#pragma once
// The pixels of the ring that keeps a number readable on any picture: a band around the number's
// strokes, drawn under them, antialiased. Its width and colour are reckoned in core/maker/outline.h.

#include <QColor>
#include <QRect>
#include <functional>

class QPainter;

namespace rimok {

// The ring's colour for a number of colour `number`, by RingIsBlack (core/maker/outline.h).
QColor ringColourFor(const QColor& number);

// Draws with `painter` the ring of what `ink` draws, text whose cell is `cellHeight` high on a device
// of `pixelsPerInch`: every pixel within RingWidth of a pixel that `ink` touches is covered, and the
// ring fades out over the pixel beyond. `ink` is called once, with a painter over a mask in
// `painter`'s coordinates, and must draw the text exactly as it is drawn afterwards; `inkBounds` holds
// all that it can touch. `painter` draws on its device untransformed.
void drawRing(QPainter& painter, const QRect& inkBounds, int cellHeight, int pixelsPerInch,
              const QColor& colour, const std::function<void(QPainter&)>& ink);

}  // namespace rimok
