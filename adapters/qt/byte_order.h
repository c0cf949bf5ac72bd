// SPDX-License-Identifier: MIT
#pragma once
// Numbers in the headers of picture files, which the readers take apart before a library sees
// them: big-endian in PNG chunks, little-endian in RIFF (WebP) and BMP.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rimok {

// The unsigned number of `count` bytes (at most 4) at `at`, its most significant byte first.
inline std::uint32_t bigEndian(std::string_view bytes, std::size_t at, int count = 4) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// The same with its least significant byte first.
inline std::uint32_t littleEndian(std::string_view bytes, std::size_t at, int count = 4) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

}  // namespace rimok
