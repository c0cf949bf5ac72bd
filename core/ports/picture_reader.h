// SPDX-License-Identifier: MIT
#pragma once
// The reader of the base pictures that are not BMP (PNG, JPEG, WebP and the others a library reads):
// a library's decoders, which the platform layer provides. The core reads the file; the reader only
// decodes its bytes, and turns the colours of a picture that carries a colour profile into sRGB.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/picture.h"
#include "base/text.h"
#include "core/values/picture_size.h"

namespace rimok {

// A base picture as decoded and fitted: one picture for each size it was asked for, and the size of
// the picture the file holds.
struct DecodedPicture {
    // In the order of the sizes asked for, each of that size exactly.
    std::vector<Picture> pictures;
    // The file's own picture, upright: what the fitting and the layout's report call the base
    // picture's size.
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The ICC profile the file carries, as its bytes; empty for a picture without one, which is
    // taken as sRGB and left as it is. Its colours are still the file's: they are turned into sRGB
    // over the fitted pictures, fewer pixels than the file's.
    std::string colourProfile;
};

class PictureReader {
  public:
    virtual ~PictureReader() = default;

    // What the pictures decoded here depend on: the decoders' names and versions and the way their
    // output is turned. A fitted picture kept from an earlier make is used only by the same.
    virtual std::string version() const = 0;

    // The extensions (upper case, as PictureExtension gives them) of the files read here.
    virtual std::vector<Text> extensions() const = 0;

    // Decodes a whole file held in memory into opaque pixels, upright as its orientation tag says,
    // an alpha channel composited over black, and fits it to each of `sizes` while it decodes: scaled
    // to cover the size with its aspect ratio kept, centred, the overflow cut equally from both sides
    // (FittingRows' fit, to the byte). A size without a width or a height gives the whole picture. The
    // file is decoded once for all the sizes, and only as finely as the largest of them needs: what
    // the fitting would average away is never decoded, and the whole picture is held only where a
    // decoder cannot hand over its rows. Throws the invalid-bitmap error, and says why on stderr, for
    // a file it does not know, a size beyond kMaxBmpPixels (checked before pixels are allocated), and
    // a file that is corrupt or cut short anywhere, so that no half-decoded picture is drawn on.
    virtual DecodedPicture decode(std::string_view file, const std::vector<PictureSize>& sizes) const = 0;

    // The same for one size.
    DecodedPicture decode(std::string_view file, int width, int height) const {
        return decode(file, std::vector<PictureSize>{PictureSize{width, height}});
    }

    // Turns pixels in the colours of `profile` into sRGB, in place, and gives back an empty text. A
    // profile that cannot be applied leaves them as they are and gives back why, for stderr: the
    // picture is still shown, as it always was.
    virtual std::string convertToSrgb(Picture& picture, std::string_view profile) const = 0;
};

}  // namespace rimok
