// SPDX-License-Identifier: MIT
#pragma once
// Helpers for the picture tests: BMP files built byte by byte, and a child process that meets a really
// full file system. The other faults (a file size limit, an unprivileged user) come from write_faults.h.

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "tests/support/error_message.h"
#include "tests/support/write_faults.h"

namespace rimok::testing {

using faults::fileBytes;
using faults::namesIn;
using faults::ScratchFolder;
using faults::writeFileBytes;

// A BMP file described field by field; build() lays it out as the format does. Every field can be set
// to a wrong value on purpose.
struct BmpFile {
    std::uint32_t headerSize = 40;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t planes = 1;
    std::uint16_t depth = 24;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    // Written right after a 40-byte header when not empty; a longer header holds up to four (red,
    // green, blue, alpha) in its own fields.
    std::vector<std::uint32_t> masks;
    std::vector<std::uint32_t> palette;   // 0x00RRGGBB; 4 bytes an entry, 3 with the 12-byte header
    std::string pixels;                   // the pixel data exactly as stored
    std::optional<std::uint32_t> offset;  // the field only: the pixels always follow the palette
    // Words written over a longer header's later fields, at offsets from the header's start: colour
    // space, profile, whatever a test wants there.
    std::vector<std::pair<std::size_t, std::uint32_t>> headerWords;

    std::string build() const {
        std::string out;
        auto put16 = [&](std::uint32_t v) {
            out += static_cast<char>(v);
            out += static_cast<char>(v >> 8);
        };
        auto put32 = [&](std::uint32_t v) {
            put16(v);
            put16(v >> 16);
        };
        const std::size_t entry = headerSize == 12 ? 3 : 4;
        const bool masksInHeader = headerSize > 40;
        const std::size_t at =
            14 + headerSize + (masksInHeader ? 0 : masks.size() * 4) + palette.size() * entry;
        const std::uint32_t dataAt = offset.value_or(static_cast<std::uint32_t>(at));
        out += "BM";
        put32(static_cast<std::uint32_t>(at + pixels.size()));
        put32(0);
        put32(dataAt);
        put32(headerSize);
        if (headerSize == 12) {
            put16(static_cast<std::uint32_t>(width));
            put16(static_cast<std::uint32_t>(height));
            put16(planes);
            put16(depth);
        } else {
            put32(static_cast<std::uint32_t>(width));
            put32(static_cast<std::uint32_t>(height));
            put16(planes);
            put16(depth);
            put32(compression);
            put32(static_cast<std::uint32_t>(pixels.size()));
            put32(0);
            put32(0);
            put32(colorsUsed);
            put32(0);
            if (headerSize > 40) {
                std::string rest(headerSize - 40, '\0');
                auto poke = [&](std::size_t at, std::uint32_t v) {
                    for (int i = 0; i < 4 && at + i < rest.size(); ++i) {
                        rest[at + i] = static_cast<char>(v >> (8 * i));
                    }
                };
                for (std::size_t i = 0; i < masks.size(); ++i) {
                    poke(4 * i, masks[i]);
                }
                for (const auto& [at, v] : headerWords) {
                    poke(at - 40, v);
                }
                out += rest;
            }
        }
        if (!masksInHeader) {
            for (auto m : masks) {
                put32(m);
            }
        }
        for (auto c : palette) {
            put16(c);  // blue, green
            out += static_cast<char>(c >> 16);
            if (entry == 4) {
                out += '\0';
            }
        }
        return out + pixels;
    }
};

// Rows of values packed at `depth` bits, each row padded to 4 bytes, in the order given. Depth 24
// takes 0xRRGGBB and stores blue, green, red; 16 and 32 store the value little-endian.
inline std::string packRows(int depth, const std::vector<std::vector<std::uint32_t>>& rows) {
    std::string out;
    for (const auto& row : rows) {
        std::string bytes;
        if (depth < 8) {
            bytes.assign((row.size() * depth + 7) / 8, '\0');
            for (std::size_t x = 0; x < row.size(); ++x) {
                const std::size_t bit = x * depth;
                bytes[bit / 8] = static_cast<char>(bytes[bit / 8] | row[x] << (8 - depth - bit % 8));
            }
        } else {
            for (auto v : row) {
                for (int i = 0; i < depth / 8; ++i) {
                    bytes += static_cast<char>(v >> (8 * i));
                }
            }
        }
        bytes.resize((bytes.size() + 3) / 4 * 4, '\0');
        out += bytes;
    }
    return out;
}

// A child whose folder `mountPoint` is a tmpfs of `bytes`, in a mount namespace of its own, so the
// file system vanishes with the child: a disk that really fills up. Where mounting is not allowed
// (not root, or no namespaces) the report is kCannotMount.
inline constexpr char kCannotMount[] = "exception: cannot mount a tmpfs here";

inline std::string runOnSmallTmpfs(const std::string& mountPoint, std::size_t bytes,
                                   const std::function<std::string()>& fn) {
    return faults::runInChild(
        [&] {
            const std::string options = "size=" + std::to_string(bytes);
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options.c_str()) != 0) {
                throw std::runtime_error("cannot mount a tmpfs here");
            }
        },
        fn);
}

// AddressSanitizer reserves terabytes of address space for its shadow memory, so a limit on it cannot
// be set in a sanitized build.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceCanBeLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSpaceCanBeLimited = false;
#else
inline constexpr bool kAddressSpaceCanBeLimited = true;
#endif
#else
inline constexpr bool kAddressSpaceCanBeLimited = true;
#endif

// A child that may map at most `extraBytes` beyond what it has at the start: an allocation past that
// fails as on a machine without the memory, so a test sees what a reader really allocates.
inline std::string runWithMemoryLimit(std::size_t extraBytes, const std::function<std::string()>& fn) {
    return faults::runInChild(
        [extraBytes] {
            std::ifstream status("/proc/self/status");
            std::string line;
            std::size_t mappedKiB = 0;
            while (std::getline(status, line)) {
                if (line.rfind("VmSize:", 0) == 0) {
                    mappedKiB = std::stoull(line.substr(7));
                }
            }
            const rlim_t bytes = mappedKiB * 1024 + extraBytes;
            const rlimit limit{bytes, bytes};
            if (mappedKiB == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) {
                throw std::runtime_error("cannot limit the address space");
            }
        },
        fn);
}

}  // namespace rimok::testing
