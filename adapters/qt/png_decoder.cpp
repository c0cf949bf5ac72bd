// SPDX-License-Identifier: MIT
#include "adapters/qt/png_decoder.h"

#include <png.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QtGui/qrgb.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "adapters/qt/refusal.h"
#include "base/bmp.h"

namespace rimok {

// Everything libpng holds for one file, and what it said last before giving up.
struct PngRows::Library {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string_view file;
    std::size_t at = 0;  // the bytes libpng has read
    std::string error;

    ~Library() {
        if (png) {
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        }
    }
};

namespace {

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return v;
}

// libpng is C: its errors end the call with a jump back to the setjmp of the method that made it.
extern "C" void onPngError(png_structp png, png_const_charp message) {
    static_cast<PngRows::Library*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

// Warnings are what libpng reads past, as Qt's reader always read past them: an ancillary chunk
// with a wrong checksum, data after the pixels.
extern "C" void onPngWarning(png_structp, png_const_charp) {}

extern "C" void readPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* library = static_cast<PngRows::Library*>(png_get_io_ptr(png));
    if (library->file.size() - library->at < length) {
        png_error(png, "the file ends before the picture does");
    }
    std::memcpy(data, library->file.data() + library->at, length);
    library->at += length;
}

[[noreturn]] void refuse(const PngRows::Library& library) {
    refusePicture("the PNG data cannot be decoded: " +
                  (library.error.empty() ? "libpng failed" : library.error));
}

// Gives the memory of the whole pages in [begin, end) back to the system: bytes never read again.
void releasePages(const void* begin, const void* end) {
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(end) & ~(page - 1);
    if (to > from) {
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    }
}

// The PNG's largest side libpng takes; a longer row than this is no picture anyone draws, and its
// row buffers alone would be gigabytes.
constexpr png_uint_32 kMaxSide = 1000000;

// The bits of one pixel in the file; 0 for a colour type that is no PNG's, which libpng refuses.
std::uint64_t pngPixelBits(int colourType, int depth) {
    const int channels = colourType == 0   ? 1
                         : colourType == 2 ? 3
                         : colourType == 3 ? 1
                         : colourType == 4 ? 2
                         : colourType == 6 ? 4
                                           : 0;
    return static_cast<std::uint64_t>(channels * depth);
}

// No chunk that libpng still keeps (the palette, the transparency) needs more.
constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;

}  // namespace

PngRows::PngRows(std::string_view file) : library_(std::make_unique<Library>()) {
    // The header chunk's size, read before libpng allocates anything: the header is the first chunk
    // of every PNG, which libpng itself then checks.
    if (file.size() >= 8 + 8 + 13 && file.substr(12, 4) == "IHDR") {
        const std::uint64_t width = bigEndian32(file, 16);
        const std::uint64_t height = bigEndian32(file, 20);
        if (width * height > kMaxBmpPixels) {
            refusePicture(std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
                          std::to_string(kMaxBmpPixels));
        }
        if (width * height > kMaxPngPixels) {
            refusePicture("the PNG's " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels are more than " + std::to_string(kMaxPngPixels) +
                          ": decoding and fitting them takes longer than a make may take");
        }
        const std::uint64_t bits =
            pngPixelBits(static_cast<unsigned char>(file[25]), static_cast<unsigned char>(file[24]));
        const std::uint64_t dataBytes = (width * bits + 7) / 8 * height;
        if (dataBytes > kMaxPngDataBytes) {
            refusePicture("the PNG's " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels of " + std::to_string(bits) + " bits are " +
                          std::to_string(dataBytes >> 20) + " MiB of pixel data, more than " +
                          std::to_string(kMaxPngDataBytes >> 20) +
                          " MiB: libpng takes longer to unfilter them than a make may take");
        }
    }
    Library& library = *library_;
    library.file = file;
    library.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &library, onPngError, onPngWarning);
    if (!library.png) {
        refusePicture("libpng cannot start");
    }
    png_structp png = library.png;
    if (setjmp(png_jmpbuf(png)) != 0) {
        refuse(library);
    }
    library.info = png_create_info_struct(png);
    if (!library.info) {
        png_error(png, "libpng cannot start");
    }
    png_infop info = library.info;
    png_set_read_fn(png, &library, readPngBytes);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    // Every ancillary chunk but the transparency is passed over unread: the pixels do not depend on
    // them, the colour profile is read from the file by itself, and so no chunk can cost time or
    // memory out of proportion to its size.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    // The pixel data's own checksum is left to the chunks' checksums, which cover every compressed
    // byte already: summing a picture at the size cap once more costs a quarter of a second.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);

    width_ = static_cast<int>(png_get_image_width(png, info));
    height_ = static_cast<int>(png_get_image_height(png, info));
    const int colourType = png_get_color_type(png, info);
    alpha_ = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    interlaced_ = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;

    // Whatever the file holds becomes 8-bit blue, green, red and alpha (or filler) bytes: 0xAARRGGBB
    // words in memory. 16-bit channels are turned here instead, in one pass over each row that
    // rounds them once, after premultiplying where Qt did; libpng's own scaling costs more than the
    // inflating.
    png_set_expand(png);
    deep_ = png_get_bit_depth(png, info) == 16;
    if (!deep_) {
        png_set_scale_16(png);
        if ((colourType & PNG_COLOR_MASK_COLOR) == 0) {
            png_set_gray_to_rgb(png);
        }
        png_set_bgr(png);
        if (!alpha_) {
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        }
    }
    // Interlaced pictures come as their seven passes, which are put together here (libpng's own
    // way widens every pass to whole rows, for twice the time of the decoding).
    png_read_update_info(png, info);
    channels_ = png_get_channels(png, info);
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * (deep_ ? 2u * channels_ : 4u);
    if (png_get_rowbytes(png, info) != rowBytes || (!deep_ && channels_ != 4)) {
        png_error(png, "the rows do not come out as they were asked for");
    }
    row_.resize(static_cast<std::size_t>(width_));
    if (deep_) {
        deepRow_.resize(rowBytes);
    }
}

PngRows::~PngRows() = default;

namespace {

// Each 16-bit value rounded to the nearest 8-bit one, looked up: a third faster than the sum.
const std::array<std::uint8_t, 65536>& roundedTo8() {
    static const std::array<std::uint8_t, 65536> table = [] {
        std::array<std::uint8_t, 65536> t{};
        for (std::uint32_t v = 0; v < t.size(); ++v) {
            t[v] = static_cast<std::uint8_t>((v * 255 + 32895) >> 16);
        }
        return t;
    }();
    return table;
}

// A 16-bit channel, as the file stores it (big-endian), rounded to the nearest 8-bit value.
std::uint32_t to8(const std::array<std::uint8_t, 65536>& rounded, const unsigned char* channel) {
    return rounded[static_cast<std::size_t>(channel[0]) << 8 | channel[1]];
}

// A 16-bit channel premultiplied by its 16-bit alpha, then rounded to the nearest 8-bit value: Qt's
// roundings, both.
std::uint32_t premultipliedTo8(const unsigned char* channel, std::uint32_t alpha) {
    const std::uint32_t t = (static_cast<std::uint32_t>(channel[0]) << 8 | channel[1]) * alpha;
    const std::uint32_t premultiplied = (t + (t >> 16) + 0x8000u) >> 16;
    return (premultiplied * 255 + 32895) >> 16;
}

std::uint32_t alpha16(const unsigned char* channel) {
    return static_cast<std::uint32_t>(channel[0]) << 8 | channel[1];
}

std::uint32_t grey(std::uint32_t value) {
    return 0xFF000000u | value * 0x010101u;
}

}  // namespace

// The row composited over black, as Qt's premultiplication rounds it: in place, or from the 16-bit
// row into `row`.
const std::uint32_t* PngRows::turned(std::uint32_t* row, int width) const {
    if (deep_) {
        const unsigned char* in = deepRow_.data();
        const std::array<std::uint8_t, 65536>& rounded = roundedTo8();
        switch (channels_) {
            case 1:
                for (int x = 0; x < width; ++x, in += 2) {
                    row[x] = grey(to8(rounded, in));
                }
                break;
            case 2:
                for (int x = 0; x < width; ++x, in += 4) {
                    row[x] = grey(premultipliedTo8(in, alpha16(in + 2)));
                }
                break;
            case 3:
                for (int x = 0; x < width; ++x, in += 6) {
                    row[x] = 0xFF000000u | to8(rounded, in) << 16 | to8(rounded, in + 2) << 8 |
                             to8(rounded, in + 4);
                }
                break;
            default:
                for (int x = 0; x < width; ++x, in += 8) {
                    const std::uint32_t a = alpha16(in + 6);
                    row[x] = 0xFF000000u | premultipliedTo8(in, a) << 16 | premultipliedTo8(in + 2, a) << 8 |
                             premultipliedTo8(in + 4, a);
                }
                break;
        }
        return row;
    }
    if (alpha_) {
        std::transform(row, row + width, row,
                       [](std::uint32_t pixel) { return qPremultiply(pixel) | 0xFF000000u; });
    }
    return row;
}

void PngRows::readRow() {
    Library& library = *library_;
    if (setjmp(png_jmpbuf(library.png)) != 0) {
        refuse(library);
    }
    png_read_row(library.png, deep_ ? deepRow_.data() : reinterpret_cast<png_bytep>(row_.data()), nullptr);
}

// The first six passes of an interlaced picture fill its even rows; the seventh is its odd rows, one
// whole row at a time, in order, so those are handed over as they come.
void PngRows::readEvenRows() {
    const std::size_t width = static_cast<std::size_t>(width_);
    // Not value-initialised: a page is only taken when a row is written into it.
    evenRows_.reset(new std::uint32_t[width * static_cast<std::size_t>((height_ + 1) / 2)]);
    for (int pass = 0; pass < 6; ++pass) {
        const int columns = static_cast<int>(PNG_PASS_COLS(static_cast<png_uint_32>(width_), pass));
        const int rows = static_cast<int>(PNG_PASS_ROWS(static_cast<png_uint_32>(height_), pass));
        if (columns == 0 || rows == 0) {
            continue;  // libpng passes over an empty pass too
        }
        const int firstColumn = PNG_PASS_START_COL(pass);
        const int step = PNG_PASS_COL_OFFSET(pass);
        for (int j = 0; j < rows; ++j) {
            readRow();
            const std::uint32_t* pixels = turned(row_.data(), columns);
            const auto y = static_cast<std::size_t>(PNG_ROW_FROM_PASS_ROW(static_cast<png_uint_32>(j), pass));
            std::uint32_t* target = &evenRows_[y / 2 * width] + firstColumn;
            for (int i = 0; i < columns; ++i) {
                target[static_cast<std::size_t>(i) * static_cast<std::size_t>(step)] = pixels[i];
            }
        }
    }
    evenRowsRead_ = true;
}

const std::uint32_t* PngRows::next() {
    const int y = nextRow_++;
    if (interlaced_ && !evenRowsRead_) {
        readEvenRows();
    }
    if (interlaced_ && y % 2 == 0) {
        const std::size_t at = static_cast<std::size_t>(y / 2) * static_cast<std::size_t>(width_);
        // The rows handed over before this one are never read again.
        if (y % 128 == 0) {
            releasePages(&evenRows_[released_], &evenRows_[at]);
            released_ = at;
        }
        return &evenRows_[at];
    }
    readRow();
    return turned(row_.data(), width_);
}

void PngRows::skip() {
    const int y = nextRow_++;
    if (interlaced_ && !evenRowsRead_) {
        readEvenRows();
    }
    if (!interlaced_ || y % 2 == 1) {
        readRow();
    }
}

void PngRows::finish() {
    if (interlaced_ && !evenRowsRead_) {
        readEvenRows();
    }
    evenRows_.reset();
    Library& library = *library_;
    if (setjmp(png_jmpbuf(library.png)) != 0) {
        refuse(library);
    }
    png_read_end(library.png, nullptr);
}

}  // namespace rimok
