// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "base/atomic_save.h"
#include "base/bmp.h"
#include "base/bmp_format.h"
#include "base/error.h"
#include "base/messages.h"

namespace rimok {

namespace {

// Rows are gathered into chunks of about this size, so a large picture costs few writes and no
// second copy of itself.
constexpr std::size_t kChunkBytes = 256 * 1024;

}  // namespace

// The picture and its size are checked before the file object is made, so a picture that is
// refused throws first. `path` is what gets opened; `shownPath` only goes into messages.
void saveBmpFile(const Picture& picture, const std::string& path, const std::string& shownPath) {
    const std::int32_t w = picture.width;
    const std::int32_t h = picture.height;
    // The signs are tested first, since a negative side cast to size_t would become huge. The
    // exact pixel count matters because the row loop indexes `pixels` by `w` with no further
    // check.
    if (w <= 0 || h <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
        throw std::invalid_argument("saveBmpFile: a picture without pixels");
    }
    const std::size_t stride = bmpStride24(w);
    const std::uint64_t imageSize = static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(h);
    // BMP keeps its file size in 32 bits; the sum is taken in 64, so it cannot wrap before the
    // comparison.
    if (kBmpHeadersSize + imageSize > UINT32_MAX) {
        throw std::length_error("saveBmpFile: too large for a BMP file");
    }
    unsigned char headers[kBmpHeadersSize];
    writeBmpHeaders(w, h, headers);

    AtomicFile file(path);
    if (file.failure() == AtomicFile::Failure::Create) {
        failBecause(formatMessage(msg::kCannotCreate, shownPath), std::strerror(file.error()));
    }
    file.write(headers, sizeof headers);
    // A stride of 5760 bytes gives 262144 / 5760 = 45 rows a chunk; a row longer than a chunk
    // gives 0, raised to 1.
    const std::size_t rowsPerChunk = std::max<std::size_t>(1, kChunkBytes / stride);
    std::vector<unsigned char> chunk(std::min<std::size_t>(rowsPerChunk, static_cast<std::size_t>(h)) *
                                     stride);
    std::size_t used = 0;
    // BMP rows run from the bottom up. A failed write ends the loop, and commit() below reports
    // it.
    for (std::int32_t y = h - 1; y >= 0 && file.failure() == AtomicFile::Failure::None; --y) {
        encodeBmpPixels24(picture.pixels.data() + static_cast<std::size_t>(y) * w, chunk.data() + used, w);
        used += stride;
        // The chunk holds whole rows, so `used` meets its size exactly; row 0 flushes a last chunk
        // only partly filled.
        if (used == chunk.size() || y == 0) {
            file.write(chunk.data(), used);
            used = 0;
        }
    }
    // failBecause never returns, so the failing cases need no break.
    switch (file.commit()) {
        case AtomicFile::Failure::None:
            return;
        case AtomicFile::Failure::Create:
            failBecause(formatMessage(msg::kCannotCreate, shownPath), std::strerror(file.error()));
        case AtomicFile::Failure::Write:
            failBecause(msg::kStreamWriteError, std::strerror(file.error()));
    }
}

}  // namespace rimok
