// SPDX-License-Identifier: MIT
#include "base/bmp_profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "base/file_copy.h"
#include "base/file_descriptor.h"
#include "base/regular_file.h"

namespace rimok {

namespace {

// Reads both headers in one go, takes the profile's place and size from them, and reads the
// profile itself only once these fit the file's size.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kV5HeaderSize = 124;
// The colour space type "MBED", as the little-endian word it is stored as.
constexpr std::uint32_t kProfileEmbedded = 0x4D424544;

// Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would run into
// the sign bit.
std::uint32_t word(const unsigned char* at) {
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

}  // namespace

std::string embeddedBmpProfile(const std::string& path) {
    struct stat status {};
    const FileDescriptor file(openRegularFile(path, &status));
    unsigned char headers[kFileHeaderSize + kV5HeaderSize];
    // The order matters: the header bytes mean something only after the read has filled them.
    if (file.get() < 0 || !preadAll(file.get(), headers, sizeof headers, 0) || headers[0] != 'B' ||
        headers[1] != 'M' || word(headers + kFileHeaderSize) != kV5HeaderSize ||
        word(headers + kFileHeaderSize + 56) != kProfileEmbedded) {
        return {};
    }
    // The profile's place counts from the start of the information header.
    const std::uint64_t at = kFileHeaderSize + std::uint64_t{word(headers + kFileHeaderSize + 112)};
    const std::uint32_t size = word(headers + kFileHeaderSize + 116);
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);
    // `at` is tested first so that the subtraction cannot wrap. In a 1000-byte file with `at` 900,
    // size 100 passes and 101 does not.
    if (size == 0 || size > kMaxBmpProfileBytes || at > fileSize || size > fileSize - at) {
        return {};
    }
    std::string profile(size, '\0');
    // A failed read looks the same to the caller as no profile.
    return preadAll(file.get(), profile.data(), profile.size(), at) ? profile : std::string();
}

}  // namespace rimok
