// SPDX-License-Identifier: MIT
#include "adapters/qt/webp_decoder.h"

#include <webp/decode.h>

#include <QtGui/qrgb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "adapters/qt/embedded_profile.h"
#include "adapters/qt/fitting_set.h"
#include "adapters/qt/refusal.h"
#include "adapters/qt/webp_first_frame.h"
#include "base/bmp.h"

namespace rimok {

namespace {

// Turns a WebP file into opaque pictures fitted to the sizes asked for. decodeWebp looks for an
// animation first: its first frame is decoded whole, then fed row by row, on a black canvas, into
// a FittingSet. A still is decoded at the reduced size decodeSize picks and handed to fittedWhole.
// On both paths readFeatures must run before decodedStill, as it initialises the config, fills in
// config.input and refuses oversized pictures before their pixels are allocated.
constexpr std::uint32_t kBlack = 0xFF000000u;

bool sized(PictureSize size) {
    return size.width > 0 && size.height > 0;
}

// The size to decode a width x height picture at: the smallest that still covers every size asked
// for, its aspect ratio kept; the picture's own when any size wants it whole or larger.
PictureSize decodeSize(int width, int height, const std::vector<PictureSize>& sizes) {
    // The largest ratio of a wanted side to the picture's side binds. For 4000 x 3000 and the
    // sizes 1920 x 1080 and 1280 x 1024 the ratios are 0.48, 0.36, 0.32 and 0.341, so 0.48 wins
    // and the result is 1920 x 1440.
    double scale = 0;
    for (const PictureSize size : sizes) {
        if (!sized(size)) {
            return {width, height};
        }
        scale = std::max(
            {scale, static_cast<double>(size.width) / width, static_cast<double>(size.height) / height});
    }
    // The scale is still 0 when no sizes were given; from 1 up the decoder would have to enlarge,
    // so the picture keeps its own size.
    if (scale <= 0 || scale >= 1) {
        return {width, height};
    }
    // Rounded up, so that each side still covers every size.
    const auto covering = [scale](int side) {
        // The small subtraction keeps a product that lands a hair above a whole number, such as
        // 1920.0000000000002, from becoming 1921.
        return std::max(1, static_cast<int>(std::ceil(side * scale - 1e-9)));
    };
    PictureSize decoded{covering(width), covering(height)};
    // Makes up for a side that floating point left one short. With the scale below 1 no wanted
    // side exceeds the picture's, so this cannot enlarge it.
    for (const PictureSize size : sizes) {
        decoded.width = std::max(decoded.width, size.width);
        decoded.height = std::max(decoded.height, size.height);
    }
    return decoded;
}

std::string statusName(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_OK:
            return "no error";
        case VP8_STATUS_OUT_OF_MEMORY:
            return "out of memory";
        case VP8_STATUS_INVALID_PARAM:
            return "invalid parameter";
        case VP8_STATUS_BITSTREAM_ERROR:
            return "the data is damaged";
        case VP8_STATUS_UNSUPPORTED_FEATURE:
            return "a feature libwebp does not support";
        case VP8_STATUS_SUSPENDED:
        case VP8_STATUS_NOT_ENOUGH_DATA:
            return "the file ends before the picture does";
        case VP8_STATUS_USER_ABORT:
            break;
    }
    // Reached by a user abort and by any status value the switch does not list.
    return "libwebp failed";
}

// A still WebP decoded at `size` (the picture's own, or smaller), composited over black as Qt's
// premultiplication rounds it.
Picture decodedStill(std::string_view file, WebPDecoderConfig& config, PictureSize size) {
    Picture picture;
    picture.width = size.width;
    picture.height = size.height;
    picture.pixels.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    config.options.use_threads = 0;
    if (size.width != config.input.width || size.height != config.input.height) {
        config.options.use_scaling = 1;
        config.options.scaled_width = size.width;
        config.options.scaled_height = size.height;
    }
    // Blue, green, red and alpha bytes: 0xAARRGGBB words, straight into the picture's pixels.
    config.output.colorspace = MODE_BGRA;
    // libwebp writes into the vector's own memory, so the pixels must not be resized until
    // decoding is over.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = reinterpret_cast<std::uint8_t*>(picture.pixels.data());
    config.output.u.RGBA.stride = size.width * 4;
    config.output.u.RGBA.size = picture.pixels.size() * 4;
    const VP8StatusCode status =
        WebPDecode(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), &config);
    // Leaves the external pixels alone, and comes before the status check because refusePicture
    // does not return.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
        refusePicture("the WebP data cannot be decoded: " + statusName(status));
    }
    // Without alpha libwebp has already written 0xFF as each alpha byte. With it, half-transparent
    // white 0x80FFFFFF premultiplies to 0x80808080 and ends as 0xFF808080.
    if (config.input.has_alpha) {
        std::transform(picture.pixels.begin(), picture.pixels.end(), picture.pixels.begin(),
                       [](std::uint32_t pixel) { return qPremultiply(pixel) | kBlack; });
    }
    return picture;
}

// The file's headers, refused when libwebp cannot read them or the picture is above the cap.
void readFeatures(std::string_view file, WebPDecoderConfig& config) {
    // Fails when the library's decoder interface does not match the headers this was built with.
    if (!WebPInitDecoderConfig(&config)) {
        refusePicture("libwebp cannot start");
    }
    const VP8StatusCode status =
        WebPGetFeatures(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), &config.input);
    if (status != VP8_STATUS_OK) {
        refusePicture("the WebP headers cannot be read: " + statusName(status));
    }
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(config.input.width) * static_cast<std::uint64_t>(config.input.height);
    const std::string size = std::to_string(config.input.width) + " x " + std::to_string(config.input.height);
    if (pixels > kMaxBmpPixels) {
        refusePicture(size + " pixels, more than " + std::to_string(kMaxBmpPixels));
    }
    // Lossless data (a lossless picture, or the alpha of a lossy one) is held whole by libwebp.
    if ((config.input.format == 2 || config.input.has_alpha) && pixels > kMaxLosslessWebpPixels) {
        refusePicture("the WebP's " + size + " pixels are compressed losslessly" +
                      (config.input.format == 2 ? "" : " (its alpha)") + ", more than " +
                      std::to_string(kMaxLosslessWebpPixels) +
                      ": libwebp holds them all at 4 to 5 bytes each while it decodes them");
    }
}

// The product is taken in 64 bits: canvas sides come from 24-bit fields, and two of 2^24 would
// overflow an int.
void refuseAboveMaxPixels(int width, int height) {
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxBmpPixels) {
        refusePicture(std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
                      std::to_string(kMaxBmpPixels));
    }
}

// The first frame on its canvas, fed a canvas row at a time into the fits.
std::vector<Picture> fittedFrame(const WebpFrame& frame, const std::vector<PictureSize>& sizes) {
    // readFeatures below sees only the frame's own size, and a tiny frame may claim a huge canvas.
    refuseAboveMaxPixels(frame.canvasWidth, frame.canvasHeight);
    WebPDecoderConfig config;
    readFeatures(frame.still, config);
    const Picture still = decodedStill(frame.still, config, {config.input.width, config.input.height});
    // Keeps the row copy below inside the canvas row. It tests the size the frame really decodes
    // to, not the one the animation's frame header states.
    if (frame.left + still.width > frame.canvasWidth || frame.top + still.height > frame.canvasHeight) {
        refusePicture("the WebP animation's first frame does not fit in its canvas");
    }
    FittingSet fitting(frame.canvasWidth, frame.canvasHeight, sizes);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(frame.canvasWidth), kBlack);
    for (int y = 0; y < frame.canvasHeight; ++y) {
        // Each canvas row is answered by exactly one skip or add, in order from the top.
        if (!fitting.wants(y)) {
            fitting.skip();
            continue;
        }
        // Negative above the frame: with top 10 and a height of 16, canvas rows 10 to 25 take
        // frame rows 0 to 15.
        const int frameRow = y - frame.top;
        if (frameRow >= 0 && frameRow < still.height) {
            const auto from = still.pixels.begin() + static_cast<std::ptrdiff_t>(frameRow) * still.width;
            std::copy(from, from + still.width, row.begin() + frame.left);
        }
        fitting.add(row.data());
        if (frameRow >= 0 && frameRow < still.height) {
            // The one row buffer is reused, so the frame's span goes back to black; otherwise the
            // frame's last row would be repeated on the canvas rows below it.
            std::fill(row.begin() + frame.left, row.begin() + frame.left + still.width, kBlack);
        }
    }
    return fitting.finish();
}

}  // namespace

std::string webpDecoderVersion() {
    // Packed one byte a part, so 0x0A0B0C reads as 10.11.12.
    const int version = WebPGetDecoderVersion();
    return "libwebp " + std::to_string(version >> 16) + "." + std::to_string((version >> 8) & 0xFF) + "." +
           std::to_string(version & 0xFF);
}

DecodedPicture decodeWebp(std::string_view file, const std::vector<PictureSize>& sizes) {
    DecodedPicture decoded;
    // Read from the whole file, since the still made from an animation's frame carries only that
    // frame's data.
    decoded.colourProfile = webpColourProfile(file);
    if (const std::optional<WebpFrame> frame = firstWebpFrame(file)) {
        decoded.width = frame->canvasWidth;
        decoded.height = frame->canvasHeight;
        decoded.pictures = fittedFrame(*frame, sizes);
        return decoded;
    }
    WebPDecoderConfig config;
    readFeatures(file, config);
    // firstWebpFrame gives nothing both for a still and for an animation with broken chunks; the
    // header's flag tells them apart.
    if (config.input.has_animation) {
        refusePicture("the WebP animation's chunks do not fit in the file");
    }
    // The file's own size is reported, not the reduced one decoded next.
    decoded.width = config.input.width;
    decoded.height = config.input.height;
    Picture picture = decodedStill(file, config, decodeSize(decoded.width, decoded.height, sizes));
    decoded.pictures = fittedWhole(std::move(picture), sizes);
    return decoded;
}

}  // namespace rimok
