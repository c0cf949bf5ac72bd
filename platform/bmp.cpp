/*
 * Converts between BMP bytes and a Picture held in memory. Loading reads the whole file and hands
 * the bytes to decodeBmp, which checks the header and the extent of the pixel data before it reads
 * a pixel. Saving builds the complete file in one string first and only then opens the target
 * through AtomicFile. Both directions use the same layout: rows from the bottom up, each padded to
 * a multiple of four bytes, with blue, green and red in that order.
 */
#include "platform/bmp.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/atomic_save.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace rimok {

// A first reader and writer for 24-bit pictures only, until the full codec lands.
Picture decodeBmp(std::string_view file) {
    // Reads four bytes, lowest first, with no bounds check; the caller must know that `at + 3` is
    // inside the file.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(file[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + 3])) << 24;
    };
    // The size test stands first so that u32 and the header fields read below stay within the 54
    // bytes.
    if (file.size() < 54 || file.substr(0, 2) != "BM" || u32(14) != 40) {
        fail(msg::kInvalidBitmap);
    }
    Picture p;
    p.width = static_cast<std::int32_t>(u32(18));
    p.height = static_cast<std::int32_t>(u32(22));
    const std::size_t offset = u32(10);
    // Row length rounded up to a multiple of four: 5 pixels take 15 bytes, and (15 + 3) with the
    // low two bits cleared gives 16.
    const std::size_t stride = (static_cast<std::size_t>(p.width) * 3 + 3) & ~std::size_t{3};
    // The sign and size limits are tested before the sum, as a negative width makes the stride
    // meaningless and the limits keep the product small.
    if (p.width <= 0 || p.height <= 0 || p.width > 30000 || p.height > 30000 ||
        offset + stride * static_cast<std::size_t>(p.height) > file.size()) {
        fail(msg::kInvalidBitmap);
    }
    p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y) {
        // The file's last row is the picture's top one, so y = 0 reads from row height - 1.
        const char* row = file.data() + offset + stride * static_cast<std::size_t>(p.height - 1 - y);
        for (int x = 0; x < p.width; ++x) {
            const auto* px = reinterpret_cast<const unsigned char*>(row + 3 * x);
            // Bytes 1, 2, 3 in the file become 0xFF030201: red above green above blue, with the
            // top byte set to full.
            p.at(x, y) = 0xFF000000u | px[2] << 16 | px[1] << 8 | px[0];
        }
    }
    return p;
}

Picture loadBmpFile(const std::string& path, const std::string& shownPath) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed open sets the fail bit without the end-of-file bit, so it is caught here. The error
    // names `shownPath`, not the path used on disk.
    if (!in && !in.eof()) {
        fail(msg::kCannotOpen, shownPath);
    }
    if (!in.is_open()) {
        fail(msg::kCannotOpen, shownPath);
    }
    return decodeBmp(bytes);
}

void saveBmpFile(const Picture& picture, const std::string& path, const std::string& shownPath) {
    const std::size_t stride = (static_cast<std::size_t>(picture.width) * 3 + 3) & ~std::size_t{3};
    const std::size_t imageSize = stride * static_cast<std::size_t>(picture.height);
    // Filled with zeros, so header fields that are not set below are 0.
    std::string out(54, '\0');
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out[at + i] = static_cast<char>(v >> (8 * i));
        }
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<std::uint32_t>(54 + imageSize));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(picture.width));
    put32(22, static_cast<std::uint32_t>(picture.height));
    // Planes and bits per pixel are 16-bit fields; their high bytes are already 0, so the low byte
    // is enough.
    out[26] = 1;
    out[28] = 24;
    put32(34, static_cast<std::uint32_t>(imageSize));
    for (int y = picture.height - 1; y >= 0; --y) {
        // The row has its full padded length from the start, so the padding bytes are zero.
        std::string row(stride, '\0');
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t px = picture.at(x, y);
            row[3 * x] = static_cast<char>(px);
            row[3 * x + 1] = static_cast<char>(px >> 8);
            row[3 * x + 2] = static_cast<char>(px >> 16);
        }
        out += row;
    }
    AtomicFile file(path);
    // Asked before writing, so that a target that cannot be created gets its own message; a failed
    // write shows up in commit().
    if (file.failure() == AtomicFile::Failure::Create) {
        fail(msg::kCannotCreate, shownPath);
    }
    file.write(out.data(), out.size());
    switch (file.commit()) {
        case AtomicFile::Failure::None:
            return;
        case AtomicFile::Failure::Create:
            fail(msg::kCannotCreate, shownPath);
        case AtomicFile::Failure::Write:
            fail(msg::kStreamWriteError);
    }
}

}  // namespace rimok
