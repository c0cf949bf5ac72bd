// SPDX-License-Identifier: MIT
#pragma once
// JPEG base pictures through libjpeg-turbo itself, which Qt's reader would not let us steer: the
// picture is decoded scaled in the DCT (1/2, 1/4 or 1/8) to the smallest size still covering the
// screen, each row put straight where the orientation tag says it belongs, into the one picture
// handed on; the embedded colour profile comes with it.

#include <string>
#include <string_view>

#include "core/ports/picture_reader.h"

namespace rimok {

// libjpeg-turbo's name and version, as this build was made with.
std::string jpegDecoderVersion();

// As PictureReader::decode, for a file that starts with a JPEG's signature.
DecodedPicture decodeJpeg(std::string_view file, int coverWidth, int coverHeight);

}  // namespace rimok
