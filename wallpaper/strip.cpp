#include "wallpaper/strip.h"

namespace rimok {

// Placeholder until the strip is drawn: the wallpaper is the base picture alone.
void DrawVertical() {}
void DrawHorizontal() {}

}  // namespace rimok
