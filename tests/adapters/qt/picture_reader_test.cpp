// SPDX-License-Identifier: MIT
// The PNG, JPEG and WebP reader against another decoder: ImageMagick makes each file and decodes it
// too, and both decodes must agree. The malformed files must all be refused.

#include "adapters/qt/qt_picture_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/error.h"
#include "base/messages.h"
#include "tests/adapters/qt/ppm_pixels.h"
#include "tests/support/picture_comparison.h"
#include "tests/support/qt_app_for_tests.h"

namespace rimok {
namespace {

using testing::largestDifference;

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The file's whole picture, as decoded without a screen to cover.
Picture wholePicture(const std::string& file) {
    return QtPictureReader().decode(file, 0, 0).pictures.front();
}

// The message of the refusal, when it also gives a reason for stderr.
std::string refusal(const std::string& file) {
    try {
        wholePicture(file);
    } catch (const RimokError& e) {
        return e.reason().empty() ? "no reason given" : e.what();
    }
    return "decoded";
}

TEST(QtPictureReader, RefusesEveryMalformedFixture) {
    testing::ensureApplication();
    const std::filesystem::path folder = std::filesystem::path(RIMOK_FIXTURES_DIR) / "malformed";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".png" && extension != ".jpg" && extension != ".webp") {
            continue;
        }
        ++seen;
        EXPECT_EQ(refusal(fileBytes(entry.path().string())), msg::kInvalidBitmap) << entry.path().filename();
    }
    EXPECT_GT(seen, 0);
}

TEST(QtPictureReader, ReadsTheExtensionsOfItsFormats) {
    testing::ensureApplication();
    const std::vector<Text> extensions = QtPictureReader().extensions();
    for (const char* extension : {"PNG", "JPG", "JPEG", "WEBP", "HEIC", "HEIF", "AVIF", "SVG", "TIF", "TIFF"}) {
        EXPECT_EQ(std::count(extensions.begin(), extensions.end(), Text(extension)), 1) << extension;
    }
}

class AgainstImageMagick : public ::testing::Test {
  protected:
    static constexpr const char* kConvert = "/usr/bin/convert";

    void SetUp() override {
        testing::ensureApplication();
        if (::access(kConvert, X_OK) != 0) {
            FAIL() << "imagemagick is not installed (scripts/test installs it)";
        }
        ASSERT_TRUE(dir_.isValid());
    }

    std::string path(const std::string& name) const {
        return dir_.filePath(QString::fromStdString(name)).toStdString();
    }

    void convert(const std::string& arguments) {
        const std::string command = std::string(kConvert) + " " + arguments;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // ImageMagick's own decode of `file` after `options`, as 0xFFRRGGBB pixels.
    Picture decodedByImageMagick(const std::string& file, const std::string& options = "") {
        convert(path(file) + " " + options + " -depth 8 ppm:" + path(file + ".ppm"));
        return testing::ppmPixels(fileBytes(path(file + ".ppm")));
    }

    QTemporaryDir dir_;
};

// Every kind of PNG ImageMagick writes from one photo-like picture decodes to the same pixels. A
// 16-bit channel becomes 8 bits by rounding in both, which may land one apart.
TEST_F(AgainstImageMagick, EveryKindOfPng) {
    convert("-size 97x61 plasma:fractal -seed 11 -depth 8 " + path("photo.ppm"));
    struct Kind {
        const char* name;
        const char* options;
        int tolerance;
    };
    const Kind kinds[] = {
        {"true.png", "-define png:color-type=2", 0},
        {"grey.png", "-colorspace Gray -define png:color-type=0", 0},
        {"grey-alpha.png", "-colorspace Gray -alpha on -define png:color-type=4", 0},
        {"palette.png", "-colors 40 PNG8:", 0},
        {"interlaced.png", "-interlace PNG", 0},
        {"deep.png", "-depth 16 -define png:color-type=2", 1},
        {"two-colours.png", "-monochrome", 0},
    };
    for (const Kind& kind : kinds) {
        std::string options = kind.options;
        std::string prefix;
        if (options.ends_with("PNG8:")) {
            prefix = "PNG8:";
            options.resize(options.size() - 5);
        }
        convert(path("photo.ppm") + " " + options + " " + prefix + path(kind.name));
        const Picture ours = wholePicture(fileBytes(path(kind.name)));
        EXPECT_LE(largestDifference(ours, decodedByImageMagick(kind.name)), kind.tolerance) << kind.name;
    }
}

// Alpha is composited over black, what a desktop shows behind a transparent picture.
TEST_F(AgainstImageMagick, AlphaOverBlack) {
    convert("-size 64x40 gradient:'rgba(255,0,0,1)-rgba(0,0,255,0.1)' -define png:color-type=6 " +
            path("alpha.png"));
    const Picture ours = wholePicture(fileBytes(path("alpha.png")));
    // Premultiplying rounds where ImageMagick's blend rounds otherwise: one step at most.
    EXPECT_LE(largestDifference(ours, decodedByImageMagick("alpha.png", "-background black -flatten")), 1);
    EXPECT_EQ(ours.pixels.back() & 0xFF, 26u);  // blue at 10 % over black
}

// The two decoders are both libjpeg-turbo's with its default accurate DCT and smooth upsampling; they
// may still part by a step where the colour conversion rounds, so one step is allowed.
TEST_F(AgainstImageMagick, JpegInItsCommonForms) {
    convert("-size 97x61 plasma:fractal -seed 5 " + path("photo.ppm"));
    for (const char* options :
         {"-quality 92", "-quality 60 -sampling-factor 2x2", "-interlace JPEG", "-colorspace Gray"}) {
        convert(path("photo.ppm") + " " + options + " " + path("photo.jpg"));
        const Picture ours = wholePicture(fileBytes(path("photo.jpg")));
        EXPECT_LE(largestDifference(ours, decodedByImageMagick("photo.jpg")), 1) << options;
    }
}

// A phone photo held sideways: the pixels as taken, and an orientation tag saying how to turn them.
TEST_F(AgainstImageMagick, JpegOrientationIsHonoured) {
    // Red on the left, blue on the right, as the camera stored it.
    convert("-size 40x24 xc:red -size 40x24 xc:blue +append -quality 95 " + path("stored.jpg"));
    std::string file = fileBytes(path("stored.jpg"));
    // An EXIF block with Orientation 6: turn a quarter clockwise to show.
    const std::string tiff = std::string("MM\0*\0\0\0\x08", 8) + std::string("\0\x01", 2) +
                             std::string("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12) + std::string(4, '\0');
    const std::string exif = std::string("Exif\0\0", 6) + tiff;
    const std::size_t length = exif.size() + 2;
    file.insert(2, std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) +
                       static_cast<char>(length & 0xFF) + exif);
    std::ofstream(path("phone.jpg"), std::ios::binary) << file;

    const Picture ours = wholePicture(fileBytes(path("phone.jpg")));
    ASSERT_EQ(ours.width, 24);
    ASSERT_EQ(ours.height, 80);
    // Upright: the left of the stored picture is now the top.
    EXPECT_GT((ours.at(12, 10) >> 16) & 0xFF, 200u);
    EXPECT_GT(ours.at(12, 70) & 0xFF, 200u);
    EXPECT_LE(largestDifference(ours, decodedByImageMagick("phone.jpg", "-auto-orient")), 1);
}

// Padding before the end marker, which some cameras write, draws a libjpeg warning but leaves every
// pixel as meant: such a photo loads. Cut short after that warning, it is still refused.
TEST_F(AgainstImageMagick, JpegWithPaddingBeforeItsEndLoads) {
    convert("-size 64x48 plasma:fractal -seed 8 -depth 8 -quality 90 " + path("plain.jpg"));
    std::string file = fileBytes(path("plain.jpg"));
    ASSERT_EQ(file.substr(file.size() - 2), "\xFF\xD9");
    file.insert(file.size() - 2, std::string(3, '\0'));
    std::ofstream(path("padded.jpg"), std::ios::binary) << file;
    const Picture ours = wholePicture(file);
    EXPECT_LE(largestDifference(ours, decodedByImageMagick("plain.jpg")), 1);
    EXPECT_EQ(refusal(file.substr(0, file.size() - 1)), msg::kInvalidBitmap);
}

TEST_F(AgainstImageMagick, WebpLosslessExactly) {
    convert("-size 97x61 plasma:fractal -seed 3 -define webp:lossless=true " + path("photo.webp"));
    const Picture ours = wholePicture(fileBytes(path("photo.webp")));
    EXPECT_EQ(largestDifference(ours, decodedByImageMagick("photo.webp")), 0);
}

// What the name says does not matter: a PNG saved as .jpg is read as the PNG it is.
TEST_F(AgainstImageMagick, TheContentTellsTheFormat) {
    convert("-size 20x10 gradient:red-blue -depth 8 PNG:" + path("misnamed.jpg"));
    const Picture ours = wholePicture(fileBytes(path("misnamed.jpg")));
    EXPECT_EQ(largestDifference(ours, decodedByImageMagick("misnamed.jpg")), 0);
    // Kinds Qt reads but this program does not take are refused, whatever they are named.
    convert("-size 20x10 gradient:red-blue GIF:" + path("animation.png"));
    EXPECT_EQ(refusal(fileBytes(path("animation.png"))), msg::kInvalidBitmap);
}

}  // namespace
}  // namespace rimok
