// SPDX-License-Identifier: MIT
#pragma once
// WebP pictures made by libwebp's encoder at test time, at its fastest setting: each pixel as
// argbAt(x, y) gives it, 0xAARRGGBB.

#include <webp/encode.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace rimok::testing {

// Builds a WebP file in memory from a function of pixel position, so a test knows its input
// exactly. The canvas is filled row by row, encoded through libwebp's memory writer, and the bytes
// are copied into the returned string before the writer's buffer is freed. A failed allocation or
// encode throws std::runtime_error.
inline std::string encodedWebp(int width, int height, bool lossless,
                               const std::function<std::uint32_t(int, int)>& argbAt) {
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = lossless ? 1 : 0;
    config.quality = 80;
    config.method = 0;
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.width = width;
    picture.height = height;
    picture.use_argb = 1;
    if (!WebPPictureAlloc(&picture)) {
        throw std::runtime_error("libwebp cannot hold the fixture");
    }
    for (int y = 0; y < height; ++y) {
        // Rows are argb_stride pixels apart, which can be more than width.
        std::uint32_t* row =
            picture.argb + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.argb_stride);
        for (int x = 0; x < width; ++x) {
            row[x] = argbAt(x, y);
        }
    }
    WebPMemoryWriter memory;
    WebPMemoryWriterInit(&memory);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &memory;
    const bool encoded = WebPEncode(&config, &picture) != 0;
    WebPPictureFree(&picture);
    std::string file(reinterpret_cast<const char*>(memory.mem), memory.size);
    WebPMemoryWriterClear(&memory);
    // Checked only after the picture and the writer's buffer are released, so the throw leaks
    // neither.
    if (!encoded) {
        throw std::runtime_error("libwebp cannot encode the fixture");
    }
    return file;
}

}  // namespace rimok::testing
