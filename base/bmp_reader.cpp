#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "base/bmp.h"
#include "base/error.h"
#include "base/messages.h"
#include "base/regular_file.h"

namespace rimok {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;

enum class Compression : std::uint32_t { None = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

constexpr std::uint32_t kOpaque = 0xFF000000u;

[[noreturn]] void invalid() {
    fail(msg::kInvalidBitmap);
}

std::uint16_t u16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t u32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// One colour channel of a bit-field pixel: where it sits and how to widen it to 8 bits.
class Channel {
  public:
    Channel() = default;
    explicit Channel(std::uint32_t mask) : mask_(mask) {
        if (mask == 0) {
            return;
        }
        shift_ = std::countr_zero(mask);
        bits_ = std::popcount(mask);
        // A channel is one run of bits; anything else has no meaning as a level.
        if ((mask >> shift_) != (bits_ == 32 ? 0xFFFFFFFFu : (1u << bits_) - 1)) {
            invalid();
        }
        if (bits_ < 8) {
            const std::uint32_t top = (1u << bits_) - 1;
            for (std::uint32_t v = 0; v <= top; ++v) {
                widen_[v] = static_cast<std::uint8_t>((v * 255 + top / 2) / top);
            }
        }
    }

    std::uint32_t level(std::uint32_t pixel) const {
        if (bits_ == 0) {
            return 0;
        }
        const std::uint32_t v = (pixel & mask_) >> shift_;
        return bits_ >= 8 ? v >> (bits_ - 8) : widen_[v];
    }

  private:
    std::uint32_t mask_ = 0;
    int shift_ = 0;
    int bits_ = 0;
    std::array<std::uint8_t, 128> widen_{};
};

struct Masks {
    Channel red, green, blue;
    std::uint32_t colour(std::uint32_t pixel) const {
        return kOpaque | red.level(pixel) << 16 | green.level(pixel) << 8 | blue.level(pixel);
    }
};

// What the headers say, checked against each other and against the file's size.
struct Layout {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool topDown = false;
    int depth = 0;
    Compression compression = Compression::None;
    std::uint32_t masks[3] = {};
    std::size_t paletteAt = 0;
    std::size_t paletteEntries = 0;
    std::size_t paletteEntrySize = 4;
    std::size_t dataAt = 0;
};

Layout readLayout(std::string_view file) {
    const auto* b = reinterpret_cast<const unsigned char*>(file.data());
    const std::size_t size = file.size();
    if (size < kFileHeaderSize + 4 || b[0] != 'B' || b[1] != 'M') {
        invalid();
    }
    Layout l;
    const std::uint32_t headerSize = u32(b + 14);
    std::uint32_t planes = 0;
    std::uint32_t colorsUsed = 0;
    std::size_t headersEnd = kFileHeaderSize + headerSize;
    if (headerSize == kCoreHeaderSize) {
        if (size < headersEnd) {
            invalid();
        }
        // The core header has unsigned 16-bit sizes, always bottom-up, and no compression.
        l.width = u16(b + 18);
        l.height = u16(b + 20);
        planes = u16(b + 22);
        l.depth = u16(b + 24);
        l.paletteEntrySize = 3;
        if (l.depth != 1 && l.depth != 4 && l.depth != 8 && l.depth != 24) {
            invalid();
        }
    } else if (headerSize == kInfoHeaderSize) {
        if (size < headersEnd) {
            invalid();
        }
        l.width = static_cast<std::int32_t>(u32(b + 18));
        std::int32_t height = static_cast<std::int32_t>(u32(b + 22));
        planes = u16(b + 26);
        l.depth = u16(b + 28);
        l.compression = static_cast<Compression>(u32(b + 30));
        colorsUsed = u32(b + 46);
        if (height < 0) {
            if (height == INT32_MIN) {
                invalid();
            }
            l.topDown = true;
            height = -height;
        }
        l.height = height;
    } else {
        invalid();
    }
    if (planes != 1 || l.width <= 0 || l.height <= 0) {
        invalid();
    }
    const int d = l.depth;
    if (d != 1 && d != 4 && d != 8 && d != 16 && d != 24 && d != 32) {
        invalid();
    }
    switch (l.compression) {
        case Compression::None:
            break;
        case Compression::Rle8:
        case Compression::Rle4:
            // Run-length streams run bottom-up only.
            if (d != (l.compression == Compression::Rle8 ? 8 : 4) || l.topDown) {
                invalid();
            }
            break;
        case Compression::BitFields:
            if (d != 16 && d != 32) {
                invalid();
            }
            // The three masks follow the 40-byte header.
            if (size < headersEnd + 12) {
                invalid();
            }
            for (int i = 0; i < 3; ++i) {
                l.masks[i] = u32(b + headersEnd + 4 * i);
                if (d == 16 && l.masks[i] > 0xFFFF) {
                    invalid();
                }
            }
            headersEnd += 12;
            break;
        default:
            invalid();
    }
    if (static_cast<std::uint64_t>(l.width) * static_cast<std::uint64_t>(l.height) > kMaxBmpPixels) {
        invalid();
    }
    l.paletteAt = headersEnd;
    if (d <= 8) {
        const std::uint32_t full = 1u << d;
        if (colorsUsed > full) {
            invalid();
        }
        l.paletteEntries = colorsUsed != 0 ? colorsUsed : full;
    }
    const std::size_t paletteEnd = l.paletteAt + l.paletteEntries * l.paletteEntrySize;
    l.dataAt = u32(b + 10);
    // The pixels come after the headers and the palette, and the palette lies inside the file.
    if (paletteEnd > size || l.dataAt < paletteEnd || l.dataAt >= size) {
        invalid();
    }
    if (l.compression == Compression::None || l.compression == Compression::BitFields) {
        // Every row must be in the file; the last row's padding may be missing, as nothing reads it.
        const std::uint64_t rowBytes = (static_cast<std::uint64_t>(l.width) * d + 7) / 8;
        const std::uint64_t stride = (static_cast<std::uint64_t>(l.width) * d + 31) / 32 * 4;
        const std::uint64_t needed = stride * static_cast<std::uint64_t>(l.height - 1) + rowBytes;
        if (needed > size - l.dataAt) {
            invalid();
        }
    }
    return l;
}

using Palette = std::array<std::uint32_t, 256>;

// Indices the file's palette does not cover stay black, so no pixel needs a bounds check.
Palette readPalette(std::string_view file, const Layout& l) {
    Palette palette;
    palette.fill(kOpaque);
    const auto* p = reinterpret_cast<const unsigned char*>(file.data()) + l.paletteAt;
    for (std::size_t i = 0; i < l.paletteEntries; ++i, p += l.paletteEntrySize) {
        palette[i] =
            kOpaque | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
    }
    return palette;
}

// Pixel rows are stored one after another in the file, each padded to 4 bytes, bottom row first
// unless the height was negative.
template <typename DecodeRow>
void forEachRow(std::string_view file, const Layout& l, Picture& picture, DecodeRow decodeRow) {
    const std::size_t stride = (static_cast<std::size_t>(l.width) * l.depth + 31) / 32 * 4;
    const auto* src = reinterpret_cast<const unsigned char*>(file.data()) + l.dataAt;
    for (std::int32_t r = 0; r < l.height; ++r, src += stride) {
        const std::int32_t y = l.topDown ? r : l.height - 1 - r;
        decodeRow(src, picture.pixels.data() + static_cast<std::size_t>(y) * l.width);
    }
}

void decodeIndexed(std::string_view file, const Layout& l, Picture& picture) {
    const Palette palette = readPalette(file, l);
    const std::int32_t w = l.width;
    const int d = l.depth;
    forEachRow(file, l, picture, [&](const unsigned char* src, std::uint32_t* dst) {
        if (d == 8) {
            for (std::int32_t x = 0; x < w; ++x) {
                dst[x] = palette[src[x]];
            }
            return;
        }
        // Pixels are packed from the most significant bits of each byte.
        const int perByte = 8 / d;
        const unsigned mask = (1u << d) - 1;
        for (std::int32_t x = 0; x < w; ++x) {
            const int shift = 8 - d * (x % perByte + 1);
            dst[x] = palette[(src[x / perByte] >> shift) & mask];
        }
    });
}

void decode24(std::string_view file, const Layout& l, Picture& picture) {
    const std::int32_t w = l.width;
    forEachRow(file, l, picture, [&](const unsigned char* src, std::uint32_t* dst) {
        std::int32_t x = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // A 4-byte load takes blue, green, red and the next pixel's blue, which the opaque alpha
            // covers: one load, one or, one store a pixel. The row's last pixel is taken byte by byte,
            // as its fourth byte may lie past the end of the file.
            for (; x + 1 < w; ++x) {
                std::uint32_t v;
                std::memcpy(&v, src + 3 * x, 4);
                dst[x] = v | kOpaque;
            }
        }
        for (; x < w; ++x) {
            const unsigned char* p = src + 3 * x;
            dst[x] = kOpaque | static_cast<std::uint32_t>(p[2]) << 16 |
                     static_cast<std::uint32_t>(p[1]) << 8 | p[0];
        }
    });
}

void decode32(std::string_view file, const Layout& l, Picture& picture) {
    const std::int32_t w = l.width;
    const bool plain = l.compression == Compression::None ||
                       (l.masks[0] == 0x00FF0000u && l.masks[1] == 0x0000FF00u && l.masks[2] == 0x000000FFu);
    if (plain && std::endian::native == std::endian::little) {
        forEachRow(file, l, picture, [&](const unsigned char* src, std::uint32_t* dst) {
            for (std::int32_t x = 0; x < w; ++x) {
                std::uint32_t v;
                std::memcpy(&v, src + 4 * x, 4);
                dst[x] = v | kOpaque;
            }
        });
        return;
    }
    Masks masks;
    if (plain) {
        masks = {Channel(0x00FF0000u), Channel(0x0000FF00u), Channel(0x000000FFu)};
    } else {
        masks = {Channel(l.masks[0]), Channel(l.masks[1]), Channel(l.masks[2])};
    }
    forEachRow(file, l, picture, [&](const unsigned char* src, std::uint32_t* dst) {
        for (std::int32_t x = 0; x < w; ++x) {
            dst[x] = masks.colour(u32(src + 4 * x));
        }
    });
}

void decode16(std::string_view file, const Layout& l, Picture& picture) {
    // Without bit fields a 16-bit pixel is 5-5-5 with the top bit unused.
    const Masks masks = l.compression == Compression::BitFields
                            ? Masks{Channel(l.masks[0]), Channel(l.masks[1]), Channel(l.masks[2])}
                            : Masks{Channel(0x7C00), Channel(0x03E0), Channel(0x001F)};
    std::vector<std::uint32_t> colours(65536);
    for (std::uint32_t v = 0; v < colours.size(); ++v) {
        colours[v] = masks.colour(v);
    }
    const std::int32_t w = l.width;
    forEachRow(file, l, picture, [&](const unsigned char* src, std::uint32_t* dst) {
        for (std::int32_t x = 0; x < w; ++x) {
            dst[x] = colours[u16(src + 2 * x)];
        }
    });
}

// Run-length streams (RLE8: one index a pixel; RLE4: two indices a byte, high nibble first). The
// stream is a list of two-byte codes: a count and a value repeated count times, or a zero count and
// an escape: 0 end of row, 1 end of bitmap, 2 a move right and up, 3..255 that many literal pixels,
// padded to an even number of bytes.
void decodeRle(std::string_view file, const Layout& l, Picture& picture) {
    const Palette palette = readPalette(file, l);
    const bool four = l.compression == Compression::Rle4;
    const auto* b = reinterpret_cast<const unsigned char*>(file.data());
    const std::size_t end = file.size();
    std::size_t p = l.dataAt;
    const std::int64_t w = l.width;
    std::int64_t x = 0;
    std::int64_t row = 0;
    auto put = [&](std::int64_t at, unsigned index) {
        picture.pixels[static_cast<std::size_t>((l.height - 1 - row) * w + at)] = palette[index];
    };
    // How many of `count` pixels from x fall inside the row. Pixels past the right edge are dropped, as
    // a row cannot spill into the next, and cost nothing: a stream of runs past the edge stays cheap.
    auto inside = [&](unsigned count) {
        return x < w ? static_cast<unsigned>(std::min<std::int64_t>(count, w - x)) : 0u;
    };
    auto need = [&](std::size_t n) {
        if (end - p < n) {
            invalid();
        }
    };
    while (row < l.height) {
        need(2);
        const unsigned count = b[p];
        const unsigned value = b[p + 1];
        p += 2;
        if (count > 0) {
            for (unsigned i = 0, n = inside(count); i < n; ++i) {
                put(x + i, four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
            }
            x += count;
        } else if (value == 0) {
            ++row;
            x = 0;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            need(2);
            x += b[p];
            row += b[p + 1];
            p += 2;
        } else {
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            need(bytes);
            for (unsigned i = 0, n = inside(value); i < n; ++i) {
                put(x + i, four ? (i % 2 == 0 ? b[p + i / 2] >> 4 : b[p + i / 2] & 0x0F) : b[p + i]);
            }
            x += value;
            p += std::min(end - p, bytes + bytes % 2);
        }
    }
}

}  // namespace

Picture decodeBmp(std::string_view file) {
    const Layout layout = readLayout(file);
    Picture picture;
    picture.width = layout.width;
    picture.height = layout.height;
    const std::size_t count =
        static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height);
    switch (layout.compression) {
        case Compression::Rle8:
        case Compression::Rle4:
            // What the stream skips or never reaches is black.
            picture.pixels.assign(count, kOpaque);
            decodeRle(file, layout, picture);
            break;
        default:
            picture.pixels.resize(count);
            switch (layout.depth) {
                case 16:
                    decode16(file, layout, picture);
                    break;
                case 24:
                    decode24(file, layout, picture);
                    break;
                case 32:
                    decode32(file, layout, picture);
                    break;
                default:
                    decodeIndexed(file, layout, picture);
            }
    }
    return picture;
}

Picture loadBmpFile(const std::string& path, const std::string& shownPath) {
    struct stat st {};
    const FileDescriptor fd(openRegularFile(path, &st));
    if (fd.get() < 0) {
        fail(msg::kCannotOpen, shownPath);
    }
    // One buffer the size the file claims, filled by read(): the only copy before decoding. A file that
    // grows meanwhile is read to its end all the same.
    std::size_t capacity = static_cast<std::size_t>(st.st_size) + 1;
    auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
    std::size_t filled = 0;
    for (;;) {
        if (filled == capacity) {
            auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
            std::memcpy(larger.get(), buffer.get(), filled);
            buffer = std::move(larger);
            capacity *= 2;
        }
        const ssize_t n = ::read(fd.get(), buffer.get() + filled, capacity - filled);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            fail(msg::kCannotOpen, shownPath);
        }
        if (n == 0) {
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    return decodeBmp(std::string_view(buffer.get(), filled));
}

}  // namespace rimok
