// SPDX-License-Identifier: MIT
#pragma once
// The day strip: the month's day numbers drawn on a canvas as a column or a row.
//
// On a monitor of more than 96 pixels per inch the distances from the edges and the spacing grow with
// it, as the canvas's font does: a 4K monitor at 200 % (192) shows what a 1080p one at 100 % shows.
// At 96 they are the settings' own values.
//
// Positions, sizes and every value between are 16-bit and wrap, so that a settings file gives the
// same picture it always gave: a huge distance or spacing puts numbers at wrapped (often negative)
// places, which are clipped, never an error. The right and bottom edges are reckoned from `screen`, the
// size of the screen the wallpaper is made for, not from the picture.

#include "core/ports/canvas.h"
#include "core/values/picture_size.h"

namespace rimok {

// A column near the left or right edge (PrntPos ppLeft or ppRight). Any other PrntPos draws nothing.
void DrawVertical(Canvas& canvas, PictureSize screen, int pixelsPerInch = 96);
// A row near the top or bottom edge (PrntPos ppTop or ppBottom). Any other PrntPos draws nothing.
void DrawHorizontal(Canvas& canvas, PictureSize screen, int pixelsPerInch = 96);

// The one of the two that the low 8 bits of PrntPos pick (0 or 1: the column, 2 or 3: the row); other
// values draw no strip. With Settings.Outline every number's ring is drawn first, then the numbers.
void DrawStrip(Canvas& canvas, PictureSize screen, int pixelsPerInch = 96);

}  // namespace rimok
