#pragma once
// The day strip: the month's day numbers drawn on DrawingSurface() as a column or a row.

namespace rimok {

// A column near the left or right edge (PrntPos ppLeft or ppRight).
void DrawVertical();
// A row near the top or bottom edge (PrntPos ppTop or ppBottom).
void DrawHorizontal();

}  // namespace rimok
