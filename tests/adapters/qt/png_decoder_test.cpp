// SPDX-License-Identifier: MIT
// The PNG decoder against two others over every colour type and depth: Qt's own PNG reader, composited
// over black by its premultiplication, which is what PNG pictures came out as before they were
// decoded here, and ImageMagick flattening over black. ImageMagick writes each file from one
// photo-like picture with an alpha gradient; the file's header is checked to be of the kind named.

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "adapters/qt/png_decoder.h"
#include "adapters/qt/qt_picture_reader.h"
#include "base/error.h"
#include "base/messages.h"
#include "tests/adapters/qt/ppm_pixels.h"
#include "tests/adapters/qt/qt_decoded.h"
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

Picture ours(const std::string& file) {
    return QtPictureReader().decode(file, 0, 0).pictures.front();
}

// What the file's header chunk says it is, and whether it has a transparency chunk.
struct Kind {
    int colourType;
    int depth;
    bool transparency;
    bool interlaced;

    bool operator==(const Kind&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Kind& k) {
    return out << "colour type " << k.colourType << ", depth " << k.depth << (k.transparency ? ", tRNS" : "")
               << (k.interlaced ? ", interlaced" : "");
}

Kind kindOf(const std::string& png) {
    return {static_cast<unsigned char>(png[25]), static_cast<unsigned char>(png[24]),
            png.find("tRNS") != std::string::npos, png[28] != 0};
}

// How far from Qt's pixels ours may be, in steps of one channel; kNoJudge where Qt 6.4 misreads the
// file.
constexpr int kNoJudge = -1;

struct PngCase {
    const char* name;
    const char* options;  // ImageMagick's, between the source picture and the file
    Kind kind;
    int stepsFromQt = 0;
    int stepsFromImageMagick = 1;
};

void PrintTo(const PngCase& c, std::ostream* out) {
    *out << c.name;
}

class PngDecoder : public ::testing::TestWithParam<PngCase> {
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

    QTemporaryDir dir_;
};

// The pixels come out exactly as Qt gave them, 16-bit channels with alpha too: they are premultiplied
// at 16 bits and rounded once, as Qt rounds them. ImageMagick blends with a rounding of its own, one
// step from Qt's at most.
TEST_P(PngDecoder, AgreesWithQtAndImageMagick) {
    const PngCase& c = GetParam();
    // A photo-like picture of odd size whose alpha runs from opaque at the top to clear at the bottom.
    convert(
        "-size 67x45 plasma:fractal -seed 7 \\( -size 67x45 gradient:white-black \\) -alpha off "
        "-compose CopyOpacity -composite " +
        path("source.png"));
    const std::string file = path(std::string(c.name) + ".png");
    // An option ending in a colon is the writer ImageMagick is to use, named before the file.
    const std::string options = c.options;
    convert(path("source.png") + " " + options + (options.ends_with(':') ? "" : " ") + file);
    const std::string png = fileBytes(file);
    ASSERT_EQ(kindOf(png), c.kind) << "ImageMagick wrote another kind of PNG than the case names";

    const Picture decoded = ours(png);
    ASSERT_EQ(decoded.width, 67);
    ASSERT_EQ(decoded.height, 45);
    if (c.stepsFromQt == 0) {
        EXPECT_EQ(decoded.pixels, testing::decodedByQt(png, "png").pixels);
    } else if (c.stepsFromQt != kNoJudge) {
        EXPECT_LE(largestDifference(decoded, testing::decodedByQt(png, "png")), c.stepsFromQt);
    }
    convert(file + " -background black -flatten -depth 8 ppm:" + path("magick.ppm"));
    EXPECT_LE(largestDifference(decoded, testing::ppmPixels(fileBytes(path("magick.ppm")))),
              c.stepsFromImageMagick);
}

INSTANTIATE_TEST_SUITE_P(
    EveryColourTypeAndDepth, PngDecoder,
    ::testing::Values(
        PngCase{"grey_1",
                "-alpha off -monochrome -define png:color-type=0 -define png:bit-depth=1",
                {0, 1, false, false}},
        PngCase{"grey_2",
                "-alpha off -colorspace Gray -depth 2 -define png:color-type=0 -define png:bit-depth=2",
                {0, 2, false, false}},
        PngCase{"grey_4",
                "-alpha off -colorspace Gray -depth 4 -define png:color-type=0 -define png:bit-depth=4",
                {0, 4, false, false}},
        PngCase{
            "grey_8", "-alpha off -colorspace Gray -depth 8 -define png:color-type=0", {0, 8, false, false}},
        PngCase{"grey_16", "-alpha off -colorspace Gray -define png:color-type=0", {0, 16, false, false}},
        PngCase{"grey_alpha_8", "-colorspace Gray -depth 8 -define png:color-type=4", {4, 8, false, false}},
        PngCase{"grey_alpha_16", "-colorspace Gray -define png:color-type=4", {4, 16, false, false}},
        PngCase{"rgb_8", "-alpha off -depth 8 -define png:color-type=2", {2, 8, false, false}},
        PngCase{"rgb_16", "-alpha off -define png:color-type=2", {2, 16, false, false}},
        PngCase{"rgba_8", "-depth 8 -define png:color-type=6", {6, 8, false, false}},
        PngCase{"rgba_16", "-define png:color-type=6", {6, 16, false, false}},
        // One colour named transparent: a corner painted in it first.
        PngCase{"grey_with_transparency",
                "-alpha off -colorspace Gray -depth 8 -fill 'gray(77)' "
                "-draw 'rectangle 0,0 20,10' -transparent 'gray(77)' -define png:color-type=0",
                {0, 8, true, false}},
        PngCase{"grey_16_with_transparency",
                "-alpha off -colorspace Gray -fill 'gray(77)' -draw 'rectangle 0,0 20,10' "
                "-transparent 'gray(77)' -define png:color-type=0",
                {0, 16, true, false}},
        PngCase{"rgb_with_transparency",
                "-alpha off -depth 8 -fill 'rgb(200,100,50)' -draw 'rectangle 0,0 20,10' "
                "-transparent 'rgb(200,100,50)' -define png:color-type=2",
                {2, 8, true, false}},
        // Qt 6.4 takes the transparent colour's red for the alpha of every pixel of such a picture.
        PngCase{"rgb_16_with_transparency",
                "-alpha off -fill 'rgb(200,100,50)' -draw 'rectangle 0,0 20,10' "
                "-transparent 'rgb(200,100,50)' -define png:color-type=2",
                {2, 16, true, false},
                kNoJudge},
        PngCase{"palette_1", "-alpha off -monochrome -define png:color-type=3", {3, 1, false, false}},
        PngCase{"palette_2", "-alpha off -colors 2 -define png:color-type=3", {3, 2, false, false}},
        PngCase{"palette_4", "-alpha off -colors 5 -define png:color-type=3", {3, 4, false, false}},
        PngCase{"palette_8", "-alpha off -colors 200 -define png:color-type=3", {3, 8, false, false}},
        PngCase{"palette_with_transparency",
                "-channel A -threshold 50% +channel -colors 60 PNG8:",
                {3, 8, true, false}},
        PngCase{"interlaced_rgba_8", "-depth 8 -interlace PNG -define png:color-type=6", {6, 8, false, true}},
        PngCase{"interlaced_rgba_16", "-interlace PNG -define png:color-type=6", {6, 16, false, true}},
        PngCase{"interlaced_grey_2",
                "-alpha off -colorspace Gray -depth 2 -interlace PNG -define png:color-type=0 "
                "-define png:bit-depth=2",
                {0, 2, false, true}},
        PngCase{"interlaced_palette",
                "-alpha off -colors 16 -interlace PNG -define png:color-type=3",
                {3, 8, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// A width x height RGBA picture of 8 bits, every pixel of its own colour and alpha, written by libpng.
std::string writtenPng(int width, int height, bool interlaced) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<png_byte>(i * 37 + i / 4 * 11);
    }
    std::vector<png_bytep> rows;
    for (int y = 0; y < height; ++y) {
        rows.push_back(&pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4]);
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The refusal's reason, for stderr; empty when the file decodes.
std::string refusalReason(const std::string& file) {
    try {
        ours(file);
    } catch (const RimokError& e) {
        EXPECT_EQ(std::string(e.what()), msg::kInvalidBitmap);
        return e.reason().empty() ? "no reason given" : e.reason();
    }
    return {};
}

// The seven passes put together for every small size, where passes are empty or one pixel wide.
TEST(PngInterlaced, EverySmallSizeAsQtReadsIt) {
    testing::ensureApplication();
    for (int height = 1; height <= 9; ++height) {
        for (int width = 1; width <= 9; ++width) {
            const std::string png = writtenPng(width, height, true);
            ASSERT_EQ(ours(png).pixels, testing::decodedByQt(png, "png").pixels) << width << " x " << height;
        }
    }
}

// A file cut short anywhere, its end chunk too, and a file with any byte changed (every chunk that
// is left carries a checksum) are refused with a reason, interlaced or not.
TEST(PngDamage, EveryCutAndEveryChangedByteIsRefused) {
    testing::ensureApplication();
    for (const bool interlaced : {false, true}) {
        const std::string png = writtenPng(13, 7, interlaced);
        ASSERT_EQ(refusalReason(png), "");
        for (std::size_t size = 0; size < png.size(); ++size) {
            EXPECT_NE(refusalReason(png.substr(0, size)), "")
                << "cut to " << size << " of " << png.size() << " bytes";
        }
        for (std::size_t at = 0; at < png.size(); ++at) {
            std::string changed = png;
            changed[at] = static_cast<char>(changed[at] ^ 0x10);
            EXPECT_NE(refusalReason(changed), "") << "byte " << at << " of " << png.size() << " changed";
        }
    }
}

// The size is refused from the header, with no pixel data behind it to decode.
TEST(PngDamage, PictureAboveTheCapIsRefusedFromItsHeader) {
    testing::ensureApplication();
    std::string png = writtenPng(1, 1, false);
    const std::string side = std::string("\0\0\x40\x01", 4);  // 16385
    png.replace(16, 8, side + side);
    EXPECT_NE(refusalReason(png).find("16385 x 16385 pixels, more than 268435456"), std::string::npos);
}

}  // namespace
}  // namespace rimok
