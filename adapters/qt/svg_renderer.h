// SPDX-License-Identifier: MIT
#pragma once
// SVG base pictures (the desktops' own wallpapers are often drawings) through QtSvg, drawn straight
// at the size that covers the screen rather than at their nominal size and scaled afterwards.

#include <string_view>
#include <vector>

#include "core/ports/picture_reader.h"

namespace rimok {

// Whether the file opens as an XML text with an svg element near its start.
bool looksLikeSvg(std::string_view file);

// As PictureReader::decode: drawn for each size to cover it with the drawing's aspect ratio kept,
// then cropped, centred, or at its own size for a size without width or height. Its own size is what
// DecodedPicture gives as the file's picture.
DecodedPicture renderSvg(std::string_view file, const std::vector<PictureSize>& sizes);

}  // namespace rimok
