// SPDX-License-Identifier: MIT
#pragma once
// WebP base pictures through libwebp itself: a picture larger than the screens is decoded straight at
// the smallest size that still covers them all (libwebp scales while it decodes, area-averaging
// rows as they come), so neither the whole picture nor a full-size copy of it is ever made in our
// memory. An animation's first frame is placed on the animation's canvas, the rest of which is
// transparent. Alpha is composited over black with the rounding Qt's premultiplication has.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ports/picture_reader.h"
#include "core/values/picture_size.h"

namespace rimok {

// The most pixels of a WebP whose data is compressed losslessly, a lossless picture or a lossy one's
// alpha: libwebp decodes such data whole, 4 bytes a pixel and a byte more for the alpha plane, where
// a lossy picture's rows come and go. 2^25 pixels take an 8K picture (7680 x 4320) and half a second.
inline constexpr std::uint64_t kMaxLosslessWebpPixels = std::uint64_t{1} << 25;

// libwebp's version, as the build runs with.
std::string webpDecoderVersion();

// As PictureReader::decode, for a file that starts with a WebP's signature.
DecodedPicture decodeWebp(std::string_view file, const std::vector<PictureSize>& sizes);

}  // namespace rimok
