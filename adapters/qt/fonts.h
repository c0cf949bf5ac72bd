// SPDX-License-Identifier: MIT
#pragma once
// The font faces the program's settings name are those of the old desktop; none of them is installed on
// Linux. Substitutions send each to the free faces that look and measure most like it.

#include <cstdint>
#include <thread>

class QFont;

namespace rimok {

// Installs the substitutions. Call once at start, before any font is made: a font already resolved
// keeps the face it found.
void installFontSubstitutions();

// Loads fontconfig's configuration and font caches on a thread of its own and returns it. Loading
// takes several milliseconds, during which the application can be made beside it; Qt then finds
// fontconfig loaded and uses the configuration it would have loaded itself. Join the thread before
// the first font is made, or Qt loads a second configuration while this one is still loading.
std::jthread startLoadingFontconfig();

// Gives `font` the bold, italic, underline and strike-out of a font style byte (FontStyleBit).
void setFontStyle(QFont& font, std::uint8_t styleBits);

}  // namespace rimok
