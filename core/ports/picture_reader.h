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

namespace rimok {

// A base picture as decoded: perhaps fewer pixels than the file holds, when fewer still cover the
// screen, and the size of the picture the file holds.
struct DecodedPicture {
    Picture picture;
    // The file's own picture, upright: what the fitting and the layout's report call the base
    // picture's size.
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The ICC profile the file carries, as its bytes; empty for a picture without one, which is
    // taken as sRGB and left as it is.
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
    // an alpha channel composited over black. With a `coverWidth` x `coverHeight` above zero the
    // reader may give a smaller picture than the file's, as long as it still covers that size, its
    // aspect ratio kept as well as whole pixels allow: what the fitting to the screen would average
    // away is then never decoded. Throws the invalid-bitmap error, and says why on stderr, for a file
    // it does not know, a size beyond kMaxBmpPixels (checked before pixels are allocated), and a file
    // that is corrupt or cut short anywhere, so that no half-decoded picture is drawn on.
    virtual DecodedPicture decode(std::string_view file, int coverWidth, int coverHeight) const = 0;

    // Turns pixels in the colours of `profile` into sRGB, in place, and gives back an empty text. A
    // profile that cannot be applied leaves them as they are and gives back why, for stderr: the
    // picture is still shown, as it always was.
    virtual std::string convertToSrgb(Picture& picture, std::string_view profile) const = 0;
};

}  // namespace rimok
