// SPDX-License-Identifier: MIT
#pragma once
// JPEG base pictures through libjpeg-turbo itself, which Qt's reader would not let us steer: the
// picture is decoded scaled in the DCT (1/2, 1/4 or 1/8) to the smallest size still covering every
// screen, and each row goes straight into the fits to the screens as it is decoded, so that only the
// screens' pictures are ever held; the embedded colour profile comes with it.

#include <string>
#include <string_view>
#include <vector>

#include "core/ports/picture_reader.h"

namespace rimok {

// libjpeg-turbo's name and version, as this build was made with.
std::string jpegDecoderVersion();

// The size libjpeg decodes the file at for `sizes`, as the file stores it (not turned upright);
// 0 x 0 for a file whose headers do not read.
PictureSize jpegDecodedSize(std::string_view file, const std::vector<PictureSize>& sizes);

// As PictureReader::decode, for a file that starts with a JPEG's signature.
DecodedPicture decodeJpeg(std::string_view file, const std::vector<PictureSize>& sizes);

}  // namespace rimok
