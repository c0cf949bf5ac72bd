// SPDX-License-Identifier: MIT
#include "base/bmp_format.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "base/bmp.h"
#include "base/error.h"
#include "base/file_copy.h"

namespace rimok {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

void put16(unsigned char* at, std::uint32_t v) {
    at[0] = static_cast<unsigned char>(v);
    at[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* at, std::uint32_t v) {
    put16(at, v);
    put16(at + 2, v >> 16);
}

}  // namespace

std::optional<PlainBmp> readPlainBmpLayout(int fd, std::uint64_t fileSize) {
    std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kBmpHeadBytes)), '\0');
    if (!preadAll(fd, head.data(), head.size(), 0)) {
        return std::nullopt;
    }
    BmpLayout layout;
    try {
        layout = parseBmpLayout(head, fileSize);
    } catch (const RimokError&) {
        // Nothing is lost: every caller then decodes the file the whole way, which refuses it with
        // this same reason.
        return std::nullopt;
    }
    if (layout.headerSize != 40 || layout.depth != 24 || layout.compression != BmpCompression::Uncompressed ||
        layout.topDown) {
        return std::nullopt;
    }
    PlainBmp plain;
    plain.width = layout.width;
    plain.height = layout.height;
    plain.dataAt = layout.dataAt;
    plain.stride = bmpStride24(layout.width);
    if (plain.imageSize() > fileSize - plain.dataAt) {
        return std::nullopt;
    }
    return plain;
}

void writeBmpHeaders(std::int32_t width, std::int32_t height, unsigned char* out) {
    const auto imageSize = static_cast<std::uint32_t>(bmpStride24(width) * static_cast<std::size_t>(height));
    std::memset(out, 0, kBmpHeadersSize);
    out[0] = 'B';
    out[1] = 'M';
    put32(out + 2, static_cast<std::uint32_t>(kBmpHeadersSize + imageSize));
    put32(out + 10, kBmpHeadersSize);
    put32(out + 14, 40);
    put32(out + 18, static_cast<std::uint32_t>(width));
    put32(out + 22, static_cast<std::uint32_t>(height));  // positive: bottom row first
    put16(out + 26, 1);                                   // planes
    put16(out + 28, 24);                                  // bits per pixel; compression 0 follows
    put32(out + 34, imageSize);
    // 96 pixels per inch, as pixels per metre.
    put32(out + 38, 3780);
    put32(out + 42, 3780);
}

void decodeBmpPixels24(const unsigned char* src, std::uint32_t* dst, std::int32_t count) {
    std::int32_t x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // A 4-byte load takes blue, green, red and the next pixel's blue, which the opaque alpha
        // covers: one load, one or, one store a pixel. The last pixel is taken byte by byte, as its
        // fourth byte may lie past the end of the file.
        for (; x + 1 < count; ++x) {
            std::uint32_t v;
            std::memcpy(&v, src + 3 * x, 4);
            dst[x] = v | kOpaque;
        }
    }
    for (; x < count; ++x) {
        const unsigned char* p = src + 3 * x;
        dst[x] =
            kOpaque | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
    }
}

void encodeBmpPixels24(const std::uint32_t* src, unsigned char* dst, std::int32_t count) {
    std::int32_t x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // A 4-byte store puts blue, green, red and an alpha byte that the next pixel overwrites; the
        // last pixel is stored byte by byte so the alpha never lands past the end.
        for (; x + 1 < count; ++x) {
            std::memcpy(dst + 3 * x, src + x, 4);
        }
    }
    for (; x < count; ++x) {
        dst[3 * x] = static_cast<unsigned char>(src[x]);
        dst[3 * x + 1] = static_cast<unsigned char>(src[x] >> 8);
        dst[3 * x + 2] = static_cast<unsigned char>(src[x] >> 16);
    }
}

}  // namespace rimok
