// SPDX-License-Identifier: MIT
// Any bytes as a base picture for Qt's readers: our checks and the readers either refuse them with the
// invalid-bitmap error or give a whole opaque picture that covers the screen (or is the file's whole
// picture), which fitted to the screen has the screen's size, stays opaque, and keeps every channel
// within the range the picture's own pixels span.

#include <webp/decode.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "adapters/qt/qt_picture_reader.h"
#include "adapters/qt/svg_renderer.h"
#include "adapters/qt/webp_first_frame.h"
#include "base/error.h"
#include "base/messages.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/gui_application.h"

namespace rimok {
namespace {

// Decoding fills every pixel the headers claim, which a file of a few bytes may make the reader's cap
// of 2^28: the fuzzer would spend its time filling memory. Larger claims are left to the reader's
// own tests (tests/adapters/qt).
constexpr std::int64_t kDecodedPixelsMax = std::int64_t{1} << 22;

std::int64_t claimedPixels(std::string_view bytes) {
    // A WebP's size from libwebp and our own reading of an animation's canvas, which read only the
    // headers; Qt's WebP reader paints an animation's canvas to tell its size.
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP") {
        WebPBitstreamFeatures features;
        std::int64_t pixels = 0;
        if (WebPGetFeatures(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &features) ==
            VP8_STATUS_OK) {
            pixels = std::int64_t{features.width} * features.height;
        }
        if (const std::optional<WebpFrame> frame = firstWebpFrame(bytes)) {
            pixels = std::max(pixels, std::int64_t{frame->canvasWidth} * frame->canvasHeight);
        }
        return pixels;
    }
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(0);  // only the headers are read here
    const QSize size = reader.size();
    return size.isValid() ? std::int64_t{size.width()} * size.height() : 0;
}

}  // namespace
}  // namespace rimok

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rimok;
    fuzz::startGuiApplication();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (size == 0 || claimedPixels(bytes) > kDecodedPixelsMax) {
        return 0;
    }
    // A screen from the last bytes: wider, narrower, taller or flatter than the picture. The reader
    // fits the picture to it while it decodes, alone (as finely as that screen needs) and beside the
    // whole picture (from the whole picture's pixels).
    const int width = 1 + static_cast<unsigned char>(bytes[size - 1]) % 97;
    const int height = 1 + static_cast<unsigned char>(bytes[size / 2]) % 89;
    DecodedPicture alone;
    DecodedPicture decoded;
    try {
        alone = QtPictureReader().decode(bytes, width, height);
        decoded = QtPictureReader().decode(bytes, {PictureSize{width, height}, PictureSize{}});
    } catch (const RimokError& refused) {
        FUZZ_CHECK(std::string_view(refused.what()) == msg::kInvalidBitmap);
        FUZZ_CHECK(!refused.reason().empty());
        return 0;
    }
    FUZZ_CHECK(alone.pictures.size() == 1 && decoded.pictures.size() == 2);
    FUZZ_CHECK(alone.width == decoded.width && alone.height == decoded.height);
    const Picture& picture = decoded.pictures[1];
    const std::int64_t pixels = std::int64_t{picture.width} * picture.height;
    FUZZ_CHECK(picture.width == decoded.width && picture.height == decoded.height);
    FUZZ_CHECK(picture.width > 0 && picture.height > 0);
    FUZZ_CHECK(picture.pixels.size() == static_cast<std::size_t>(pixels));
    std::array<std::uint32_t, 3> low{255, 255, 255}, high{0, 0, 0};
    for (const std::uint32_t pixel : picture.pixels) {
        FUZZ_CHECK((pixel >> 24) == 0xFF);
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t value = (pixel >> (8 * c)) & 0xFF;
            low[c] = std::min(low[c], value);
            high[c] = std::max(high[c], value);
        }
    }
    // A drawing is drawn anew at the screen's size, where its edges may blend otherwise.
    const bool drawn = looksLikeSvg(bytes);
    for (const Picture* fitted : {&alone.pictures[0], &decoded.pictures[0]}) {
        FUZZ_CHECK(fitted->width == width && fitted->height == height);
        FUZZ_CHECK(fitted->pixels.size() == static_cast<std::size_t>(width) * height);
        for (const std::uint32_t pixel : fitted->pixels) {
            FUZZ_CHECK((pixel >> 24) == 0xFF);
            for (int c = 0; c < 3 && fitted == &decoded.pictures[0] && !drawn; ++c) {
                const std::uint32_t value = (pixel >> (8 * c)) & 0xFF;
                FUZZ_CHECK(value >= low[c] && value <= high[c]);
            }
        }
    }
    return 0;
}
