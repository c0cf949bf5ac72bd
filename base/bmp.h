// SPDX-License-Identifier: MIT
#pragma once
// Windows BMP files: our own reader and writer.
//
// The reader takes the 12-byte core header, the 40-byte information header and the longer forms that
// today's tools write (52, 56, 108 and 124 bytes: bit fields, alpha bit fields, colour-space and
// profile fields, the last two ignored), every depth they define (1, 4, 8, 16, 24, 32) and the
// compressions that go with them (none, RLE8 at depth 8, RLE4 at depth 4, bit fields at 16 and 32).
// Anything else, and any file whose headers, palette or pixel data do not hold together, is refused with
// the invalid-bitmap error, its reason for stderr, before a pixel is allocated. From a file it reads the
// headers first and then only the bytes they claim.
//
// Alpha: a 32- or 16-bit picture whose header gives an alpha bit field is composited over black, what a
// desktop shows behind a transparent picture. One whose alpha is zero everywhere is taken as opaque:
// writers that declare the field and never fill it store zeros. Without an alpha bit field the fourth
// byte of a 32-bit pixel is no colour and is ignored.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/picture.h"

namespace rimok {

// The largest picture the reader makes room for: 2^28 pixels, 1 GiB of working picture. An 8K picture
// (7680 x 4320) is an eighth of it; a header claiming more is refused rather than trusted.
inline constexpr std::uint64_t kMaxBmpPixels = std::uint64_t{1} << 28;

enum class BmpCompression : std::uint32_t { Uncompressed = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

// What a file's headers say about its pixels, checked against each other and against the file's size.
struct BmpLayout {
    std::uint32_t headerSize = 0;  // of the information header: 12, 40, 52, 56, 108 or 124
    std::int32_t width = 0;
    std::int32_t height = 0;  // positive; `topDown` tells the row order
    bool topDown = false;
    int depth = 0;
    BmpCompression compression = BmpCompression::Uncompressed;
    // Red, green, blue, alpha: the bit fields a 16- or 32-bit pixel is read with (the defaults when the
    // file gives none). An alpha of 0 is none.
    std::uint32_t masks[4] = {};
    std::uint64_t paletteAt = 0;
    std::uint32_t paletteEntries = 0;
    std::uint32_t paletteEntrySize = 4;
    std::uint64_t dataAt = 0;  // where the pixel data begins
    // Without compression: the bytes of one row's pixels and the distance from one row to the next.
    // Every row is inside the file; the last may lack its padding.
    std::uint64_t rowBytes = 0;
    std::uint64_t stride = 0;
    std::uint64_t fileSize = 0;
};

// The bytes at the start of a file that hold every header and palette the reader takes.
inline constexpr std::size_t kBmpHeadBytes = 14 + 124 + 256 * 4;

// Checks the headers in `head` (the file's first kBmpHeadBytes bytes, or all of a shorter file) for a
// file of `fileSize` bytes. Throws the invalid-bitmap error with its reason.
BmpLayout parseBmpLayout(std::string_view head, std::uint64_t fileSize);

// Reads and checks just the headers of the open file `fd`. Throws the invalid-bitmap error, or the
// cannot-open error with `shownPath` when the file cannot be read.
BmpLayout readBmpLayout(int fd, const std::string& shownPath);

// Decodes a whole BMP file held in memory. Throws the invalid-bitmap error for anything it must refuse.
//
// An RLE stream may stop early with its end-of-bitmap mark, or skip pixels with a delta: the pixels it
// never sets are black. A stream that runs out of file before that mark or the last row is refused.
// Palette indices beyond the file's palette are black too.
Picture decodeBmp(std::string_view file);

// Reads the file at `path` (on disk, UTF-8) and decodes it, reading only the bytes its headers claim.
// Throws the cannot-open error with `shownPath` when the file cannot be opened or read, or is not a
// regular file.
Picture loadBmpFile(const std::string& path, const std::string& shownPath);

// Writes a 24-bit BMP with a 40-byte header through the atomic save. Throws the cannot-create error
// with `shownPath`, or the stream write error; the old file then stays whole.
void saveBmpFile(const Picture& picture, const std::string& path, const std::string& shownPath);

}  // namespace rimok
