// SPDX-License-Identifier: MIT
#pragma once
// The reader of the base pictures that are not BMP (PNG, JPEG, WebP): a library's decoders, which the
// platform layer provides. The core reads the file; the reader only decodes its bytes.

#include <string_view>
#include <vector>

#include "base/picture.h"
#include "base/text.h"

namespace rimok {

class PictureReader {
  public:
    virtual ~PictureReader() = default;

    // The extensions (upper case, as PictureExtension gives them) of the files read here.
    virtual std::vector<Text> extensions() const = 0;

    // Decodes a whole file held in memory into opaque pixels, upright as its orientation tag says,
    // an alpha channel composited over black. Throws the invalid-bitmap error, and says why on stderr,
    // for a file it does not know, a size beyond kMaxBmpPixels (checked before pixels are allocated),
    // and a file that is corrupt or cut short anywhere, so that no half-decoded picture is drawn on.
    virtual Picture decode(std::string_view file) const = 0;
};

}  // namespace rimok
