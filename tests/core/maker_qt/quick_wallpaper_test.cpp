// SPDX-License-Identifier: MIT
// The copied-and-patched picture against the decoded one: byte for byte the same file over a table
// of settings, through the real fonts and canvas; and every way out of the copy leaves nothing behind.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "adapters/qt/qt_canvas.h"
#include "base/bmp_format.h"
#include "tests/support/canvas_support.h"
#include "core/maker/make_wallpaper.h"
#include "core/maker/quick_wallpaper.h"
#include "core/ports/screen.h"
#include "core/settings/settings.h"
#include "core/state/world.h"

namespace rimok {
namespace {

using testing::ensureGuiApplication;

// One row of the table below, filled by position, so a new field belongs at the end with a
// default, as the last two have; rows that leave them out get the default face and no outline. The
// fields after the name reach the program through startWith.
struct Case {
    const char* name;
    int width, height;
    // A plain number instead of PrintPosition, so that rows can also give bare values such as 4
    // and 256.
    std::int16_t position;
    std::int16_t xSpace, ySpace, dayClar;
    // Signed, because the table also holds a negative size, -30.
    std::int16_t fontSize;
    std::uint8_t style;
    LocalDate today;
    const char* font = "";  // empty: the default face
    bool outline = false;
};

constexpr LocalDate kJanuary{1996, 1, 15};
// With the other three dates this gives the table months of 31, 29, 28 and 30 days, so every
// length of strip is drawn.
constexpr LocalDate kLeapFebruary{1996, 2, 29};
constexpr LocalDate kFebruary{1997, 2, 3};
constexpr LocalDate kApril{2026, 4, 30};

// The first row doubles as the ordinary case of the later tests, so it must stay first and keep
// fitting a margin of two pixels. The widths vary the padding that fills each row to a multiple of
// four bytes: 640 pixels take 1920 bytes and need none, 641 take 1923 and need one, 1366 take 4098
// and need two, 427 take 1281 and need three.
const Case kCases[] = {
    {"DefaultColumnRight", 640, 480, ppRight, 20, 50, 10, 14, 0, kJanuary},
    {"ColumnLeft", 640, 480, ppLeft, 20, 50, 10, 14, 0, kJanuary},
    {"ColumnLeftAtTheEdge", 640, 480, ppLeft, 0, 0, 0, 14, 0, kApril},
    {"RowTop", 640, 480, ppTop, 20, 50, 10, 14, 0, kJanuary},
    {"RowBottom", 640, 480, ppBottom, 20, 50, 10, 14, 0, kJanuary},
    {"RowBottomOnTheEdge", 640, 480, ppBottom, 0, 0, 2, 14, 0, kLeapFebruary},
    {"NegativeDistances", 640, 480, ppLeft, -7, -30, -3, 14, 0, kJanuary},
    {"NegativeSpacingRow", 640, 480, ppTop, -5, -4, -12, 20, 0, kFebruary},
    {"ColumnPastTheBottom", 640, 300, ppRight, 20, 120, 25, 18, 0, kJanuary},
    {"RowPastTheRight", 500, 400, ppBottom, 40, 10, 30, 24, 0, kApril},
    {"NothingOnThePicture", 640, 480, ppRight, 700, 50, 10, 14, 0, kJanuary},
    {"WrappedDistance", 640, 480, ppRight, -32000, 50, 10, 14, 0, kJanuary},
    {"Bold", 640, 480, ppRight, 20, 50, 10, 14, fsBold, kJanuary},
    {"Italic", 640, 480, ppTop, 20, 50, 10, 20, fsItalic, kJanuary},
    {"UnderlinedStruckOut", 640, 480, ppLeft, 30, 40, 4, 16, fsUnderline | fsStrikeOut, kLeapFebruary},
    {"AllStyles", 640, 480, ppBottom, 10, 30, 6, 22, fsBold | fsItalic | fsUnderline | fsStrikeOut, kApril},
    {"SmallFont", 640, 480, ppRight, 5, 5, 0, 6, 0, kFebruary},
    {"LargeFont", 800, 600, ppLeft, 60, 10, -20, 48, fsItalic, kJanuary},
    {"CellHeightSize", 640, 480, ppRight, 20, 50, 10, -30, 0, kJanuary},
    {"ProportionalFace", 640, 480, ppBottom, 20, 50, 10, 14, 0, kJanuary, "MS Sans Serif"},
    {"OddWidthOnePad", 641, 479, ppRight, 20, 50, 10, 14, 0, kJanuary},
    {"OddWidthTwoPads", 333, 200, ppBottom, 3, 7, 1, 12, fsBold, kApril},
    {"OddWidthThreePads", 427, 240, ppLeft, 12, 3, 2, 10, 0, kLeapFebruary},
    {"LaptopScreen", 1366, 768, ppRight, 20, 50, 10, 14, 0, kJanuary},
    {"NoStrip", 640, 480, 4, 20, 50, 10, 14, 0, kJanuary},
    {"NeitherEdge", 640, 480, 256, 20, 50, 10, 14, 0, kJanuary},
    // The rings go past the cells: the patch takes them in, at the picture's edges too.
    {"OutlinedColumn", 640, 480, ppRight, 20, 50, 10, 14, 0, kJanuary, "", true},
    {"OutlinedRowOnTheEdge", 640, 480, ppBottom, 0, 0, 0, 14, fsBold, kLeapFebruary, "", true},
    {"OutlinedColumnAtTheEdge", 640, 480, ppLeft, 0, 0, -4, 14, 0, kApril, "", true},
    {"OutlinedLargeItalic", 800, 600, ppLeft, 60, 10, -20, 48, fsItalic, kJanuary, "", true},
    {"OutlinedSmallFont", 640, 480, ppRight, 5, 5, 0, 6, 0, kFebruary, "", true},
};

// Each test gets a fixture of its own, and so an empty folder that goes away with it; the tests
// that look for leftover files rely on that.
class QuickWallpaper : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureGuiApplication();
        ASSERT_TRUE(dir_.isValid());
    }
    // Runs once after each test, not between table rows: there startWith starts the program again
    // over the last row's world.
    void TearDown() override { testing::endWorld(); }

    std::string path(const std::string& name) const {
        return dir_.filePath(QString::fromStdString(name)).toStdString();
    }

    // A 24-bit BMP of random pixels, with random bytes in the rows' padding too, which the saved
    // picture must not keep.
    std::string writeBase(int width, int height, unsigned seed) {
        // The headers, then one padded row per line of the picture: at 641 by 479 a row is 1924
        // bytes, which makes 921,596 bytes after the headers.
        std::vector<unsigned char> file(kBmpHeadersSize +
                                        bmpStride24(width) * static_cast<std::size_t>(height));
        writeBmpHeaders(width, height, file.data());
        // The standard fixes this generator's output for a given seed, so a failing case fails
        // again with the same picture.
        std::mt19937 random(seed);
        for (std::size_t i = kBmpHeadersSize; i < file.size(); ++i) {
            file[i] = static_cast<unsigned char>(random());
        }
        const std::string at = path("base.bmp");
        // The stream is a temporary: it closes at the end of this statement, so the file is
        // complete before its path is handed out.
        std::ofstream(at, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        return at;
    }

    // The screen is set before the start, which is given it, and the row's settings after the
    // start, so that they stand over whatever the start put there. The font name is written only
    // when the row has one.
    void startWith(const Case& c, const std::string& base) {
        screen_ = FixedScreen(c.width, c.height);
        testing::startWithoutWindow(c.today, path("RIMOK.INI"), screen_);
        Settings.OrgPath = Text(base);
        Settings.PrntPos = c.position;
        Settings.XSpace = c.xSpace;
        Settings.YSpace = c.ySpace;
        Settings.DayClar = c.dayClar;
        Settings.FntSize = c.fontSize;
        Settings.FntStyl = c.style;
        if (*c.font) {
            Settings.FntName = Text(c.font);
        }
        Settings.Outline = c.outline;
    }

    // A file that can't be opened reads as an empty string, and two of those compare equal, so
    // callers first assert that the quick picture was made.
    static std::string bytesOf(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    QTemporaryDir dir_;
    FixedScreen screen_{640, 480};
    MakeSizes sizes_;
};

TEST_F(QuickWallpaper, GivesTheDecodedPicturesBytesOverTheTable) {
    // Raised for every row, so no two rows share their random pixels.
    unsigned seed = 1;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        startWith(c, writeBase(c.width, c.height, seed++));
        // The quick way may decline a picture by returning false; here that is a failure and ends
        // the whole table, since there would be no file to compare.
        ASSERT_TRUE(MakeQuickPicture(diskPath(Settings.OrgPath), path("quick.bmp"), sizes_));
        MakeDecodedPicture(path("decoded.bmp"), sizes_);
        const std::string quick = bytesOf(path("quick.bmp"));
        const std::string decoded = bytesOf(path("decoded.bmp"));
        ASSERT_EQ(quick.size(), decoded.size());
        // Compared inside EXPECT_TRUE so that a mismatch doesn't print two pictures of about 900
        // KB each.
        EXPECT_TRUE(quick == decoded);
    }
}

TEST_F(QuickWallpaper, TheOutputItselfCanBeTheBasePicture) {
    const Case& c = kCases[0];
    startWith(c, writeBase(c.width, c.height, 9));
    MakeDecodedPicture(path("decoded.bmp"), sizes_);
    std::filesystem::copy_file(path("base.bmp"), path("RIMOK00.BMP"));
    // Source and target are one path, so the base has to be read before it is overwritten. The
    // expected bytes were made from base.bmp beforehand.
    ASSERT_TRUE(MakeQuickPicture(path("RIMOK00.BMP"), path("RIMOK00.BMP"), sizes_));
    EXPECT_TRUE(bytesOf(path("RIMOK00.BMP")) == bytesOf(path("decoded.bmp")));
}

TEST_F(QuickWallpaper, TheStripChangesTheCopy) {
    // Against a copy that missed the strip, or a strip that missed the copy.
    const Case& c = kCases[0];
    startWith(c, writeBase(c.width, c.height, 7));
    ASSERT_TRUE(MakeQuickPicture(diskPath(Settings.OrgPath), path("quick.bmp"), sizes_));
    const std::string base = bytesOf(path("base.bmp"));
    const std::string quick = bytesOf(path("quick.bmp"));
    ASSERT_EQ(base.size(), quick.size());
    // Counts bytes, not pixels. A width of 640 has no row padding, so cleared padding can't add to
    // the count; the upper bound is about 92,000 of some 921,600 bytes.
    std::size_t changed = 0;
    for (std::size_t i = 0; i < base.size(); ++i) {
        changed += base[i] != quick[i];
    }
    EXPECT_GT(changed, 1000u);
    EXPECT_LT(changed, base.size() / 10);
}

TEST_F(QuickWallpaper, InkReachingThePatchEdgeFallsBackAndLeavesNothing) {
    // Large italic numbers lean out of their cells by more than two pixels: a patch reaching only
    // that far past the cells has ink on its edge.
    const Case c{"LargeItalic", 800, 600, ppLeft, 60, 10, -20, 48, fsItalic, kJanuary};
    startWith(c, writeBase(c.width, c.height, 11));
    // The last argument is the patch's margin around the cells, in pixels.
    EXPECT_FALSE(MakeQuickPicture(diskPath(Settings.OrgPath), path("quick.bmp"), sizes_, 2));
    EXPECT_FALSE(std::filesystem::exists(path("quick.bmp")));
    // The one entry left is base.bmp, so a temporary file left by the abandoned copy would show
    // here.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path().toStdString()), {}), 1);

    // The same strip fits within a cell's margin; and MakePicture's result is the decoded one.
    EXPECT_TRUE(MakeQuickPicture(diskPath(Settings.OrgPath), path("quick.bmp"), sizes_));
    MakeDecodedPicture(path("decoded.bmp"), sizes_);
    EXPECT_TRUE(bytesOf(path("quick.bmp")) == bytesOf(path("decoded.bmp")));
}

// The rings reach past the numbers' ink: the patch grows by them, and a margin that holds the plain
// numbers holds the outlined ones too.
TEST_F(QuickWallpaper, ThePatchGrowsByTheRings) {
    // The same seed in both rounds gives the same base, so only the outline differs.
    for (const bool outline : {false, true}) {
        SCOPED_TRACE(outline ? "outlined" : "plain");
        Case c = kCases[0];
        c.outline = outline;
        startWith(c, writeBase(c.width, c.height, 13));
        ASSERT_TRUE(MakeQuickPicture(diskPath(Settings.OrgPath), path("quick.bmp"), sizes_, 2));
        MakeDecodedPicture(path("decoded.bmp"), sizes_);
        EXPECT_TRUE(bytesOf(path("quick.bmp")) == bytesOf(path("decoded.bmp")));
    }
}

TEST_F(QuickWallpaper, OtherPicturesTakeTheDecodingWay) {
    const Case& c = kCases[0];
    const std::string base = writeBase(c.width, c.height, 3);
    const std::string file = bytesOf(base);
    struct Variant {
        const char* name;
        // The offset in the file where the bytes replace the original ones, low byte first: 20 FE
        // FF FF is 0xFFFFFE20, or -480. At offset 10, where a BMP says its pixels start, 0x40 is
        // 64, ten bytes past the usual 54, so the last row runs ten bytes over the end.
        std::size_t at;
        std::vector<unsigned char> bytes;
        int screenWidth = 640;
    };
    const Variant variants[] = {
        {"AnotherScreenSize", 0, {}, 800},
        {"TopDown", 22, {0x20, 0xFE, 0xFF, 0xFF}},           // height -480
        {"ThirtyTwoBits", 28, {32, 0}},                      // the rows would be too short anyway
        {"Compressed", 30, {1, 0, 0, 0}},                    // RLE8
        {"PixelsPastTheEnd", 10, {0x40, 0x00, 0x00, 0x00}},  // the last row cut short
        {"NotABitmap", 0, {'X', 'M'}},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        // A fresh copy each time, so that one variant's damage doesn't carry into the next.
        std::string changed = file;
        for (std::size_t i = 0; i < v.bytes.size(); ++i) {
            changed[v.at + i] = static_cast<char>(v.bytes[i]);
        }
        std::ofstream(base, std::ios::binary | std::ios::trunc) << changed;
        startWith(c, base);
        // Replaces the 640 by 480 screen that startWith has just set; only the first variant, at
        // 800, then differs from the picture's width.
        screen_ = FixedScreen(v.screenWidth, 480);
        EXPECT_FALSE(MakeQuickPicture(diskPath(Settings.OrgPath), path("quick.bmp"), sizes_));
        EXPECT_FALSE(std::filesystem::exists(path("quick.bmp")));
    }
}

TEST_F(QuickWallpaper, AFailedSaveLeavesTheOldFileForTheDecodingWay) {
    const Case& c = kCases[0];
    startWith(c, writeBase(c.width, c.height, 5));
    // A folder already bearing the output's name makes the save fail after a base that is fit for
    // copying.
    std::filesystem::create_directory(path("folder.bmp"));
    EXPECT_FALSE(MakeQuickPicture(diskPath(Settings.OrgPath), path("folder.bmp"), sizes_));
    EXPECT_TRUE(std::filesystem::is_directory(path("folder.bmp")));
    // Here the parent folder doesn't exist; this too must come back as false, not as an exception.
    EXPECT_FALSE(MakeQuickPicture(diskPath(Settings.OrgPath), path("missing/quick.bmp"), sizes_));
}

}  // namespace
}  // namespace rimok
