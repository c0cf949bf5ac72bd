// SPDX-License-Identifier: MIT
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "base/bmp.h"
#include "base/bmp_format.h"
#include "base/error.h"
#include "base/messages.h"
#include "base/regular_file.h"

namespace rimok {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
// The longer forms add, in this order: the red, green and blue masks (52), the alpha mask (56), the
// colour space (108), the rendering intent and the colour profile (124).
constexpr std::uint32_t kRgbMasksHeaderSize = 52;
constexpr std::uint32_t kAlphaMaskHeaderSize = 56;
constexpr std::uint32_t kLongerHeaderSizes[] = {kRgbMasksHeaderSize, kAlphaMaskHeaderSize, 108, 124};

constexpr std::uint32_t kOpaque = 0xFF000000u;

// How much of a file is read at a time: large enough that a read costs little beside decoding it,
// small enough that rows are decoded while they are still in the cache.
constexpr std::size_t kReadAhead = std::size_t{1} << 20;

[[noreturn]] void invalid(std::string reason) {
    failBecause(msg::kInvalidBitmap, std::move(reason));
}

std::string hex(std::uint32_t v) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    do {
        out.insert(out.begin(), digits[v % 16]);
        v /= 16;
    } while (v != 0);
    return "0x" + out;
}

std::uint16_t u16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t u32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Where the decoders take the file's bytes from: memory, or the file itself read piece by piece.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // `n` bytes from `offset`, fewer only where the file ends. Valid until the next call.
    virtual std::string_view read(std::uint64_t offset, std::size_t n) = 0;
};

class MemorySource : public ByteSource {
  public:
    explicit MemorySource(std::string_view file) : file_(file) {}
    std::string_view read(std::uint64_t offset, std::size_t n) override {
        return offset < file_.size() ? file_.substr(static_cast<std::size_t>(offset), n) : std::string_view();
    }

  private:
    std::string_view file_;
};

// Reads ahead, so that the many small reads of a run-length stream cost one system call a megabyte.
// Never reads past the size the file had when it was opened: a file that grows meanwhile is not
// followed, one that shrinks gives short reads, which the decoders refuse.
class FileSource : public ByteSource {
  public:
    FileSource(int fd, std::uint64_t size, const std::string& shownPath, std::size_t readAhead = kReadAhead)
        : fd_(fd), size_(size), shownPath_(shownPath), readAhead_(readAhead) {}

    std::string_view read(std::uint64_t offset, std::size_t n) override {
        if (offset >= size_) {
            return {};
        }
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset));
        if (offset < at_ || offset + n > at_ + filled_) {
            fill(offset,
                 static_cast<std::size_t>(std::min<std::uint64_t>(std::max(n, readAhead_), size_ - offset)));
        }
        return {buffer_.get() + (offset - at_), std::min<std::size_t>(n, filled_ - (offset - at_))};
    }

  private:
    void fill(std::uint64_t offset, std::size_t want) {
        if (capacity_ < want) {
            // Emptied first, so that a failed allocation leaves no stale view behind.
            filled_ = 0;
            capacity_ = 0;
            buffer_.reset();
            buffer_ = std::make_unique_for_overwrite<char[]>(want);
            capacity_ = want;
        }
        at_ = offset;
        filled_ = 0;
        while (filled_ < want) {
            const ssize_t n =
                ::pread(fd_, buffer_.get() + filled_, want - filled_, static_cast<off_t>(offset + filled_));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                failBecause(
                    formatMessage(msg::kCannotOpen, shownPath_),
                    "reading at byte " + std::to_string(offset + filled_) + ": " + std::strerror(errno));
            }
            if (n == 0) {
                break;
            }
            filled_ += static_cast<std::size_t>(n);
        }
    }

    int fd_;
    std::uint64_t size_;
    const std::string& shownPath_;
    std::size_t readAhead_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::uint64_t at_ = 0;
    std::size_t filled_ = 0;
};

const char* const kChannelNames[] = {"red", "green", "blue", "alpha"};

// A mask is one run of bits inside the pixel; anything else has no meaning as a level.
void checkMask(std::uint32_t mask, int channel, int depth) {
    if (mask == 0) {
        return;
    }
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    if ((mask >> shift) != (bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1)) {
        invalid(std::string(kChannelNames[channel]) + " mask " + hex(mask) + " is not one run of bits");
    }
    if (depth == 16 && mask > 0xFFFF) {
        invalid(std::string(kChannelNames[channel]) + " mask " + hex(mask) + " is wider than a 16-bit pixel");
    }
}

// The longer headers came with tools that write their masks with care: each colour has one, and no
// two share a bit. The 40-byte header keeps its old leniency, as files made for it rely on it.
void checkMasksStrictly(const std::uint32_t (&masks)[4]) {
    for (int i = 0; i < 3; ++i) {
        if (masks[i] == 0) {
            invalid(std::string(kChannelNames[i]) + " mask is zero");
        }
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            if ((masks[i] & masks[j]) != 0) {
                invalid(std::string(kChannelNames[i]) + " mask " + hex(masks[i]) + " and " +
                        kChannelNames[j] + " mask " + hex(masks[j]) + " overlap");
            }
        }
    }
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

// A pixel's colour, with its alpha in the top byte while the picture is decoded when it has one.
struct Masks {
    explicit Masks(const BmpLayout& l)
        : red(l.masks[0]),
          green(l.masks[1]),
          blue(l.masks[2]),
          alpha(l.masks[3]),
          opaque(l.masks[3] == 0 ? kOpaque : 0) {}
    Channel red, green, blue, alpha;
    std::uint32_t opaque;
    std::uint32_t colour(std::uint32_t pixel) const {
        return opaque | alpha.level(pixel) << 24 | red.level(pixel) << 16 | green.level(pixel) << 8 |
               blue.level(pixel);
    }
};

// The headers as they are read: the layout so far, and the fields that only checks need.
struct HeaderReading {
    HeaderReading(std::string_view head, std::uint64_t fileSize)
        : b(reinterpret_cast<const unsigned char*>(head.data())), have(head.size()) {
        l.fileSize = fileSize;
    }
    const unsigned char* b;  // the headers and the palette; the pixel data is checked against the file
    std::size_t have;
    BmpLayout l;
    std::size_t headersEnd = 0;
    std::uint32_t planes = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t compression = 0;
    std::uint32_t headerMasks[4] = {};  // as the longer headers hold them; used with bit fields only
};

bool isLongerHeader(std::uint32_t size) {
    return std::find(std::begin(kLongerHeaderSizes), std::end(kLongerHeaderSizes), size) !=
           std::end(kLongerHeaderSizes);
}

// The 14-byte file header and the size of the header after it, which must be in `head` whole.
void readFileHeader(HeaderReading& r) {
    if (r.have < kFileHeaderSize + 4) {
        invalid("file of " + std::to_string(r.l.fileSize) + " bytes is too short for the headers");
    }
    if (r.b[0] != 'B' || r.b[1] != 'M') {
        invalid("signature is not \"BM\"");
    }
    r.l.headerSize = u32(r.b + 14);
    if (r.l.headerSize != kCoreHeaderSize && r.l.headerSize != kInfoHeaderSize &&
        !isLongerHeader(r.l.headerSize)) {
        invalid("header size " + std::to_string(r.l.headerSize) + " not supported");
    }
    r.headersEnd = kFileHeaderSize + r.l.headerSize;
    if (r.have < r.headersEnd) {
        invalid("file ends at byte " + std::to_string(r.have) + " inside the " +
                std::to_string(r.l.headerSize) + "-byte header");
    }
}

// The 12-byte core header: unsigned 16-bit sizes, always bottom-up, and no compression.
void readCoreHeader(HeaderReading& r) {
    r.l.width = u16(r.b + 18);
    r.l.height = u16(r.b + 20);
    r.planes = u16(r.b + 22);
    r.l.depth = u16(r.b + 24);
    r.l.paletteEntrySize = 3;
    if (r.l.depth != 1 && r.l.depth != 4 && r.l.depth != 8 && r.l.depth != 24) {
        invalid("depth " + std::to_string(r.l.depth) + " not supported with the 12-byte header");
    }
}

// The 40-byte header: signed sizes, a negative height for top-down rows, compression and colours used.
void readInfoHeader(HeaderReading& r) {
    r.l.width = static_cast<std::int32_t>(u32(r.b + 18));
    std::int32_t height = static_cast<std::int32_t>(u32(r.b + 22));
    r.planes = u16(r.b + 26);
    r.l.depth = u16(r.b + 28);
    r.compression = u32(r.b + 30);
    r.colorsUsed = u32(r.b + 46);
    if (height < 0) {
        if (height == INT32_MIN) {
            invalid("height " + std::to_string(height) + " has no positive counterpart");
        }
        r.l.topDown = true;
        height = -height;
    }
    r.l.height = height;
}

// 52 bytes: the 40-byte header and the red, green and blue masks.
void readRgbMasksHeader(HeaderReading& r) {
    readInfoHeader(r);
    for (int i = 0; i < 3; ++i) {
        r.headerMasks[i] = u32(r.b + 54 + 4 * i);
    }
}

// 56 bytes: and the alpha mask.
void readAlphaMaskHeader(HeaderReading& r) {
    readRgbMasksHeader(r);
    r.headerMasks[3] = u32(r.b + 66);
}

// 108 and 124 bytes: and the colour space, the rendering intent and the profile, which the colours are
// not converted by.
void readColourSpaceHeader(HeaderReading& r) {
    readAlphaMaskHeader(r);
}

void readHeader(HeaderReading& r) {
    if (r.l.headerSize == kCoreHeaderSize) {
        readCoreHeader(r);
    } else if (r.l.headerSize == kInfoHeaderSize) {
        readInfoHeader(r);
    } else if (r.l.headerSize == kRgbMasksHeaderSize) {
        readRgbMasksHeader(r);
    } else if (r.l.headerSize == kAlphaMaskHeaderSize) {
        readAlphaMaskHeader(r);
    } else {
        readColourSpaceHeader(r);
    }
}

void checkGeometry(const HeaderReading& r) {
    if (r.planes != 1) {
        invalid("planes " + std::to_string(r.planes) + ", not 1");
    }
    if (r.l.width <= 0 || r.l.height <= 0) {
        invalid("size " + std::to_string(r.l.width) + " x " + std::to_string(r.l.height) + " holds no pixel");
    }
    const int d = r.l.depth;
    if (d != 1 && d != 4 && d != 8 && d != 16 && d != 24 && d != 32) {
        invalid("depth " + std::to_string(d) + " not supported");
    }
}

// The masks of a bit-field picture: after the 40-byte header, or in a longer one.
void readBitFields(HeaderReading& r) {
    const int d = r.l.depth;
    if (d != 16 && d != 32) {
        invalid("bit fields at depth " + std::to_string(d));
    }
    if (r.l.headerSize == kInfoHeaderSize) {
        if (r.have < r.headersEnd + 12) {
            invalid("bit-field masks end at byte " + std::to_string(r.headersEnd + 12) + " of " +
                    std::to_string(r.have));
        }
        for (int i = 0; i < 3; ++i) {
            r.l.masks[i] = u32(r.b + r.headersEnd + 4 * i);
        }
        r.headersEnd += 12;
    } else {
        std::copy(std::begin(r.headerMasks), std::end(r.headerMasks), std::begin(r.l.masks));
    }
    for (int i = 0; i < 4; ++i) {
        checkMask(r.l.masks[i], i, d);
    }
    if (isLongerHeader(r.l.headerSize)) {
        checkMasksStrictly(r.l.masks);
    }
}

void readCompression(HeaderReading& r) {
    const int d = r.l.depth;
    r.l.compression = static_cast<BmpCompression>(r.compression);
    switch (r.l.compression) {
        case BmpCompression::Uncompressed:
            // Without bit fields a 16-bit pixel is 5-5-5 with the top bit unused, and the fourth byte of a
            // 32-bit pixel is no colour: masks in a longer header count only with bit fields.
            if (d == 16) {
                r.l.masks[0] = 0x7C00, r.l.masks[1] = 0x03E0, r.l.masks[2] = 0x001F;
            } else if (d == 32) {
                r.l.masks[0] = 0x00FF0000u, r.l.masks[1] = 0x0000FF00u, r.l.masks[2] = 0x000000FFu;
            }
            break;
        case BmpCompression::Rle8:
        case BmpCompression::Rle4:
            if (d != (r.l.compression == BmpCompression::Rle8 ? 8 : 4)) {
                invalid("compression " + std::to_string(r.compression) + " at depth " + std::to_string(d));
            }
            // Run-length streams run bottom-up only.
            if (r.l.topDown) {
                invalid("run-length rows cannot be top-down");
            }
            break;
        case BmpCompression::BitFields:
            readBitFields(r);
            break;
        default:
            invalid("compression " + std::to_string(r.compression) + " not supported");
    }
}

void checkPixelCount(const BmpLayout& l) {
    const std::uint64_t pixels = static_cast<std::uint64_t>(l.width) * static_cast<std::uint64_t>(l.height);
    if (pixels > kMaxBmpPixels) {
        invalid(std::to_string(l.width) + " x " + std::to_string(l.height) + " is " + std::to_string(pixels) +
                " pixels, more than the " + std::to_string(kMaxBmpPixels) + " allowed");
    }
}

// The palette after the headers, within `head`; its end.
std::uint64_t readPalette(HeaderReading& r) {
    const int d = r.l.depth;
    r.l.paletteAt = r.headersEnd;
    if (d <= 8) {
        const std::uint32_t full = 1u << d;
        if (r.colorsUsed > full) {
            invalid(std::to_string(r.colorsUsed) + " colours used at depth " + std::to_string(d));
        }
        r.l.paletteEntries = r.colorsUsed != 0 ? r.colorsUsed : full;
    }
    const std::uint64_t paletteEnd = r.l.paletteAt + std::uint64_t{r.l.paletteEntries} * r.l.paletteEntrySize;
    if (paletteEnd > r.have) {
        invalid("palette ends at byte " + std::to_string(paletteEnd) + " of " + std::to_string(r.l.fileSize));
    }
    return paletteEnd;
}

// The pixels come after the headers and the palette, and every row of an uncompressed picture is in
// the file; the last row's padding may be missing, as nothing reads it.
void locatePixelData(HeaderReading& r, std::uint64_t paletteEnd) {
    BmpLayout& l = r.l;
    l.dataAt = u32(r.b + 10);
    if (l.dataAt < paletteEnd) {
        invalid("pixel data at byte " + std::to_string(l.dataAt) +
                " lies inside the headers and palette (up to byte " + std::to_string(paletteEnd) + ")");
    }
    if (l.dataAt >= l.fileSize) {
        invalid("pixel data at byte " + std::to_string(l.dataAt) + " of " + std::to_string(l.fileSize));
    }
    if (l.compression == BmpCompression::Uncompressed || l.compression == BmpCompression::BitFields) {
        l.rowBytes = (static_cast<std::uint64_t>(l.width) * l.depth + 7) / 8;
        l.stride = (static_cast<std::uint64_t>(l.width) * l.depth + 31) / 32 * 4;
        const std::uint64_t needed = l.stride * static_cast<std::uint64_t>(l.height - 1) + l.rowBytes;
        if (needed > l.fileSize - l.dataAt) {
            invalid("pixel data ends at byte " + std::to_string(l.dataAt + needed) + " of " +
                    std::to_string(l.fileSize));
        }
    }
}

}  // namespace

// Each header version is read by its own function, each calling the one before it; the checks then
// run in a fixed order, so that a file with several faults is always refused for the same one.
BmpLayout parseBmpLayout(std::string_view head, std::uint64_t fileSize) {
    HeaderReading r(head, fileSize);
    readFileHeader(r);
    readHeader(r);
    checkGeometry(r);
    readCompression(r);
    checkPixelCount(r.l);
    const std::uint64_t paletteEnd = readPalette(r);
    locatePixelData(r, paletteEnd);
    return r.l;
}

namespace {

using Palette = std::array<std::uint32_t, 256>;

// Indices the file's palette does not cover stay black, so no pixel needs a bounds check.
Palette readPalette(std::string_view head, const BmpLayout& l) {
    Palette palette;
    palette.fill(kOpaque);
    const auto* p = reinterpret_cast<const unsigned char*>(head.data()) + l.paletteAt;
    for (std::size_t i = 0; i < l.paletteEntries; ++i, p += l.paletteEntrySize) {
        palette[i] =
            kOpaque | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
    }
    return palette;
}

// Pixel rows are stored one after another in the file, each padded to 4 bytes, bottom row first
// unless the height was negative. They are read a megabyte at a time, never more than one row beyond.
template <typename DecodeRow>
void forEachRow(ByteSource& source, const BmpLayout& l, Picture& picture, DecodeRow decodeRow) {
    const std::uint64_t perRead = std::max<std::uint64_t>(1, kReadAhead / l.stride);
    for (std::int32_t r = 0; r < l.height;) {
        const auto rows = static_cast<std::int32_t>(std::min<std::uint64_t>(perRead, l.height - r));
        const std::uint64_t want = l.stride * static_cast<std::uint64_t>(rows - 1) + l.rowBytes;
        const std::uint64_t at = l.dataAt + l.stride * static_cast<std::uint64_t>(r);
        const std::string_view bytes = source.read(at, static_cast<std::size_t>(want));
        if (bytes.size() < want) {
            // The headers were checked against the file's size: it shrank while it was read.
            invalid("pixel data ends at byte " + std::to_string(at + bytes.size()) + " of " +
                    std::to_string(at + want) + " claimed");
        }
        const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
        for (const std::int32_t end = r + rows; r < end; ++r, src += l.stride) {
            const std::int32_t y = l.topDown ? r : l.height - 1 - r;
            decodeRow(src, picture.pixels.data() + static_cast<std::size_t>(y) * l.width);
        }
    }
}

void decodeIndexed(ByteSource& source, const BmpLayout& l, const Palette& palette, Picture& picture) {
    const std::int32_t w = l.width;
    const int d = l.depth;
    forEachRow(source, l, picture, [&](const unsigned char* src, std::uint32_t* dst) {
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

void decode24(ByteSource& source, const BmpLayout& l, Picture& picture) {
    forEachRow(source, l, picture, [w = l.width](const unsigned char* src, std::uint32_t* dst) {
        decodeBmpPixels24(src, dst, w);
    });
}

void decode32(ByteSource& source, const BmpLayout& l, Picture& picture) {
    const std::int32_t w = l.width;
    const bool standard = l.masks[0] == 0x00FF0000u && l.masks[1] == 0x0000FF00u && l.masks[2] == 0x000000FFu;
    if (standard && (l.masks[3] == 0 || l.masks[3] == 0xFF000000u) &&
        std::endian::native == std::endian::little) {
        // The stored word is the picture's word, its alpha in the top byte or covered by opaque.
        const std::uint32_t opaque = l.masks[3] == 0 ? kOpaque : 0;
        forEachRow(source, l, picture, [&](const unsigned char* src, std::uint32_t* dst) {
            for (std::int32_t x = 0; x < w; ++x) {
                std::uint32_t v;
                std::memcpy(&v, src + 4 * x, 4);
                dst[x] = v | opaque;
            }
        });
        return;
    }
    const Masks masks(l);
    forEachRow(source, l, picture, [&](const unsigned char* src, std::uint32_t* dst) {
        for (std::int32_t x = 0; x < w; ++x) {
            dst[x] = masks.colour(u32(src + 4 * x));
        }
    });
}

void decode16(ByteSource& source, const BmpLayout& l, Picture& picture) {
    const Masks masks(l);
    std::vector<std::uint32_t> colours(65536);
    for (std::uint32_t v = 0; v < colours.size(); ++v) {
        colours[v] = masks.colour(v);
    }
    const std::int32_t w = l.width;
    forEachRow(source, l, picture, [&](const unsigned char* src, std::uint32_t* dst) {
        for (std::int32_t x = 0; x < w; ++x) {
            dst[x] = colours[u16(src + 2 * x)];
        }
    });
}

// The pixels hold their alpha in the top byte: composite them over black. When every alpha is zero
// the writer declared the channel and never filled it, and the picture is opaque.
void applyAlpha(Picture& picture) {
    const bool transparent = std::any_of(picture.pixels.begin(), picture.pixels.end(),
                                         [](std::uint32_t p) { return (p & kOpaque) != 0; });
    for (std::uint32_t& p : picture.pixels) {
        if (!transparent) {
            p |= kOpaque;
            continue;
        }
        const std::uint32_t a = p >> 24;
        auto scaled = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        p = kOpaque | scaled(p >> 16 & 0xFF) << 16 | scaled(p >> 8 & 0xFF) << 8 | scaled(p & 0xFF);
    }
}

// Run-length streams (RLE8: one index a pixel; RLE4: two indices a byte, high nibble first). The
// stream is a list of two-byte codes: a count and a value repeated count times, or a zero count and
// an escape: 0 end of row, 1 end of bitmap, 2 a move right and up, 3..255 that many literal pixels,
// padded to an even number of bytes. It is read as far as it goes, at most to the end of the file.
// One function of some 50 lines: every code moves the same place, row and stream position, and the
// loop reads as the format is written.
void decodeRle(ByteSource& source, const BmpLayout& l, const Palette& palette, Picture& picture) {
    const bool four = l.compression == BmpCompression::Rle4;
    std::uint64_t p = l.dataAt;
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
    auto take = [&](std::size_t n) {
        const std::string_view bytes = source.read(p, n);
        if (bytes.size() < n) {
            invalid("run-length data ends at byte " + std::to_string(p + bytes.size()) + " in row " +
                    std::to_string(row) + " of " + std::to_string(l.height));
        }
        p += n;
        return reinterpret_cast<const unsigned char*>(bytes.data());
    };
    while (row < l.height) {
        const unsigned char* code = take(2);
        const unsigned count = code[0];
        const unsigned value = code[1];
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
            const unsigned char* move = take(2);
            x += move[0];
            row += move[1];
        } else {
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            const unsigned char* b = take(bytes);
            for (unsigned i = 0, n = inside(value); i < n; ++i) {
                put(x + i, four ? (i % 2 == 0 ? b[i / 2] >> 4 : b[i / 2] & 0x0F) : b[i]);
            }
            x += value;
            // The padding byte; a stream cut right there ends at the next code's read.
            p += bytes % 2;
        }
    }
}

Picture decodePixels(ByteSource& source, const BmpLayout& layout, const Palette& palette) {
    Picture picture;
    picture.width = layout.width;
    picture.height = layout.height;
    const std::size_t count =
        static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height);
    switch (layout.compression) {
        case BmpCompression::Rle8:
        case BmpCompression::Rle4:
            // What the stream skips or never reaches is black.
            picture.pixels.assign(count, kOpaque);
            decodeRle(source, layout, palette, picture);
            return picture;
        default:
            picture.pixels.resize(count);
            switch (layout.depth) {
                case 16:
                    decode16(source, layout, picture);
                    break;
                case 24:
                    decode24(source, layout, picture);
                    break;
                case 32:
                    decode32(source, layout, picture);
                    break;
                default:
                    decodeIndexed(source, layout, palette, picture);
            }
    }
    if (layout.masks[3] != 0) {
        applyAlpha(picture);
    }
    return picture;
}

Picture decode(ByteSource& source, std::uint64_t fileSize) {
    const std::string_view head = source.read(0, kBmpHeadBytes);
    const BmpLayout layout = parseBmpLayout(head, fileSize);
    // Taken before the pixels are read: the source may reuse the bytes `head` points to.
    const Palette palette = readPalette(head, layout);
    try {
        return decodePixels(source, layout, palette);
    } catch (const std::bad_alloc&) {
        invalid("not enough memory for " + std::to_string(layout.width) + " x " +
                std::to_string(layout.height) + " pixels");
    }
}

}  // namespace

BmpLayout readBmpLayout(int fd, const std::string& shownPath) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        fail(msg::kCannotOpen, shownPath);
    }
    // Only the headers: whoever asks reads the rows in their own way.
    FileSource source(fd, static_cast<std::uint64_t>(st.st_size), shownPath, kBmpHeadBytes);
    return parseBmpLayout(source.read(0, kBmpHeadBytes), static_cast<std::uint64_t>(st.st_size));
}

Picture decodeBmp(std::string_view file) {
    MemorySource source(file);
    return decode(source, file.size());
}

Picture loadBmpFile(const std::string& path, const std::string& shownPath) {
    struct stat st {};
    const FileDescriptor fd(openRegularFile(path, &st));
    if (fd.get() < 0) {
        failBecause(formatMessage(msg::kCannotOpen, shownPath),
                    errno == EINVAL ? "not a regular file" : std::strerror(errno));
    }
    FileSource source(fd.get(), static_cast<std::uint64_t>(st.st_size), shownPath);
    return decode(source, static_cast<std::uint64_t>(st.st_size));
}

}  // namespace rimok
