// SPDX-License-Identifier: MIT
#include "adapters/qt/png_text_chunks.h"

#include <cstdint>

namespace rimok {

namespace {

// Walks the chunks by their length fields alone and copies the stretches between text chunks into
// the caller's buffer, which stays empty when there are none.
constexpr std::size_t kSignatureSize = 8;
// Length, type, then the data and a CRC of four bytes.
constexpr std::size_t kChunkFrame = 12;

// Needs four bytes from `at` on; the casts to unsigned char keep bytes above 0x7F from
// sign-extending.
std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

bool isTextChunk(std::string_view type) {
    return type == "tEXt" || type == "zTXt" || type == "iTXt";
}

}  // namespace

std::string_view withoutTextChunks(std::string_view png, std::string& storage) {
    storage.clear();
    if (png.size() < kSignatureSize) {
        return png;
    }
    std::size_t kept = 0;  // bytes of `png` up to here already in `storage`, once it is used
    std::size_t at = kSignatureSize;
    bool dropped = false;
    while (png.size() - at >= kChunkFrame) {
        const std::uint64_t length = bigEndian32(png, at);
        // Subtracting cannot wrap, as the loop has ensured room for a frame.
        if (length > png.size() - at - kChunkFrame) {
            break;
        }
        const std::size_t end = at + kChunkFrame + static_cast<std::size_t>(length);
        if (isTextChunk(png.substr(at + 4, 4))) {
            // A text chunk of 5 data bytes at 33 appends bytes 0 to 32 and moves `kept` to 50.
            storage.append(png.substr(kept, at - kept));
            kept = end;
            dropped = true;
        }
        at = end;
    }
    if (!dropped) {
        return png;
    }
    storage.append(png.substr(kept));
    // The view points into `storage`, which must outlive it unchanged.
    return storage;
}

}  // namespace rimok
