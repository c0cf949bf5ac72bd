// SPDX-License-Identifier: MIT
#pragma once
// SVG base pictures (the desktops' own wallpapers are often drawings) through QtSvg, drawn straight
// at the size that covers the screen rather than at their nominal size and scaled afterwards.

#include <string_view>

#include "core/ports/picture_reader.h"

namespace rimok {

// Whether the file opens as an XML text with an svg element near its start.
bool looksLikeSvg(std::string_view file);

// As PictureReader::decode: drawn to cover `coverWidth` x `coverHeight` with the drawing's aspect
// ratio kept (the fitting then crops it, centred), or at its own size without a target. Its own size
// is what DecodedPicture gives as the file's picture.
DecodedPicture renderSvg(std::string_view file, int coverWidth, int coverHeight);

}  // namespace rimok
