// SPDX-License-Identifier: MIT
// The WebP decoder against Qt's WebP reader, composited over black by its premultiplication (what
// WebP pictures came out as before they were decoded here), and a picture decoded straight at the
// screen's size against the whole picture decoded and then fitted.

#include "adapters/qt/webp_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "adapters/qt/qt_picture_reader.h"
#include "base/error.h"
#include "base/messages.h"
#include "core/maker/fit_to_screen.h"
#include "tests/adapters/qt/qt_decoded.h"
#include "tests/adapters/qt/webp_fixtures.h"
#include "tests/support/picture_comparison.h"
#include "tests/support/qt_app_for_tests.h"

namespace rimok {
namespace {

using testing::psnr;

// A photo-like width x height picture: waves of shades, its alpha running from opaque at the top to
// clear at the bottom when `alpha`.
std::string encodedWebp(int width, int height, bool lossless, bool alpha) {
    return testing::encodedWebp(width, height, lossless, [=](int x, int y) {
        const auto r = static_cast<std::uint32_t>(128 + 100 * std::sin(x / 40.0 + y / 90.0));
        const auto g = static_cast<std::uint32_t>(x * 255 / width);
        const auto b = static_cast<std::uint32_t>(128 + 90 * std::sin(y / 60.0 - x / 130.0));
        const auto a = alpha ? static_cast<std::uint32_t>(255 - y * 255 / height) : 255u;
        return a << 24 | r << 16 | g << 8 | b;
    });
}

Picture decoded(const std::string& file, int width, int height) {
    return QtPictureReader().decode(file, width, height).pictures.front();
}

struct WebpCase {
    const char* name;
    bool lossless;
    bool alpha;
};

// Decoded whole, every kind comes out as Qt gave it, to the byte: both are libwebp with its default
// options, and the alpha is premultiplied with Qt's rounding.
TEST(WebpDecoder, WholeAsQtReadsIt) {
    testing::ensureApplication();
    for (const WebpCase c : {WebpCase{"lossy", false, false}, WebpCase{"lossy_alpha", false, true},
                             WebpCase{"lossless", true, false}, WebpCase{"lossless_alpha", true, true}}) {
        const std::string file = encodedWebp(67, 45, c.lossless, c.alpha);
        const Picture ours = decoded(file, 0, 0);
        EXPECT_EQ(ours.width, 67) << c.name;
        EXPECT_EQ(ours.pixels, testing::decodedByQt(file, "webp").pixels) << c.name;
    }
}

// Decoded straight at the size that covers the screen (libwebp area-averages as it scales), the
// picture is within 35 dB of the whole picture fitted; the size and the crop are the fit's.
TEST(WebpDecoder, DecodedAtTheScreensSizeAsTheWholeFitted) {
    testing::ensureApplication();
    for (const WebpCase c : {WebpCase{"lossy", false, false}, WebpCase{"lossless_alpha", true, true}}) {
        const std::string file = encodedWebp(1601, 1203, c.lossless, c.alpha);
        for (const auto& [width, height] : {std::pair{400, 225}, std::pair{300, 300}, std::pair{160, 250}}) {
            const Picture ours = decoded(file, width, height);
            const Picture fitted = FitToScreen(decoded(file, 0, 0), width, height);
            ASSERT_EQ(ours.width, width);
            ASSERT_EQ(ours.height, height);
            EXPECT_GE(psnr(ours, fitted), 35.0) << c.name << " at " << width << " x " << height;
        }
    }
}

std::string refusalReason(const std::string& file) {
    try {
        decoded(file, 0, 0);
    } catch (const RimokError& e) {
        EXPECT_EQ(std::string(e.what()), msg::kInvalidBitmap);
        return e.reason().empty() ? "no reason given" : e.reason();
    }
    return {};
}

// Cut short anywhere, in its headers or its data, a file is refused.
TEST(WebpDecoder, EveryCutIsRefused) {
    testing::ensureApplication();
    for (const bool lossless : {false, true}) {
        const std::string file = encodedWebp(40, 30, lossless, true);
        ASSERT_EQ(refusalReason(file), "");
        for (std::size_t size = 0; size < file.size(); size += 5) {
            EXPECT_NE(refusalReason(file.substr(0, size)), "") << "cut to " << size << " of " << file.size();
        }
    }
}

}  // namespace
}  // namespace rimok
