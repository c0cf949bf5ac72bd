// SPDX-License-Identifier: MIT
#include "adapters/qt/embedded_profile.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

namespace rimok {

namespace {

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return v;
}

std::uint32_t littleEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 4; i-- > 0;) {
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return v;
}

// A zlib stream inflated, at most kMaxColourProfileBytes of it; empty when it is damaged or larger.
std::string inflated(std::string_view stream) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        return {};
    }
    std::string out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    int status = Z_OK;
    while (status == Z_OK) {
        if (out.size() >= kMaxColourProfileBytes) {
            status = Z_MEM_ERROR;
            break;
        }
        const std::size_t at = out.size();
        out.resize(std::min(kMaxColourProfileBytes, at + 65536));
        z.next_out = reinterpret_cast<Bytef*>(out.data() + at);
        z.avail_out = static_cast<uInt>(out.size() - at);
        status = inflate(&z, Z_NO_FLUSH);
        out.resize(out.size() - z.avail_out);
        if (status == Z_BUF_ERROR && z.avail_in == 0) {
            break;  // cut short
        }
    }
    inflateEnd(&z);
    return status == Z_STREAM_END ? out : std::string();
}

}  // namespace

std::string pngColourProfile(std::string_view file) {
    // After the 8-byte signature: length, type, data, CRC; the profile comes before the pixels.
    std::size_t at = 8;
    while (at + 12 <= file.size()) {
        const std::uint32_t length = bigEndian32(file, at);
        const std::string_view type = file.substr(at + 4, 4);
        if (length > file.size() - at - 12 || type == "IDAT" || type == "IEND") {
            return {};
        }
        if (type == "iCCP") {
            // A name of 1 to 79 bytes, its terminating zero, the compression method (0: zlib).
            const std::string_view data = file.substr(at + 8, length);
            const std::size_t nameEnd = data.find('\0');
            if (nameEnd == std::string_view::npos || nameEnd + 2 > data.size() || data[nameEnd + 1] != 0) {
                return {};
            }
            return inflated(data.substr(nameEnd + 2));
        }
        at += std::size_t{length} + 12;
    }
    return {};
}

std::string webpColourProfile(std::string_view file) {
    // "RIFF", size, "WEBP", then chunks: a four-letter name, a little-endian size, the data padded to
    // an even length.
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        const std::string_view name = file.substr(at, 4);
        const std::uint32_t size = littleEndian32(file, at + 4);
        if (size > file.size() - at - 8) {
            return {};
        }
        if (name == "ICCP") {
            return size <= kMaxColourProfileBytes ? std::string(file.substr(at + 8, size)) : std::string();
        }
        at += 8 + std::size_t{size} + (size & 1);
    }
    return {};
}

}  // namespace rimok
