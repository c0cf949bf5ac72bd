// SPDX-License-Identifier: MIT
#include "adapters/qt/jpeg_decoder.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "adapters/qt/orientation.h"
#include "adapters/qt/refusal.h"
#include "base/bmp.h"

namespace rimok {

namespace {

// libjpeg reports through these: an error ends the decode with a jump back to where it started
// (libjpeg is C: no exception may pass through it), a warning is kept for the verdict.
struct Errors {
    jpeg_error_mgr library;
    std::jmp_buf jump;
    char error[JMSG_LENGTH_MAX] = {};
    // The first warning that means the picture is damaged; empty while there is none.
    char damage[JMSG_LENGTH_MAX] = {};
};

// libjpeg's warnings that leave every pixel as the file means it; any other warning (data cut short,
// corrupt scan data, a bad Huffman code) means the picture is damaged.
bool harmless(int code) {
    return code == JWRN_EXTRANEOUS_DATA || code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM ||
           code == JWRN_BOGUS_ICC;
}

extern "C" void onError(j_common_ptr info) {
    auto* errors = reinterpret_cast<Errors*>(info->err);
    (*info->err->format_message)(info, errors->error);
    std::longjmp(errors->jump, 1);
}

extern "C" void onMessage(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<Errors*>(info->err);
    // Levels above -1 are trace notes, not warnings.
    if (level == -1 && !harmless(info->err->msg_code) && errors->damage[0] == '\0') {
        (*info->err->format_message)(info, errors->damage);
    }
}

// Everything a decode holds, in one place that the jump back leaves intact.
struct Run {
    jpeg_decompress_struct info{};
    Errors errors{};
    bool created = false;
    std::string_view file;
    int coverWidth = 0;
    int coverHeight = 0;
    DecodedPicture decoded;
    std::vector<std::uint32_t> row;
    std::vector<unsigned char> cmykRow;
    std::string refusal;  // set before a jump back that is no library error

    Run() = default;
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    ~Run() {
        if (created) {
            jpeg_destroy_decompress(&info);
        }
    }
};

// The largest of the DCT's reductions whose picture still covers the target; 1 without a target.
// A reduced picture that meets the target exactly on one side is only cropped on the other, to whole
// pixels: where that crop is odd, it would lie half a reduced pixel away from where the whole
// picture's fitting puts it, so the next larger picture is taken, which the fitting then shrinks
// with the crop where it belongs.
unsigned int reductionFor(const jpeg_decompress_struct& info, int coverWidth, int coverHeight, bool swapped) {
    if (coverWidth <= 0 || coverHeight <= 0) {
        return 1;
    }
    const unsigned long width = static_cast<unsigned long>(swapped ? coverHeight : coverWidth);
    const unsigned long height = static_cast<unsigned long>(swapped ? coverWidth : coverHeight);
    for (unsigned int denominator : {8u, 4u, 2u}) {
        // libjpeg rounds a reduced side up.
        const unsigned long w = (info.image_width + denominator - 1) / denominator;
        const unsigned long h = (info.image_height + denominator - 1) / denominator;
        if (w < width || h < height) {
            continue;
        }
        const bool onlyCropped = w == width || h == height;
        if (onlyCropped && ((w - width) % 2 != 0 || (h - height) % 2 != 0)) {
            continue;
        }
        return denominator;
    }
    return 1;
}

// The stored orientation from the APP1 markers libjpeg kept.
Orientation orientationOf(const jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1) {
            const Orientation o = exifOrientation(
                std::string_view(reinterpret_cast<const char*>(marker->data), marker->data_length));
            if (o != Orientation::Upright) {
                return o;
            }
        }
    }
    return Orientation::Upright;
}

// Adobe's CMYK, as libjpeg gives it, turned into RGB the way Qt's reader always turned it.
void cmykToRgb(const unsigned char* in, std::uint32_t* out, unsigned int count) {
    for (unsigned int i = 0; i < count; ++i, in += 4) {
        const unsigned int k = in[3];
        out[i] = 0xFF000000u | (k * in[0] / 255) << 16 | (k * in[1] / 255) << 8 | (k * in[2] / 255);
    }
}

// The decode itself, between the jump's start and every libjpeg call: false when libjpeg failed or
// the file was refused. Only the run's members change after the jump is set, so nothing is lost by
// jumping back.
bool decodeInto(Run& run) {
    if (setjmp(run.errors.jump) != 0) {
        return false;
    }
    jpeg_decompress_struct& info = run.info;
    jpeg_create_decompress(&info);
    run.created = true;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(run.file.data()),
                 static_cast<unsigned long>(run.file.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&info, TRUE);

    // The size is checked before any pixel is allocated.
    if (std::uint64_t{info.image_width} * info.image_height > kMaxBmpPixels) {
        run.refusal = std::to_string(info.image_width) + " x " + std::to_string(info.image_height) +
                      " pixels, more than " + std::to_string(kMaxBmpPixels);
        return false;
    }
    JOCTET* profile = nullptr;
    unsigned int profileSize = 0;
    if (jpeg_read_icc_profile(&info, &profile, &profileSize) && profile) {
        run.decoded.colourProfile.assign(reinterpret_cast<const char*>(profile), profileSize);
        std::free(profile);
    }
    const Orientation orientation = orientationOf(info);
    const bool swapped = swapsSides(orientation);
    run.decoded.width = static_cast<std::int32_t>(swapped ? info.image_height : info.image_width);
    run.decoded.height = static_cast<std::int32_t>(swapped ? info.image_width : info.image_height);

    info.scale_num = 1;
    info.scale_denom = reductionFor(info, run.coverWidth, run.coverHeight, swapped);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // Blue, green, red and an opaque alpha byte: 0xFFRRGGBB words in memory, the picture's own form.
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&info);

    const auto width = static_cast<std::int32_t>(info.output_width);
    const auto height = static_cast<std::int32_t>(info.output_height);
    Picture& picture = run.decoded.picture;
    picture.width = swapped ? height : width;
    picture.height = swapped ? width : height;
    picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    run.row.resize(static_cast<std::size_t>(width));
    if (cmyk) {
        run.cmykRow.resize(static_cast<std::size_t>(width) * 4);
    }
    const UprightPlacement placement{orientation, width, height};
    while (info.output_scanline < info.output_height) {
        const auto y = static_cast<std::int32_t>(info.output_scanline);
        std::uint32_t* target = orientation == Orientation::Upright
                                    ? &picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)]
                                    : run.row.data();
        JSAMPROW rows[1] = {cmyk ? run.cmykRow.data() : reinterpret_cast<JSAMPROW>(target)};
        jpeg_read_scanlines(&info, rows, 1);
        if (cmyk) {
            cmykToRgb(run.cmykRow.data(), target, info.output_width);
        }
        if (orientation != Orientation::Upright) {
            for (std::int32_t x = 0; x < width; ++x) {
                picture.pixels[placement.index(x, y)] = target[x];
            }
        }
    }
    // Reading on to the end marker is what tells a file cut short after its last row.
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

std::string jpegDecoderVersion() {
    // A bare number in jconfig.h (2.1.5), not a string.
    constexpr int kVersion = LIBJPEG_TURBO_VERSION_NUMBER;
    return "libjpeg-turbo " + std::to_string(kVersion / 1000000) + "." + std::to_string(kVersion / 1000 % 1000) +
           "." + std::to_string(kVersion % 1000);
}

DecodedPicture decodeJpeg(std::string_view file, int coverWidth, int coverHeight) {
    Run run;
    run.file = file;
    run.coverWidth = coverWidth;
    run.coverHeight = coverHeight;
    run.info.err = jpeg_std_error(&run.errors.library);
    run.errors.library.error_exit = onError;
    run.errors.library.emit_message = onMessage;
    if (!decodeInto(run)) {
        refusePicture(run.refusal.empty() ? "the JPEG data cannot be decoded: " + std::string(run.errors.error)
                                          : run.refusal);
    }
    if (run.errors.damage[0] != '\0') {
        refusePicture("the JPEG data is damaged: " + std::string(run.errors.damage));
    }
    return std::move(run.decoded);
}

}  // namespace rimok
