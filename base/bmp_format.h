// SPDX-License-Identifier: MIT
#pragma once
// The one BMP form the writer makes, and the reader's fastest case: 24 bits a pixel, no compression,
// a 40-byte information header, rows bottom-up, each padded to 4 bytes. Knowing it lets a picture
// that already has that form be copied and patched instead of decoded and encoded again.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace rimok {

// The file header and the 40-byte information header.
inline constexpr std::size_t kBmpHeadersSize = 14 + 40;

// Bytes from one row of a 24-bit picture to the next.
inline std::size_t bmpStride24(std::int32_t width) {
    return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
}

// Where the pixels of a file in that form lie. Rows are counted from the top of the picture, as a
// Picture counts them.
struct PlainBmp {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint64_t dataAt = 0;  // the file offset of the bottom row
    std::size_t stride = 0;

    std::uint64_t rowAt(std::int32_t y) const {
        return dataAt + static_cast<std::uint64_t>(height - 1 - y) * stride;
    }
    std::uint64_t imageSize() const { return static_cast<std::uint64_t>(stride) * height; }
};

// The layout of the open file `fd` of `fileSize` bytes when the reader takes its headers and they
// describe that form: a 40-byte header, 24 bits, no compression, bottom-up, every row inside the file
// with its padding. Anything else, valid or not, and a file that cannot be read, give nothing: they
// take the decoder's way, which reports what is wrong.
std::optional<PlainBmp> readPlainBmpLayout(int fd, std::uint64_t fileSize);

// The headers the writer puts before a picture of that size.
void writeBmpHeaders(std::int32_t width, std::int32_t height, unsigned char* out);

// `count` pixels of blue, green, red bytes to opaque 0xFFRRGGBB words, and back. The encoder writes
// exactly 3 * count bytes.
void decodeBmpPixels24(const unsigned char* src, std::uint32_t* dst, std::int32_t count);
void encodeBmpPixels24(const std::uint32_t* src, unsigned char* dst, std::int32_t count);

}  // namespace rimok
