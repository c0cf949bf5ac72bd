// SPDX-License-Identifier: MIT
#pragma once
// The font faces the program's settings name are those of the old desktop; none of them is installed on
// Linux. Substitutions send each to the free faces that look and measure most like it.

#include <cstdint>

class QFont;

namespace rimok {

// Installs the substitutions. Call once at start, before any font is made: a font already resolved
// keeps the face it found.
void installFontSubstitutions();

// Gives `font` the bold, italic, underline and strike-out of a font style byte (FontStyleBit).
void setFontStyle(QFont& font, std::uint8_t styleBits);

}  // namespace rimok
