#pragma once
// The font faces the program's settings name are those of the old desktop; none of them is installed on
// Linux. Substitutions send each to the free faces that look and measure most like it.

namespace rimok {

// Installs the substitutions. Call once at start, before any font is made: a font already resolved
// keeps the face it found.
void installFontSubstitutions();

}  // namespace rimok
