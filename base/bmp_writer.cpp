#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "base/atomic_save.h"
#include "base/bmp.h"
#include "base/error.h"
#include "base/messages.h"

namespace rimok {

namespace {

constexpr std::size_t kHeadersSize = 14 + 40;
// Rows are gathered into chunks of about this size, so a large picture costs few writes and no
// second copy of itself.
constexpr std::size_t kChunkBytes = 256 * 1024;

void put16(unsigned char* at, std::uint32_t v) {
    at[0] = static_cast<unsigned char>(v);
    at[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* at, std::uint32_t v) {
    put16(at, v);
    put16(at + 2, v >> 16);
}

// 0xFFRRGGBB words to blue, green, red bytes; the row's padding is left as it is (zero).
void encodeRow(const std::uint32_t* src, unsigned char* dst, std::int32_t width) {
    std::int32_t x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // A 4-byte store puts blue, green, red and an alpha byte that the next pixel overwrites; the
        // last pixel is stored byte by byte so the alpha never lands in the padding.
        for (; x + 1 < width; ++x) {
            std::memcpy(dst + 3 * x, src + x, 4);
        }
    }
    for (; x < width; ++x) {
        dst[3 * x] = static_cast<unsigned char>(src[x]);
        dst[3 * x + 1] = static_cast<unsigned char>(src[x] >> 8);
        dst[3 * x + 2] = static_cast<unsigned char>(src[x] >> 16);
    }
}

}  // namespace

void saveBmpFile(const Picture& picture, const std::string& path, const std::string& shownPath) {
    const std::int32_t w = picture.width;
    const std::int32_t h = picture.height;
    if (w <= 0 || h <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
        throw std::invalid_argument("saveBmpFile: a picture without pixels");
    }
    const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
    const std::uint64_t imageSize = static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(h);
    if (kHeadersSize + imageSize > UINT32_MAX) {
        throw std::length_error("saveBmpFile: too large for a BMP file");
    }

    unsigned char headers[kHeadersSize] = {'B', 'M'};
    put32(headers + 2, static_cast<std::uint32_t>(kHeadersSize + imageSize));
    put32(headers + 10, kHeadersSize);
    put32(headers + 14, 40);
    put32(headers + 18, static_cast<std::uint32_t>(w));
    put32(headers + 22, static_cast<std::uint32_t>(h));  // positive: bottom row first
    put16(headers + 26, 1);                              // planes
    put16(headers + 28, 24);                             // bits per pixel; compression 0 follows
    put32(headers + 34, static_cast<std::uint32_t>(imageSize));
    // 96 pixels per inch, as pixels per metre.
    put32(headers + 38, 3780);
    put32(headers + 42, 3780);

    AtomicFile file(path);
    if (file.failure() == AtomicFile::Failure::Create) {
        failBecause(formatMessage(msg::kCannotCreate, shownPath), std::strerror(file.error()));
    }
    file.write(headers, sizeof headers);
    const std::size_t rowsPerChunk = std::max<std::size_t>(1, kChunkBytes / stride);
    std::vector<unsigned char> chunk(std::min<std::size_t>(rowsPerChunk, static_cast<std::size_t>(h)) *
                                     stride);
    std::size_t used = 0;
    for (std::int32_t y = h - 1; y >= 0 && file.failure() == AtomicFile::Failure::None; --y) {
        encodeRow(picture.pixels.data() + static_cast<std::size_t>(y) * w, chunk.data() + used, w);
        used += stride;
        if (used == chunk.size() || y == 0) {
            file.write(chunk.data(), used);
            used = 0;
        }
    }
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
