// SPDX-License-Identifier: MIT
#pragma once
// The ICC profiles PNG and WebP files carry, found in their chunks: Qt's readers take a PNG's gamma
// chunks for a profile too, and only an embedded profile says that the pixels are not sRGB.

#include <string>
#include <string_view>

namespace rimok {

// The profile of a PNG's iCCP chunk, inflated; empty for none, or for one that does not inflate
// within kMaxColourProfileBytes (libpng then ignores it too).
std::string pngColourProfile(std::string_view file);

// The profile of a WebP's ICCP chunk; empty for none.
std::string webpColourProfile(std::string_view file);

// No profile of a real device comes near this; a larger one is no profile to apply.
inline constexpr std::size_t kMaxColourProfileBytes = std::size_t{4} << 20;

}  // namespace rimok
