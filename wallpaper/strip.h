#pragma once
// The day strip: the month's day numbers drawn on DrawingSurface() as a column or a row.
//
// Positions, sizes and every value between are 16-bit and wrap, so that a settings file gives the
// same picture it always gave: a huge distance or spacing puts numbers at wrapped (often negative)
// places, which are clipped, never an error. The right and bottom edges are reckoned from TheWorld().screen,
// not from the picture.

namespace rimok {

// A column near the left or right edge (PrntPos ppLeft or ppRight). Any other PrntPos draws nothing.
void DrawVertical();
// A row near the top or bottom edge (PrntPos ppTop or ppBottom). Any other PrntPos draws nothing.
void DrawHorizontal();

}  // namespace rimok
