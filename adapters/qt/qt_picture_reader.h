// SPDX-License-Identifier: MIT
#pragma once
// PNG, JPEG and WebP base pictures through Qt's image readers (libpng, libjpeg-turbo and libwebp
// underneath).

#include "core/ports/picture_reader.h"

namespace rimok {

class QtPictureReader : public PictureReader {
  public:
    // PNG, JPG and JPEG; WEBP too where Qt's image formats plugins are installed.
    std::vector<Text> extensions() const override;
    // Which of the formats the file is, is told by its first bytes, not by its name: a photo saved
    // under the wrong extension still loads, and a file of any other kind is refused.
    Picture decode(std::string_view file) const override;
};

}  // namespace rimok
