#pragma once
// Windows BMP files: our own reader and writer.
//
// The reader takes the two header forms of the format's first versions (the 12-byte core header and
// the 40-byte information header), every depth they define (1, 4, 8, 16, 24, 32) and the compressions
// that go with them (none, RLE8 at depth 8, RLE4 at depth 4, bit fields at 16 and 32). Anything else,
// and any file whose headers, palette or pixel data do not hold together, is refused with the
// invalid-bitmap error before a pixel is allocated.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/picture.h"

namespace rimok {

// The largest picture the reader makes room for: 2^28 pixels, 1 GiB of working picture. An 8K picture
// (7680 x 4320) is an eighth of it; a header claiming more is refused rather than trusted.
inline constexpr std::uint64_t kMaxBmpPixels = std::uint64_t{1} << 28;

// Decodes a whole BMP file held in memory. Throws the invalid-bitmap error for anything it must refuse.
//
// An RLE stream may stop early with its end-of-bitmap mark, or skip pixels with a delta: the pixels it
// never sets are black. A stream that runs out of file before that mark or the last row is refused.
// Palette indices beyond the file's palette are black too.
Picture decodeBmp(std::string_view file);

// Reads the file at `path` (on disk, UTF-8) whole and decodes it. Throws the cannot-open error with
// `shownPath` when the file cannot be opened or read, or is not a regular file.
Picture loadBmpFile(const std::string& path, const std::string& shownPath);

// Writes a 24-bit BMP with a 40-byte header through the atomic save. Throws the cannot-create error
// with `shownPath`, or the stream write error; the old file then stays whole.
void saveBmpFile(const Picture& picture, const std::string& path, const std::string& shownPath);

}  // namespace rimok
