// SPDX-License-Identifier: MIT
#include "adapters/qt/webp_first_frame.h"

#include <algorithm>
#include <cstdint>

namespace rimok {

namespace {

constexpr std::size_t kRiffHeader = 12;  // "RIFF", the size, "WEBP"
constexpr std::size_t kChunkHeader = 8;  // the chunk's name and size
constexpr std::size_t kVp8xSize = 10;
constexpr std::size_t kFrameHeader = 16;  // the frame's place, size, duration and flags
constexpr unsigned kAnimationFlag = 0x02;
constexpr unsigned kAlphaFlag = 0x10;

std::uint32_t littleEndian(std::string_view bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

std::string littleEndianBytes(std::uint32_t value, int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        bytes += static_cast<char>(value >> (8 * i));
    }
    return bytes;
}

struct Chunk {
    std::string_view name;
    std::string_view payload;
    std::size_t end = 0;  // where the next chunk starts
};

// The chunk at `at` in `bytes`, when it fits.
std::optional<Chunk> chunkAt(std::string_view bytes, std::size_t at) {
    if (at > bytes.size() || bytes.size() - at < kChunkHeader) {
        return std::nullopt;
    }
    const std::uint64_t size = littleEndian(bytes, at + 4, 4);
    if (size > bytes.size() - at - kChunkHeader) {
        return std::nullopt;
    }
    const std::size_t payload = at + kChunkHeader;
    // A chunk of odd size is padded to an even one; the pad may be missing at the very end.
    const std::size_t end = std::min(bytes.size(), payload + static_cast<std::size_t>(size) + (size & 1));
    return Chunk{bytes.substr(at, 4), bytes.substr(payload, static_cast<std::size_t>(size)), end};
}

// A still WebP of the frame data `frame` (its ALPH and VP8 chunks, or its VP8L chunk) of width x height.
std::string stillOf(std::string_view frame, std::uint32_t width, std::uint32_t height) {
    std::string body = "WEBP";
    if (frame.substr(0, 4) == "ALPH") {
        // Alpha in a chunk of its own is known only to the extended format, which names it in VP8X.
        body += "VP8X" + littleEndianBytes(kVp8xSize, 4) + littleEndianBytes(kAlphaFlag, 4) +
                littleEndianBytes(width - 1, 3) + littleEndianBytes(height - 1, 3);
    }
    body += frame;
    return "RIFF" + littleEndianBytes(static_cast<std::uint32_t>(body.size()), 4) + body;
}

}  // namespace

std::optional<WebpFrame> firstWebpFrame(std::string_view webp) {
    if (webp.size() < kRiffHeader) {
        return std::nullopt;
    }
    // The RIFF size bounds the chunks; bytes after it are no part of the file.
    webp = webp.substr(0, std::min<std::uint64_t>(webp.size(), kChunkHeader + littleEndian(webp, 4, 4)));
    const std::optional<Chunk> header = chunkAt(webp, kRiffHeader);
    if (!header || header->name != "VP8X" || header->payload.size() < kVp8xSize ||
        !(static_cast<unsigned char>(header->payload[0]) & kAnimationFlag)) {
        return std::nullopt;
    }
    WebpFrame frame;
    frame.canvasWidth = static_cast<int>(littleEndian(header->payload, 4, 3)) + 1;
    frame.canvasHeight = static_cast<int>(littleEndian(header->payload, 7, 3)) + 1;
    for (std::size_t at = header->end; at < webp.size();) {
        const std::optional<Chunk> chunk = chunkAt(webp, at);
        if (!chunk) {
            return std::nullopt;
        }
        if (chunk->name == "ANMF") {
            if (chunk->payload.size() < kFrameHeader) {
                return std::nullopt;
            }
            frame.left = static_cast<int>(littleEndian(chunk->payload, 0, 3)) * 2;
            frame.top = static_cast<int>(littleEndian(chunk->payload, 3, 3)) * 2;
            const std::uint32_t width = littleEndian(chunk->payload, 6, 3) + 1;
            const std::uint32_t height = littleEndian(chunk->payload, 9, 3) + 1;
            frame.still = stillOf(chunk->payload.substr(kFrameHeader), width, height);
            return frame;
        }
        at = chunk->end;
    }
    return std::nullopt;
}

}  // namespace rimok
