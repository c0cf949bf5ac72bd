// SPDX-License-Identifier: MIT
#include "adapters/qt/png_decoder.h"

#include <png.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QtGui/qrgb.h>

#include <algorithm>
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
    refusePicture("the PNG data cannot be decoded: " + (library.error.empty() ? "libpng failed" : library.error));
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

// No chunk that libpng still keeps (the palette, the transparency) needs more.
constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;

}  // namespace

PngRows::PngRows(std::string_view file) : library_(std::make_unique<Library>()) {
    // The header chunk's size, read before libpng allocates anything: the header is the first chunk
    // of every PNG, which libpng itself then checks.
    if (file.size() >= 8 + 8 + 8 && file.substr(12, 4) == "IHDR") {
        const std::uint64_t width = bigEndian32(file, 16);
        const std::uint64_t height = bigEndian32(file, 20);
        if (width * height > kMaxBmpPixels) {
            refusePicture(std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
                          std::to_string(kMaxBmpPixels));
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
    png_read_info(png, info);

    width_ = static_cast<int>(png_get_image_width(png, info));
    height_ = static_cast<int>(png_get_image_height(png, info));
    const int colourType = png_get_color_type(png, info);
    alpha_ = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    interlaced_ = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;

    // Whatever the file holds becomes 8-bit blue, green, red and alpha (or filler) bytes: 0xAARRGGBB
    // words in memory. 16-bit channels with alpha stay 16 bits, native, until they are premultiplied,
    // which is where Qt rounded them; an interlaced picture is held whole, so at 8 bytes a pixel only
    // a moment at a time.
    png_set_expand(png);
    deep_ = png_get_bit_depth(png, info) == 16 && alpha_ && !interlaced_;
    if (deep_) {
        png_set_swap(png);
    } else {
        png_set_scale_16(png);
    }
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) {
        png_set_gray_to_rgb(png);
    }
    png_set_bgr(png);
    if (!alpha_) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    if (interlaced_) {
        png_set_interlace_handling(png);
    }
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width_) * (deep_ ? 8 : 4)) {
        png_error(png, "the rows do not come out as 4 or 8 bytes a pixel");
    }
    row_.resize(static_cast<std::size_t>(width_));
    if (deep_) {
        deepRow_.resize(static_cast<std::size_t>(width_) * 4);
    }
}

PngRows::~PngRows() = default;

namespace {

// A 16-bit channel premultiplied by its 16-bit alpha, then rounded to the nearest 8-bit value: Qt's
// roundings, both.
std::uint32_t premultipliedTo8(std::uint32_t channel, std::uint32_t alpha) {
    const std::uint32_t t = channel * alpha;
    const std::uint32_t premultiplied = (t + (t >> 16) + 0x8000u) >> 16;
    return (premultiplied * 255 + 32895) >> 16;
}

}  // namespace

// The row composited over black, as Qt's premultiplication rounds it, in place.
const std::uint32_t* PngRows::turned(std::uint32_t* row) const {
    if (deep_) {
        const std::uint16_t* in = deepRow_.data();
        for (int x = 0; x < width_; ++x, in += 4) {
            const std::uint32_t a = in[3];
            row[x] = 0xFF000000u | premultipliedTo8(in[2], a) << 16 | premultipliedTo8(in[1], a) << 8 |
                     premultipliedTo8(in[0], a);
        }
        return row;
    }
    if (alpha_) {
        std::transform(row, row + width_, row, [](std::uint32_t pixel) { return qPremultiply(pixel) | 0xFF000000u; });
    }
    return row;
}

void PngRows::readInterlaced() {
    whole_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    Library& library = *library_;
    if (setjmp(png_jmpbuf(library.png)) != 0) {
        refuse(library);
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y) {
        rows[static_cast<std::size_t>(y)] = reinterpret_cast<png_bytep>(&whole_[static_cast<std::size_t>(y) * width_]);
    }
    png_read_image(library.png, rows.data());
}

const std::uint32_t* PngRows::next() {
    const int y = nextRow_++;
    if (interlaced_) {
        if (whole_.empty()) {
            readInterlaced();
        }
        std::uint32_t* row = &whole_[static_cast<std::size_t>(y) * width_];
        // The rows handed over before this one are never read again.
        if (y % 64 == 0) {
            releasePages(whole_.data() + released_, row);
            released_ = static_cast<std::size_t>(y) * width_;
        }
        return turned(row);
    }
    Library& library = *library_;
    if (setjmp(png_jmpbuf(library.png)) != 0) {
        refuse(library);
    }
    png_read_row(library.png, deep_ ? reinterpret_cast<png_bytep>(deepRow_.data()) : reinterpret_cast<png_bytep>(row_.data()),
                 nullptr);
    return turned(row_.data());
}

void PngRows::skip() {
    if (interlaced_) {
        if (whole_.empty()) {
            readInterlaced();
        }
        ++nextRow_;
        return;
    }
    ++nextRow_;
    Library& library = *library_;
    if (setjmp(png_jmpbuf(library.png)) != 0) {
        refuse(library);
    }
    png_read_row(library.png, deep_ ? reinterpret_cast<png_bytep>(deepRow_.data()) : reinterpret_cast<png_bytep>(row_.data()),
                 nullptr);
}

void PngRows::finish() {
    if (interlaced_ && whole_.empty()) {
        readInterlaced();
    }
    std::vector<std::uint32_t>().swap(whole_);
    Library& library = *library_;
    if (setjmp(png_jmpbuf(library.png)) != 0) {
        refuse(library);
    }
    png_read_end(library.png, nullptr);
}

}  // namespace rimok
