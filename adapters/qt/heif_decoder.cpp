// SPDX-License-Identifier: MIT
#include "adapters/qt/heif_decoder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "adapters/qt/fitting_set.h"
#include "adapters/qt/refusal.h"
#include "base/bmp.h"

#ifdef RIMOK_HAVE_LIBHEIF
#include <QColorSpace>
#include <QPointF>
#include <QString>

#include <libheif/heif.h>

#include "base/diagnostics.h"
#endif

namespace rimok {

// Tells HEIF from the first 12 bytes alone: a four-byte box size, which is not looked at, the box
// type and the major brand. Nothing is decoded, so a file accepted here can still be refused by
// decodeHeif.
bool looksLikeHeif(std::string_view file) {
    // A box of type "ftyp" first, its major brand one of HEIF's image brands.
    if (file.size() < 12 || file.substr(4, 4) != "ftyp") {
        return false;
    }
    const std::string_view brand = file.substr(8, 4);
    for (std::string_view heif : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif", "avis"}) {
        // Only the major brand counts: a file that names a HEIF brand solely among its compatible
        // brands is not taken.
        if (brand == heif) {
            return true;
        }
    }
    return false;
}

#ifndef RIMOK_HAVE_LIBHEIF

bool readsHeif() {
    return false;
}

std::string heifDecoderVersion() {
    return "no libheif";
}

// There is no return statement, so this relies on refusePicture never returning.
DecodedPicture decodeHeif(std::string_view, const std::vector<PictureSize>&) {
    refusePicture("HEIC and AVIF pictures are not supported: this build was made without libheif");
}

#else

namespace {

// These deleters let unique_ptr give libheif's objects back on every way out of decodeHeif,
// including a refusal halfway. The image goes first, then the handle, then the context, the
// reverse of the order in which they are made.
struct ContextFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleFree {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageFree {
    void operator()(heif_image* i) const { heif_image_release(i); }
};

// Turns a libheif error into a refusal that begins with the step that failed. The message may be
// null, which std::string cannot take, hence the fallback text.
void check(const heif_error& error, const char* what) {
    if (error.code != heif_error_Ok) {
        refusePicture(std::string(what) + ": " + (error.message ? error.message : "libheif failed"));
    }
}

// The colours an nclx box names (the primaries and transfer of video's numbering, what AVIF files
// carry instead of an ICC profile) as the ICC profile of that colour space; empty for sRGB, and for
// what Qt cannot describe, which is then shown as it is stored.
std::string nclxProfile(const heif_image_handle* handle) {
    heif_color_profile_nclx* nclx = nullptr;
    // A picture without an nclx box ends here, as does one whose box cannot be read; neither is an
    // error, the picture just gets no profile.
    if (heif_image_handle_get_nclx_color_profile(handle, &nclx).code != heif_error_Ok || !nclx) {
        return {};
    }
    // The values are copied and libheif's structure freed at once, so none of the returns below
    // has to free it.
    const heif_color_profile_nclx colours = *nclx;
    heif_nclx_color_profile_free(nclx);
    // Unspecified primaries are taken as BT.709's, which are also those of sRGB.
    const bool srgbPrimaries = colours.color_primaries == heif_color_primaries_ITU_R_BT_709_5 ||
                               colours.color_primaries == heif_color_primaries_unspecified;
    // The gamma matters only when the transfer becomes Gamma; for the other functions it stays 0.
    QColorSpace::TransferFunction transfer = QColorSpace::TransferFunction::SRgb;
    float gamma = 0;
    switch (colours.transfer_characteristics) {
        // BT.709's curve and its kin are so close to sRGB's that they are taken as it, as the
        // pictures' viewers take them.
        case heif_transfer_characteristic_ITU_R_BT_709_5:
        case heif_transfer_characteristic_unspecified:
        case heif_transfer_characteristic_ITU_R_BT_601_6:
        case heif_transfer_characteristic_IEC_61966_2_1:
        case heif_transfer_characteristic_ITU_R_BT_2020_2_10bit:
        case heif_transfer_characteristic_ITU_R_BT_2020_2_12bit:
            break;
        case heif_transfer_characteristic_linear:
            transfer = QColorSpace::TransferFunction::Linear;
            break;
        case heif_transfer_characteristic_ITU_R_BT_470_6_System_M:
            transfer = QColorSpace::TransferFunction::Gamma;
            gamma = 2.2f;
            break;
        case heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G:
            transfer = QColorSpace::TransferFunction::Gamma;
            gamma = 2.8f;
            break;
        // Any other transfer gives up on the primaries too and returns no profile; the decode
        // itself goes on, with a note on stderr.
        default:
            NoteOnStderr("the HEIF picture's colours (transfer " + std::to_string(colours.transfer_characteristics) +
                         ", a high dynamic range one or another Qt " + qVersion() +
                         " cannot apply) are shown as they are");
            return {};
    }
    // Both halves must match: BT.709 primaries with a linear transfer still need a profile, and so
    // do wider primaries with an sRGB curve.
    if (srgbPrimaries && transfer == QColorSpace::TransferFunction::SRgb) {
        return {};
    }
    // Primaries other than sRGB's are passed to Qt as the white, red, green and blue
    // chromaticities in the nclx structure, not by their number.
    const QColorSpace space =
        srgbPrimaries ? QColorSpace(QColorSpace::Primaries::SRgb, transfer, gamma)
                      : QColorSpace(QPointF(colours.color_primary_white_x, colours.color_primary_white_y),
                                    QPointF(colours.color_primary_red_x, colours.color_primary_red_y),
                                    QPointF(colours.color_primary_green_x, colours.color_primary_green_y),
                                    QPointF(colours.color_primary_blue_x, colours.color_primary_blue_y), transfer, gamma);
    if (!space.isValid()) {
        NoteOnStderr("the HEIF picture's colour primaries " + std::to_string(colours.color_primaries) +
                     " cannot be applied by Qt " + qVersion() + ", its colours are shown as they are");
        return {};
    }
    // Returned as ICC bytes, so that decodeHeif fills the same field whether the file embeds a
    // profile or only names its colours.
    return space.iccProfile().toStdString();
}

}  // namespace

bool readsHeif() {
    return true;
}

std::string heifDecoderVersion() {
    return std::string("libheif ") + heif_get_version();
}

// Opens the file, checks the size its header gives, takes the colour profile, has libheif decode
// the whole picture, then feeds its rows to a FittingSet that makes every requested size in one
// pass. Any failure on the way ends in a refusal, so a caller never gets a partly filled result.
DecodedPicture decodeHeif(std::string_view file, const std::vector<PictureSize>& sizes) {
    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context) {
        throw std::bad_alloc();
    }
    // The context reads from the caller's bytes without copying them, so the file must stay in
    // place until the picture is decoded.
    check(heif_context_read_from_memory_without_copy(context.get(), file.data(), file.size(), nullptr),
          "the HEIF file cannot be read");
    heif_image_handle* primary = nullptr;
    check(heif_context_get_primary_image_handle(context.get(), &primary), "the HEIF file has no primary picture");
    // The handle is owned only after the check has passed; until then primary may still be null.
    const std::unique_ptr<heif_image_handle, HandleFree> handle(primary);

    // The size is checked before any pixel is allocated.
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    if (width <= 0 || height <= 0) {
        refusePicture("no picture size in the HEIF file");
    }
    // The sides are widened before multiplying, as their product can overflow an int. The limit
    // itself is allowed: 8192 x 8192 is exactly 2^26 pixels and passes.
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxHeifPixels) {
        refusePicture(std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
                      std::to_string(kMaxHeifPixels) +
                      " for libheif, which holds the whole picture and takes longer than a make may take");
    }
    DecodedPicture decoded;
    const heif_color_profile_type profileType = heif_image_handle_get_color_profile_type(handle.get());
    // Both types hold raw ICC data, which is passed on unchanged; the nclx box is consulted only
    // when the handle reports neither.
    if (profileType == heif_color_profile_type_prof || profileType == heif_color_profile_type_rICC) {
        const std::size_t size = heif_image_handle_get_raw_color_profile_size(handle.get());
        // The string must have its full size before the call, because libheif writes straight into
        // its buffer.
        decoded.colourProfile.resize(size);
        check(heif_image_handle_get_raw_color_profile(handle.get(), decoded.colourProfile.data()),
              "the HEIF file's colour profile cannot be read");
    } else {
        decoded.colourProfile = nclxProfile(handle.get());
    }

    // Decides both the layout asked of libheif and the step between pixels below, which must
    // agree: four bytes with alpha, three without.
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    heif_image* decodedImage = nullptr;
    // The default options turn the picture as its rotation and mirroring boxes say.
    check(heif_decode_image(handle.get(), &decodedImage, heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr),
          "the HEIF picture cannot be decoded");
    const std::unique_ptr<heif_image, ImageFree> image(decodedImage);
    // The bytes from one row to the next, which can be more than the pixels fill, so rows are
    // found by the stride and never by w times the step.
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    // The size is read again from the decoded image, since turning can swap the sides; the fits,
    // the row buffer and the reported size all use these values.
    const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
    // The decoded size is checked on its own, here against the general pixel cap, before the fits
    // allocate anything from it.
    if (!plane || w <= 0 || h <= 0 || static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) > kMaxBmpPixels) {
        refusePicture("the HEIF picture decodes to no picture");
    }
    // Each row goes into the fits as it is turned into our pixels: libheif's picture is the only whole one.
    FittingSet fitting(w, h, sizes);
    // One buffer serves all rows: add copies or uses the pixels before the next row overwrites
    // them.
    std::vector<std::uint32_t> row(static_cast<std::size_t>(w));
    const int step = alpha ? 4 : 3;
    // Stops after the last row any fit reads, as libheif has already decoded everything and later
    // rows would only cost conversion time.
    for (int y = 0; y <= fitting.lastRow(); ++y) {
        // Unread rows are passed over without converting them, but still reported through skip, so
        // that the fits keep count.
        if (!fitting.wants(y)) {
            fitting.skip();
            continue;
        }
        const std::uint8_t* in = plane + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        for (int x = 0; x < w; ++x, in += step) {
            // Over black: each channel weighted by the alpha, rounded.
            const unsigned int a = alpha ? in[3] : 255u;
            // Adding 127 before dividing rounds to the nearest: 200 at alpha 128 gives 25727 /
            // 255, so 100. At alpha 255 each channel comes out unchanged, so opaque pictures lose
            // nothing.
            const auto over = [a](unsigned int c) { return (c * a + 127) / 255; };
            row[static_cast<std::size_t>(x)] = 0xFF000000u | over(in[0]) << 16 | over(in[1]) << 8 | over(in[2]);
        }
        fitting.add(row.data());
    }
    decoded.pictures = fitting.finish();
    // This is the size of the full turned picture, not of any fitted one.
    decoded.width = w;
    decoded.height = h;
    return decoded;
}

#endif

}  // namespace rimok
