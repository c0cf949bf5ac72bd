// SPDX-License-Identifier: MIT
// Photos as phones and cameras write them: a JPEG decoded at the size the screen needs, every
// orientation tag, colour profiles turned into sRGB, and the formats beyond PNG, JPEG and WebP (HEIC,
// AVIF, SVG, TIFF). The files are made here by other programs (ImageMagick, heif-enc, rsvg-convert),
// which also decode or draw them for comparison.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QColorSpace>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "adapters/qt/jpeg_decoder.h"
#include "adapters/qt/qt_picture_reader.h"
#include "base/error.h"
#include "base/messages.h"
#include "base/bmp.h"
#include "core/maker/fit_to_screen.h"
#include "core/maker/make_wallpaper.h"
#include "core/ports/screen.h"
#include "core/settings/settings.h"
#include "core/state/world.h"
#include "tests/support/bmp_test_support.h"
#include "tests/support/canvas_support.h"
#include "tests/adapters/qt/ppm_pixels.h"
#include "tests/support/picture_comparison.h"
#include "tests/support/qt_app_for_tests.h"

namespace rimok {
namespace {

using testing::largestDifference;
using testing::psnr;

constexpr const char* kAdobeRgb = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
constexpr const char* kSrgb = "/usr/share/color/icc/colord/sRGB.icc";

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The message of the refusal when it also gives a reason for stderr, else what happened.
std::string refusal(const std::string& file, int coverWidth = 0, int coverHeight = 0) {
    try {
        QtPictureReader().decode(file, coverWidth, coverHeight);
    } catch (const RimokError& e) {
        return e.reason().empty() ? "no reason given" : e.what();
    }
    return "decoded";
}

class Photos : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureApplication();
        for (const char* tool : {"/usr/bin/convert", "/usr/bin/heif-enc", "/usr/bin/rsvg-convert"}) {
            ASSERT_EQ(::access(tool, X_OK), 0) << tool << " is not installed (scripts/test installs it)";
        }
        ASSERT_EQ(::access(kAdobeRgb, R_OK), 0) << "colord-data is not installed (scripts/test installs it)";
        ASSERT_TRUE(dir_.isValid());
    }

    std::string path(const std::string& name) const {
        return dir_.filePath(QString::fromStdString(name)).toStdString();
    }

    void run(const std::string& command) {
        ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
    }

    // A photo-like picture: smooth shades with some grain, dark and bright parts.
    void makePhoto(const std::string& name, const std::string& size, const std::string& options = "") {
        run("convert -seed 7 -size " + size + " plasma:fractal -blur 0x1 -depth 8 " + options + " " + path(name));
    }

    // ImageMagick's own decode of `file`, as 0xFFRRGGBB pixels.
    Picture decodedByImageMagick(const std::string& file, const std::string& options = "") {
        const std::string ppm = path(file + ".ppm");
        run("convert " + path(file) + " " + options + " -depth 8 ppm:" + ppm);
        return testing::ppmPixels(fileBytes(ppm));
    }

    DecodedPicture decode(const std::string& name, int coverWidth = 0, int coverHeight = 0) {
        return QtPictureReader().decode(fileBytes(path(name)), coverWidth, coverHeight);
    }

    // The picture as the maker makes it of the file: decoded, fitted, turned into sRGB.
    Picture made(const std::string& name, int width, int height) {
        DecodedPicture decoded = decode(name, width, height);
        Picture fitted = FitToScreen(decoded.pictures.front(), width, height);
        if (!decoded.colourProfile.empty()) {
            EXPECT_EQ(QtPictureReader().convertToSrgb(fitted, decoded.colourProfile), "") << name;
        }
        return fitted;
    }

    QTemporaryDir dir_;
};

// A JPEG is decoded at 1/2, 1/4 or 1/8 of its size, the smallest that still covers the screen on
// both sides, and at its whole size where none does; the base picture's size stays the file's.
TEST_F(Photos, JpegDecodedAtTheSmallestScaleCoveringTheScreen) {
    makePhoto("photo.jpg", "1600x1200", "-quality 92");
    struct Case {
        int screenWidth, screenHeight, width, height;
    };
    for (const Case& c : {Case{1920, 1080, 1600, 1200}, Case{1600, 1200, 1600, 1200}, Case{801, 600, 1600, 1200},
                          Case{800, 600, 800, 600}, Case{800, 300, 800, 600}, Case{400, 300, 400, 300},
                          Case{390, 301, 800, 600}, Case{150, 150, 200, 150}, Case{0, 0, 1600, 1200},
                          // Half the size would be cut by one row: the whole picture's crop lies
                          // half a row away, so the whole picture is decoded.
                          Case{800, 599, 1600, 1200}, Case{201, 150, 400, 300}}) {
        const std::vector<PictureSize> screen{{c.screenWidth, c.screenHeight}};
        EXPECT_EQ(jpegDecodedSize(fileBytes(path("photo.jpg")), screen), (PictureSize{c.width, c.height}))
            << c.screenWidth << "x" << c.screenHeight;
        const DecodedPicture decoded = decode("photo.jpg", c.screenWidth, c.screenHeight);
        const PictureSize fitted = c.screenWidth > 0 ? screen.front() : PictureSize{1600, 1200};
        EXPECT_EQ(decoded.pictures.front().width, fitted.width);
        EXPECT_EQ(decoded.pictures.front().height, fitted.height);
        EXPECT_EQ(decoded.width, 1600);
        EXPECT_EQ(decoded.height, 1200);
    }
    // Several screens at once: decoded as finely as the largest needs.
    EXPECT_EQ(jpegDecodedSize(fileBytes(path("photo.jpg")), {{400, 300}, {801, 600}, {150, 150}}),
              (PictureSize{1600, 1200}));
    EXPECT_EQ(jpegDecodedSize(fileBytes(path("photo.jpg")), {{400, 300}, {150, 150}}), (PictureSize{400, 300}));
}

// Fitted to the screen, a JPEG decoded at a smaller scale is within 45 dB of the one decoded whole,
// for every reduction and for a screen of another shape.
TEST_F(Photos, AScaledDecodeFitsAsTheWholeOneDoes) {
    makePhoto("photo.jpg", "2400x1600", "-quality 90");
    for (const auto& [w, h] :
         {std::pair{1200, 800}, {1200, 676}, {1100, 733}, {1200, 675}, {600, 400}, {300, 160}, {1000, 900}, {280, 200}}) {
        const Picture whole = FitToScreen(decode("photo.jpg").pictures.front(), w, h);
        const Picture scaled = made("photo.jpg", w, h);
        const double db = psnr(scaled, whole);
        EXPECT_GE(db, 45.0) << w << "x" << h;
        std::cout << "  " << w << "x" << h << ": " << db << " dB against the whole decode\n";
    }
}

// The EXIF orientation tag of APP1, "MM" byte order: `value` in its first directory.
std::string withOrientation(std::string jpeg, int value) {
    const std::string tiff = std::string("MM\0*\0\0\0\x08", 8) + std::string("\0\x01", 2) +
                             std::string("\x01\x12\0\x03\0\0\0\x01\0", 9) + static_cast<char>(value) +
                             std::string(2, '\0') + std::string(4, '\0');
    const std::string exif = std::string("Exif\0\0", 6) + tiff;
    const std::size_t length = exif.size() + 2;
    jpeg.insert(2, std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + exif);
    return jpeg;
}

// Each of the eight orientations turns the picture as ImageMagick's -auto-orient does, whole or
// decoded at half its size (the screen then asked for in the upright picture's shape).
TEST_F(Photos, EveryOrientationAsImageMagickTurnsIt) {
    // Four different quarters, so that every turn and mirror shows.
    run("convert -size 48x32 xc:red -size 48x32 xc:lime +append \\( -size 48x32 xc:blue -size 48x32 xc:yellow "
        "+append \\) -append -quality 95 " + path("stored.jpg"));
    const std::string stored = fileBytes(path("stored.jpg"));
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string name = "turned-" + std::to_string(orientation) + ".jpg";
        std::ofstream(path(name), std::ios::binary) << withOrientation(stored, orientation);
        const Picture expected = decodedByImageMagick(name, "-auto-orient");
        const DecodedPicture whole = decode(name);
        EXPECT_LE(largestDifference(whole.pictures.front(), expected), 1) << "orientation " << orientation;
        EXPECT_EQ(whole.width, expected.width);
        const DecodedPicture half = decode(name, expected.width / 2, expected.height / 2);
        ASSERT_EQ(half.pictures.front().width, expected.width / 2) << "orientation " << orientation;
        ASSERT_EQ(half.pictures.front().height, expected.height / 2) << "orientation " << orientation;
        // Each quarter's colour lands in the same quarter of the upright picture.
        for (const auto& [x, y] : {std::pair{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}) {
            const std::uint32_t want = expected.at(static_cast<int>(x * expected.width), static_cast<int>(y * expected.height));
            const std::uint32_t got = half.pictures.front().at(static_cast<int>(x * half.pictures.front().width),
                                                      static_cast<int>(y * half.pictures.front().height));
            for (int shift : {0, 8, 16}) {
                EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), 8)
                    << "orientation " << orientation << " at " << x << ", " << y;
            }
        }
    }
}

// A photo stored turned or mirrored is fitted as it is stored, to the screen turned back, and only
// the fitted picture is turned: that is the whole picture turned, then fitted, but for the order in
// which the sums are taken and a plain crop's odd pixel, which falls on the other side.
TEST_F(Photos, ATurnedPhotoFitsAsTheUprightPictureDoes) {
    makePhoto("stored.jpg", "240x160", "-quality 95");
    const std::string stored = fileBytes(path("stored.jpg"));
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string turned = withOrientation(stored, orientation);
        const Picture upright = QtPictureReader().decode(turned, 0, 0).pictures.front();
        // Shrunk with a crop, shrunk in the DCT, and a plain crop of an odd overflow.
        for (const auto& [w, h] : {std::pair{70, 50}, std::pair{upright.width / 2, upright.height / 2},
                                   std::pair{upright.width, upright.height - 3}}) {
            const Picture fitted = QtPictureReader().decode(turned, w, h).pictures.front();
            const Picture expected = FitToScreen(QtPictureReader().decode(turned, 0, 0).pictures.front(), w, h);
            const double db = psnr(fitted, expected);
            EXPECT_GE(db, 45.0) << "orientation " << orientation << " to " << w << "x" << h;
            std::cout << "  orientation " << orientation << " to " << w << "x" << h << ": " << db << " dB\n";
        }
    }
}

// A photo tagged Adobe RGB (its pixels converted into that space, the profile embedded) comes out
// as its sRGB original does, within 40 dB, in every format that carries a profile; shown as it is
// stored, it would be visibly desaturated.
TEST_F(Photos, AdobeRgbComesOutAsItsSrgbOriginal) {
    makePhoto("original.png", "320x200", "-modulate 100,180");
    const Picture original = decodedByImageMagick("original.png");
    for (const char* name : {"adobe.jpg", "adobe.png", "adobe.webp", "adobe.tif"}) {
        // WebP losslessly: its lossy form's own loss on such saturated colours is near 40 dB.
        const std::string quality = std::string(name).ends_with(".jpg")    ? " -quality 100 -sampling-factor 1x1"
                                    : std::string(name).ends_with(".webp") ? " -define webp:lossless=true"
                                                                           : "";
        run("convert " + path("original.png") + " -profile " + kSrgb + " -profile " + kAdobeRgb + quality + " " +
            path(name));
        const DecodedPicture decoded = decode(name);
        ASSERT_FALSE(decoded.colourProfile.empty()) << name << " carries no profile";
        const double shownAsStored = psnr(decoded.pictures.front(), original);
        const double converted = psnr(made(name, 320, 200), original);
        std::cout << "  " << name << ": " << converted << " dB converted, " << shownAsStored << " dB as stored\n";
        EXPECT_GE(converted, 40.0) << name;
        EXPECT_LT(shownAsStored, 36.0) << name;
    }
}

// A BMP with the 124-byte header and an embedded Adobe RGB profile, made into a wallpaper without a
// strip, comes out as its sRGB original does.
TEST_F(Photos, AnAdobeRgbBmpComesOutAsItsSrgbOriginal) {
    makePhoto("original.png", "96x64", "-modulate 100,180");
    const Picture original = decodedByImageMagick("original.png");
    run("convert " + path("original.png") + " -profile " + kSrgb + " -profile " + kAdobeRgb + " " + path("adobe.png"));
    const Picture adobe = decodedByImageMagick("adobe.png", "+profile '*'");
    testing::BmpFile bmp;
    bmp.headerSize = 124;
    bmp.width = adobe.width;
    bmp.height = adobe.height;
    std::vector<std::vector<std::uint32_t>> rows;
    for (int y = adobe.height - 1; y >= 0; --y) {  // stored bottom-up
        rows.emplace_back(adobe.pixels.begin() + y * adobe.width, adobe.pixels.begin() + (y + 1) * adobe.width);
    }
    bmp.pixels = testing::packRows(24, rows);
    const std::string profile = fileBytes(kAdobeRgb);
    const std::string plain = bmp.build();
    // The colour space "MBED", the profile after the pixels, its place counted from the header's start.
    bmp.headerWords = {{56, 0x4D424544u}, {112, static_cast<std::uint32_t>(plain.size() - 14)},
                       {116, static_cast<std::uint32_t>(profile.size())}};
    std::ofstream(path("adobe.bmp"), std::ios::binary) << bmp.build() + profile;

    FixedScreen screen(96, 64);
    testing::startWithoutWindow({1996, 1, 15}, path("RIMOK.INI"), screen);
    const QtPictureReader reader;
    MutableWorld().pictureReader = &reader;
    Settings.OrgPath = Text(path("adobe.bmp"));
    Settings.PrntPos = 4;  // no strip
    MakeSizes sizes;
    MakePicture(path("made.bmp"), sizes);
    const Picture made = loadBmpFile(path("made.bmp"), "");
    testing::endWorld();
    const double converted = psnr(made, original);
    std::cout << "  adobe.bmp: " << converted << " dB converted, " << psnr(adobe, original) << " dB as stored\n";
    EXPECT_GE(converted, 40.0);
    EXPECT_LT(psnr(adobe, original), 36.0);
}

// Without a profile the pixels are the file's: PNG's gamma and chromaticity chunks, which ImageMagick
// writes into every PNG, are no profile.
TEST_F(Photos, PicturesWithoutAProfileKeepTheirPixels) {
    makePhoto("plain.png", "64x40");
    makePhoto("plain.jpg", "64x40", "-quality 95");
    makePhoto("plain.webp", "64x40", "-define webp:lossless=true");
    makePhoto("plain.tif", "64x40");
    for (const char* name : {"plain.png", "plain.jpg", "plain.webp", "plain.tif"}) {
        const DecodedPicture decoded = decode(name);
        EXPECT_TRUE(decoded.colourProfile.empty()) << name;
        EXPECT_LE(largestDifference(decoded.pictures.front(), decodedByImageMagick(name)),
                  std::string(name).ends_with(".jpg") ? 1 : 0)
            << name;
    }
}

// A profile Qt cannot apply (a Lab profile, not one of a matrix and curves) leaves the pixels as they
// are and says why.
TEST_F(Photos, AProfileQtCannotApplyLeavesThePixels) {
    makePhoto("plain.png", "64x40");
    Picture picture = decode("plain.png").pictures.front();
    const Picture before = picture;
    const std::string reason =
        QtPictureReader().convertToSrgb(picture, fileBytes("/usr/share/color/icc/ITULab.icc"));
    EXPECT_NE(reason.find("cannot be applied"), std::string::npos) << reason;
    EXPECT_EQ(picture.pixels, before.pixels);
    EXPECT_NE(QtPictureReader().convertToSrgb(picture, "not a profile at all"), "");
    EXPECT_EQ(picture.pixels, before.pixels);
}

// HEIC and AVIF as heif-enc writes them, against the PNG they were made of.
TEST_F(Photos, HeicAndAvifDecode) {
    makePhoto("source.png", "256x160");
    const Picture source = decodedByImageMagick("source.png");
    const QtPictureReader reader;
    for (const auto& [name, options] : {std::pair{"photo.heic", "-q 95"}, {"photo.avif", "-A -q 95"}}) {
        run(std::string("heif-enc ") + options + " -o " + path(name) + " " + path("source.png"));
        const DecodedPicture decoded = reader.decode(fileBytes(path(name)), {{128, 80}, {0, 0}});
        EXPECT_EQ(decoded.width, 256) << name;
        EXPECT_EQ(decoded.height, 160) << name;
        const double db = psnr(decoded.pictures[1], source);
        const double fittedDb = psnr(decoded.pictures[0], FitToScreen(source, 128, 80));
        std::cout << "  " << name << ": " << db << " dB against its source, " << fittedDb << " dB fitted\n";
        EXPECT_GE(db, 32.0) << name;
        EXPECT_GE(fittedDb, 32.0) << name;
        // Cut short anywhere past its headers, or in them, it is refused.
        const std::string file = fileBytes(path(name));
        for (std::size_t keep : {file.size() - 1, file.size() / 2, std::size_t{40}}) {
            EXPECT_EQ(refusal(file.substr(0, keep)), msg::kInvalidBitmap) << name << " cut to " << keep;
        }
    }
}

// An AVIF that names Display P3 in its nclx box (no ICC profile, as AVIF files mostly do), its pixels
// in that space, comes out as its sRGB original does; shown as stored it would be desaturated. One
// that names sRGB's own primaries is left as it is. (avifenc writes them: heif-enc here cannot.)
TEST_F(Photos, AnAvifOfDisplayP3ComesOutAsItsSrgbOriginal) {
    ASSERT_EQ(::access("/usr/bin/avifenc", X_OK), 0) << "libavif-bin is not installed (scripts/test installs it)";
    makePhoto("original.png", "192x128", "-modulate 100,180");
    const Picture original = decodedByImageMagick("original.png");
    const QByteArray p3 = QColorSpace(QColorSpace::DisplayP3).iccProfile();
    std::ofstream(path("p3.icc"), std::ios::binary) << p3.toStdString();
    run("convert " + path("original.png") + " -profile " + kSrgb + " -profile " + path("p3.icc") +
        " +profile '*' " + path("p3.png"));
    // Lossless and in RGB itself (primaries 12, Display P3's; transfer 13, sRGB's; matrix 0, none):
    // what is measured is the colours, not the coding.
    run("avifenc -l --cicp 12/13/0 " + path("p3.png") + " " + path("p3.avif"));
    const DecodedPicture decoded = decode("p3.avif");
    ASSERT_FALSE(decoded.colourProfile.empty()) << "the nclx colours give no profile";
    const double shownAsStored = psnr(decoded.pictures.front(), original);
    const double converted = psnr(made("p3.avif", 192, 128), original);
    std::cout << "  Display P3 AVIF: " << converted << " dB converted, " << shownAsStored << " dB as stored\n";
    EXPECT_GE(converted, 40.0);
    EXPECT_LT(shownAsStored, 36.0);
    run("avifenc -l --cicp 1/13/0 " + path("original.png") + " " + path("srgb.avif"));
    EXPECT_TRUE(decode("srgb.avif").colourProfile.empty());
    // A high dynamic range curve (PQ) has no sRGB rendering here: shown as stored, and said so.
    run("avifenc -l --cicp 9/16/0 " + path("original.png") + " " + path("pq.avif"));
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(decode("pq.avif").colourProfile.empty());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("transfer 16"), std::string::npos);
}

// A HEIC whose size box claims more pixels than any base picture may have, or more than libheif
// decodes in the time a make may take, is refused from that box, before any pixel is decoded.
TEST_F(Photos, AHeicClaimingTooManyPixelsIsRefused) {
    makePhoto("source.png", "64x64");
    run("heif-enc -q 50 -o " + path("small.heic") + " " + path("source.png"));
    const std::string small = fileBytes(path("small.heic"));
    const std::size_t box = small.find("ispe");
    ASSERT_NE(box, std::string::npos);
    // Version and flags, then width and height, 32 bits each: 30000 x 30000, then 8200 x 8200.
    for (const std::string& size : {std::string("\0\0\x75\x30", 4), std::string("\0\0\x20\x08", 4)}) {
        std::string file = small;
        file.replace(box + 8, 8, size + size);
        try {
            QtPictureReader().decode(file, 0, 0);
            ADD_FAILURE() << "decoded";
        } catch (const RimokError& e) {
            EXPECT_EQ(std::string(e.what()), msg::kInvalidBitmap);
            EXPECT_NE(e.reason().find("pixels, more than"), std::string::npos) << e.reason();
        }
    }
}

// An SVG is drawn at the size that covers the screen, its aspect ratio kept, and matches what
// librsvg draws at that size; without a screen, at its own size. One that claims a vast size, or
// is no drawing, is refused.
TEST_F(Photos, SvgDrawnToCoverTheScreen) {
    const std::string svg =
        "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"160\" height=\"90\" "
        "viewBox=\"0 0 160 90\"><rect width=\"80\" height=\"90\" fill=\"#c03020\"/>"
        "<rect x=\"80\" width=\"80\" height=\"90\" fill=\"#2040c0\"/>"
        "<circle cx=\"80\" cy=\"45\" r=\"30\" fill=\"#f0e060\"/></svg>\n";
    std::ofstream(path("drawing.svg")) << svg;
    const DecodedPicture own = decode("drawing.svg");
    EXPECT_EQ(own.pictures.front().width, 160);
    EXPECT_EQ(own.pictures.front().height, 90);

    const DecodedPicture covering = decode("drawing.svg", 320, 240);
    EXPECT_EQ(covering.width, 160);
    EXPECT_EQ(covering.height, 90);
    ASSERT_EQ(covering.pictures.front().width, 320);
    ASSERT_EQ(covering.pictures.front().height, 240);
    // Drawn at 427 x 240, then its 107 columns of overflow cut, 53 on the left.
    run("rsvg-convert -w 427 -h 240 -b black -o " + path("rsvg.png") + " " + path("drawing.svg"));
    const double db =
        psnr(covering.pictures.front(), decodedByImageMagick("rsvg.png", "-alpha off -crop 320x240+53+0 +repage"));
    std::cout << "  against librsvg: " << db << " dB\n";
    EXPECT_GE(db, 30.0);

    const Picture fitted = made("drawing.svg", 320, 240);
    // Centred: the circle's middle is the screen's.
    EXPECT_GT((fitted.at(160, 120) >> 8) & 0xFF, 0xC0u);
    EXPECT_GT((fitted.at(5, 120) >> 16) & 0xFF, 0xA0u);
    EXPECT_GT(fitted.at(314, 120) & 0xFF, 0xA0u);

    EXPECT_EQ(refusal("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"100000\"/>"),
              msg::kInvalidBitmap);
    EXPECT_EQ(refusal("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1 100000\"/>", 1920, 1080),
              msg::kInvalidBitmap);
    EXPECT_EQ(refusal("<svg but not really"), msg::kInvalidBitmap);
}

TEST_F(Photos, TiffDecodesAsImageMagickDecodesIt) {
    makePhoto("photo.tif", "97x61", "-compress lzw");
    EXPECT_EQ(largestDifference(decode("photo.tif").pictures.front(), decodedByImageMagick("photo.tif")), 0);
    const std::string file = fileBytes(path("photo.tif"));
    EXPECT_EQ(refusal(file.substr(0, file.size() / 2)), msg::kInvalidBitmap);
}

}  // namespace
}  // namespace rimok
