// SPDX-License-Identifier: MIT
#pragma once
// The base pictures that are not BMP: JPEG through libjpeg-turbo, PNG through libpng, WebP through
// libwebp, TIFF through Qt's image reader (libtiff underneath), HEIC and AVIF through libheif, SVG
// through QtSvg; their colour profiles applied with Qt's colour spaces.

#include "core/ports/picture_reader.h"

namespace rimok {

class QtPictureReader : public PictureReader {
  public:
    // The versions of Qt, libjpeg-turbo and libheif, and of the way their pictures are turned here.
    std::string version() const override;
    // PNG, JPG, JPEG, WEBP and SVG; TIF and TIFF where Qt's image formats plugins are installed;
    // HEIC, HEIF and AVIF where the build has libheif.
    std::vector<Text> extensions() const override;
    // Which of the formats the file is, is told by its first bytes, not by its name: a photo saved
    // under the wrong extension still loads, and a file of any other kind is refused.
    DecodedPicture decode(std::string_view file, const std::vector<PictureSize>& sizes) const override;
    using PictureReader::decode;
    std::string convertToSrgb(Picture& picture, std::string_view profile) const override;
};

}  // namespace rimok
