// SPDX-License-Identifier: MIT
#include "adapters/qt/jpeg_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "adapters/qt/fitting_set.h"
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
    std::vector<PictureSize> sizes;
    Orientation orientation = Orientation::Upright;
    DecodedPicture decoded;
    std::optional<FittingSet> fitting;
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
unsigned int reductionFor(const jpeg_decompress_struct& info, PictureSize cover, bool swapped) {
    if (cover.width <= 0 || cover.height <= 0) {
        return 1;
    }
    const unsigned long width = static_cast<unsigned long>(swapped ? cover.height : cover.width);
    const unsigned long height = static_cast<unsigned long>(swapped ? cover.width : cover.height);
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

// The reduction that serves every size: the finest any of them needs.
unsigned int reductionForAll(const jpeg_decompress_struct& info, const std::vector<PictureSize>& sizes,
                             bool swapped) {
    unsigned int reduction = 8;
    for (const PictureSize size : sizes) {
        reduction = std::min(reduction, reductionFor(info, size, swapped));
    }
    return reduction;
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

// A progressive JPEG larger than this is refused (a baseline one is decoded at the scale the screen
// needs, which costs little).
constexpr std::uint64_t kMaxProgressiveJpegPixels = std::uint64_t{1} << 27;

// What the program holds besides the decoder's buffers: its own code and libraries, Qt's among them.
constexpr std::uint64_t kOwnMemory = 24ull << 20;

// A progressive JPEG, or one whose colours come in scans of their own, is decoded from its DCT
// coefficients of the whole picture, which libjpeg holds until the last scan is in: two bytes per
// coefficient, 64 to a block, every block of every colour at its own sampling. A photo saved
// progressive with its colours at full resolution (what editors write at high quality) needs 6 bytes
// a pixel so, and is decoded: refused, it would leave its user without a wallpaper. What is refused
// is a header claiming a picture its data cannot hold, and more than the largest picture of any
// format may take (4 bytes a pixel at the pixel cap).
std::optional<std::string> coefficientsTooLarge(const jpeg_decompress_struct& info, std::size_t fileSize) {
    if (!info.progressive_mode && info.comps_in_scan >= info.num_components) {
        return std::nullopt;
    }
    std::uint64_t blocks = 0;
    std::uint64_t bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        const auto roundUp = [](std::uint64_t n, std::uint64_t to) { return (n + to - 1) / to * to; };
        blocks += std::uint64_t{component.width_in_blocks} * component.height_in_blocks;
        bytes += roundUp(component.width_in_blocks, static_cast<std::uint64_t>(component.h_samp_factor)) *
                 roundUp(component.height_in_blocks, static_cast<std::uint64_t>(component.v_samp_factor)) *
                 sizeof(JBLOCK);
    }
    // Each block's first scan gives it at least one Huffman code, a bit at the least (arithmetic
    // coding, which can take less, is not held to it): a few hundred bytes claiming 8000 x 8000
    // pixels would otherwise have libjpeg allocate and clear 380 MB before their data ran out.
    if (!info.arith_code && std::uint64_t{fileSize} * 8 < blocks) {
        return "the JPEG of " + std::to_string(fileSize) + " bytes is too short for the " +
               std::to_string(blocks) + " blocks its header claims";
    }
    const std::uint64_t allowed =
        4 * kMaxBmpPixels + (64ull << 20) - kOwnMemory - std::min<std::uint64_t>(fileSize, 40ull << 20);
    if (bytes <= allowed) {
        return std::nullopt;
    }
    const std::uint64_t pixels = std::uint64_t{info.image_width} * info.image_height;
    return "the JPEG's scans need " + std::to_string(bytes >> 20) + " MiB of coefficients for " +
           std::to_string(pixels) + " pixels, more than the " + std::to_string(allowed >> 20) +
           " MiB the largest picture may take";
}

// The headers, up to the first scan, with the markers kept that say the orientation and the profile.
void readHeaders(Run& run) {
    jpeg_decompress_struct& info = run.info;
    jpeg_create_decompress(&info);
    run.created = true;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(run.file.data()),
                 static_cast<unsigned long>(run.file.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&info, TRUE);
}

// Why the headers' picture is not decoded, checked before any pixel is allocated; empty when it is.
std::string refusalOfSize(const jpeg_decompress_struct& info, std::size_t fileSize) {
    const std::uint64_t pixels = std::uint64_t{info.image_width} * info.image_height;
    const std::string size = std::to_string(info.image_width) + " x " + std::to_string(info.image_height);
    if (pixels > kMaxBmpPixels) {
        return size + " pixels, more than " + std::to_string(kMaxBmpPixels);
    }
    // Every scan of a progressive JPEG is decoded over the whole picture, however few of its pixels
    // the screen needs: 2^27 pixels take libjpeg about a second here, twice that as many two.
    if (info.progressive_mode && pixels > kMaxProgressiveJpegPixels) {
        return "a progressive JPEG of " + size + " pixels, more than " + std::to_string(kMaxProgressiveJpegPixels) +
               ": libjpeg decodes every scan over the whole picture, longer than a make may take";
    }
    return coefficientsTooLarge(info, fileSize).value_or("");
}

// The profile, the orientation and the file's own upright size.
void readDescription(Run& run) {
    jpeg_decompress_struct& info = run.info;
    JOCTET* profile = nullptr;
    unsigned int profileSize = 0;
    if (jpeg_read_icc_profile(&info, &profile, &profileSize) && profile) {
        run.decoded.colourProfile.assign(reinterpret_cast<const char*>(profile), profileSize);
        std::free(profile);
    }
    run.orientation = orientationOf(info);
    const bool swapped = swapsSides(run.orientation);
    run.decoded.width = static_cast<std::int32_t>(swapped ? info.image_height : info.image_width);
    run.decoded.height = static_cast<std::int32_t>(swapped ? info.image_width : info.image_height);
}

// Decoding starts at the scale that serves every size, in the picture's own pixel form.
void startDecoding(Run& run) {
    jpeg_decompress_struct& info = run.info;
    info.scale_num = 1;
    info.scale_denom = reductionForAll(info, run.sizes, swapsSides(run.orientation));
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // Blue, green, red and an opaque alpha byte: 0xFFRRGGBB words in memory, the picture's own form.
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    run.row.resize(info.output_width);
    if (cmyk) {
        run.cmykRow.resize(std::size_t{info.output_width} * 4);
    }
    run.fitting.emplace(static_cast<int>(info.output_width), static_cast<int>(info.output_height), run.sizes,
                        run.orientation);
}

// Every row, handed to the fits as it comes; reading on to the end marker is what tells a file cut
// short after its last row, so the rows no fit reads are decoded too, and dropped.
void readRows(Run& run) {
    jpeg_decompress_struct& info = run.info;
    FittingSet& fitting = *run.fitting;
    const bool cmyk = !run.cmykRow.empty();
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {cmyk ? run.cmykRow.data() : reinterpret_cast<JSAMPROW>(run.row.data())};
        jpeg_read_scanlines(&info, rows, 1);
        if (!fitting.wants(fitting.nextRow())) {
            fitting.skip();
            continue;
        }
        if (cmyk) {
            cmykToRgb(run.cmykRow.data(), run.row.data(), info.output_width);
        }
        fitting.add(run.row.data());
    }
    jpeg_finish_decompress(&info);
}

// The decode itself, between the jump's start and every libjpeg call: false when libjpeg failed or
// the file was refused. Only the run's members change after the jump is set, so nothing is lost by
// jumping back.
bool decodeInto(Run& run) {
    if (setjmp(run.errors.jump) != 0) {
        return false;
    }
    readHeaders(run);
    run.refusal = refusalOfSize(run.info, run.file.size());
    if (!run.refusal.empty()) {
        return false;
    }
    readDescription(run);
    startDecoding(run);
    readRows(run);
    return true;
}

}  // namespace

std::string jpegDecoderVersion() {
    // A bare number in jconfig.h (2.1.5), not a string.
    constexpr int kVersion = LIBJPEG_TURBO_VERSION_NUMBER;
    return "libjpeg-turbo " + std::to_string(kVersion / 1000000) + "." + std::to_string(kVersion / 1000 % 1000) +
           "." + std::to_string(kVersion % 1000);
}

namespace {

void startRun(Run& run, std::string_view file, const std::vector<PictureSize>& sizes) {
    run.file = file;
    run.sizes = sizes;
    run.info.err = jpeg_std_error(&run.errors.library);
    run.errors.library.error_exit = onError;
    run.errors.library.emit_message = onMessage;
}

bool readSizes(Run& run, PictureSize& decoded) {
    if (setjmp(run.errors.jump) != 0) {
        return false;
    }
    readHeaders(run);
    run.orientation = orientationOf(run.info);
    run.info.scale_num = 1;
    run.info.scale_denom = reductionForAll(run.info, run.sizes, swapsSides(run.orientation));
    jpeg_calc_output_dimensions(&run.info);
    decoded = {static_cast<int>(run.info.output_width), static_cast<int>(run.info.output_height)};
    return true;
}

}  // namespace

PictureSize jpegDecodedSize(std::string_view file, const std::vector<PictureSize>& sizes) {
    Run run;
    startRun(run, file, sizes);
    PictureSize decoded;
    return readSizes(run, decoded) ? decoded : PictureSize{};
}

DecodedPicture decodeJpeg(std::string_view file, const std::vector<PictureSize>& sizes) {
    Run run;
    startRun(run, file, sizes);
    if (!decodeInto(run)) {
        refusePicture(run.refusal.empty() ? "the JPEG data cannot be decoded: " + std::string(run.errors.error)
                                          : run.refusal);
    }
    if (run.errors.damage[0] != '\0') {
        refusePicture("the JPEG data is damaged: " + std::string(run.errors.damage));
    }
    run.decoded.pictures = run.fitting->finish();
    return std::move(run.decoded);
}

}  // namespace rimok
