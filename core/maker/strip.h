// SPDX-License-Identifier: MIT
#pragma once
// The day strip: the month's day numbers drawn on a canvas as a column or a row.
//
// Positions, sizes and every value between are 16-bit and wrap, so that a settings file gives the
// same picture it always gave: a huge distance or spacing puts numbers at wrapped (often negative)
// places, which are clipped, never an error. The right and bottom edges are reckoned from `screen`, the
// size of the screen the wallpaper is made for, not from the picture.

#include "core/ports/canvas.h"
#include "core/values/picture_size.h"

namespace rimok {

// A column near the left or right edge (PrntPos ppLeft or ppRight). Any other PrntPos draws nothing.
void DrawVertical(Canvas& canvas, PictureSize screen);
// A row near the top or bottom edge (PrntPos ppTop or ppBottom). Any other PrntPos draws nothing.
void DrawHorizontal(Canvas& canvas, PictureSize screen);

// The one of the two that the low 8 bits of PrntPos pick (0 or 1: the column, 2 or 3: the row); other
// values draw no strip.
void DrawStrip(Canvas& canvas, PictureSize screen);

}  // namespace rimok
