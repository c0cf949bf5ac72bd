// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QPalette>

#include <climits>
#include <optional>
#include <string>

#include "adapters/qt/qt_canvas.h"
#include "tests/support/canvas_support.h"

namespace rimok {
namespace {

using testing::darkPicture;
using testing::ensureGuiApplication;
using testing::rgb;

// The canvas takes names and text as Text, so the UTF-8 literal goes through cp932Literal first.
const Text kGothic = cp932Literal("ＭＳ ゴシック");

// Starts inside out, so the first point folded in with min and max becomes the whole box. Since
// changedPixels sets all four sides together, comparing left with right is enough to tell that no
// pixel was ever added.
struct Box {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // inclusive
    bool empty() const { return left > right; }
};

// The bounding box of the pixels that differ between two pictures of one size.
Box changedPixels(const Picture& before, const Picture& after) {
    Box box;
    // The size comes from `after` alone and `before` is read at the same coordinates, so the two
    // sizes must match. Differences at (7, 2) and then (3, 5) give first 7, 2, 7, 2 and then left
    // 3, top 2, right 7, bottom 5.
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            if (before.at(x, y) != after.at(x, y)) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
            }
        }
    }
    return box;
}

// Matches the whole value exactly, so antialiased edge pixels blended with the background are not
// counted. The tests therefore ask for a minimum number of solid pixels, not for an exact one.
int countPixels(const Picture& picture, std::uint32_t value) {
    return static_cast<int>(std::count(picture.pixels.begin(), picture.pixels.end(), value));
}

class CanvasTest : public ::testing::Test {
  protected:
    // Fonts, metrics and the palette need a QGuiApplication, so it has to exist before a test body
    // creates its first canvas.
    void SetUp() override { ensureGuiApplication(); }

    // The maker's set-up with the default font: transparent, "ＭＳ ゴシック" 14 pt bold.
    static void useDefaultFont(QtCanvas& canvas) {
        canvas.setTransparentBackground();
        canvas.setFontName(kGothic);
        canvas.setFontSize(14);
        canvas.setFontStyle(fsBold);
    }

    // `text` drawn at (x, y) in white with the given face (none: the canvas default) on a dark picture.
    static Picture rendered(std::optional<Text> face, const Text& text, int width = 120, int height = 40) {
        Picture picture = darkPicture(width, height);
        // The canvas draws straight into `picture`. At 96 pixels per inch the 14 points set below
        // become 19 pixels.
        QtCanvas canvas(picture, 96);
        canvas.setTransparentBackground();
        // Not calling setFontName is a case of its own: EmptyFaceNameKeepsTheDefaultFace compares
        // it with passing an empty name.
        if (face) {
            canvas.setFontName(*face);
        }
        canvas.setFontSize(14);
        canvas.setFontColor(0x00FFFFFF);
        canvas.textOut(4, 4, text);
        return picture;
    }
};

// One row of the size table: the points asked for, the screen's resolution and the font pixel size
// that must result. GoogleTest finds PrintTo by argument-dependent lookup and uses it in failure
// messages.
struct SizeCase {
    std::int16_t points;
    int ppi;
    int pixels;
    friend void PrintTo(const SizeCase& c, std::ostream* os) {
        *os << c.points << " pt at " << c.ppi << " ppi";
    }
};

// CanvasTest already derives from testing::Test, so WithParamInterface is added just for GetParam;
// TestWithParam would bring in a second Test base.
class CanvasSizeTest : public CanvasTest, public ::testing::WithParamInterface<SizeCase> {};

// Points become pixels as MulDiv(points, ppi, 72), halves rounded away from zero.
TEST_P(CanvasSizeTest, PointsBecomePixelsAtTheScreensPixelsPerInch) {
    Picture picture = darkPicture(8, 8);
    QtCanvas canvas(picture, GetParam().ppi);
    canvas.setFontName(kGothic);
    canvas.setFontSize(GetParam().points);
    EXPECT_EQ(canvas.font().pixelSize(), GetParam().pixels);
}

// 14 pt at 96 ppi is 18.67 and rounds up to 19, while 10 pt is 13.33 and rounds down to 13. 1 pt
// at 108 ppi is exactly 1.5 and shows the half going up to 2. Size 0 does not follow the formula,
// which would give 0: it must yield 16 pixels.
INSTANTIATE_TEST_SUITE_P(Sizes, CanvasSizeTest,
                         ::testing::Values(SizeCase{14, 96, 19}, SizeCase{10, 96, 13}, SizeCase{11, 96, 15},
                                           SizeCase{9, 96, 12}, SizeCase{1, 108, 2}, SizeCase{14, 144, 28},
                                           SizeCase{0, 96, 16}));

TEST_F(CanvasTest, NegativeSizeAsksForTheWholeCellHeight) {
    Picture picture = darkPicture(8, 8);
    QtCanvas canvas(picture, 96);
    canvas.setFontName(kGothic);
    canvas.setFontSize(-14);  // a cell of 19 pixels, internal leading included
    // textHeight is ascent plus descent, the cell that a negative size describes. The bounds let
    // it fall up to two pixels short of 19 but never exceed it, as whole font pixel sizes need not
    // hit every cell height.
    const int height = canvas.textHeight("9");
    EXPECT_LE(height, 19);
    EXPECT_GE(height, 17);
    // The cell includes the internal leading, so the font's own pixel size must come out smaller
    // than the cell. Positive 14 would give 19 here.
    EXPECT_LT(canvas.font().pixelSize(), 19);

    // The magnitude, 32768, does not fit in 16 bits, so it can only be negated in a wider type.
    // The check asks merely for a large font and leaves the exact size open.
    canvas.setFontSize(INT16_MIN);  // only a hand-edited settings file holds this; it must not hang
    EXPECT_GT(canvas.font().pixelSize(), 19);
}

TEST_F(CanvasTest, DefaultFontMeasuresAsTheOldPlatformDid) {
    Picture picture = darkPicture(8, 8);
    QtCanvas canvas(picture, 96);
    useDefaultFont(canvas);
    ASSERT_EQ(canvas.font().pixelSize(), 19);
    EXPECT_TRUE(canvas.font().bold());

    // The metrics belong to the font as it is now; they have to be taken after the face, size and
    // style are set.
    const QFontMetrics metrics(canvas.font());
    // Ascent plus descent without line spacing, and the same for any digits: the height belongs to
    // the font, not to the text.
    EXPECT_EQ(canvas.textHeight("9"), metrics.ascent() + metrics.descent());
    EXPECT_EQ(canvas.textHeight("9"), canvas.textHeight("29"));
    // The width is the sum of each character's own advance, so kerning or shaping between
    // neighbours must not change it.
    EXPECT_EQ(canvas.textWidth("29"),
              metrics.horizontalAdvance(QChar('2')) + metrics.horizontalAdvance(QChar('9')));
    EXPECT_EQ(canvas.textWidth("29"), canvas.textWidth("2") + canvas.textWidth("9"));
    EXPECT_EQ(canvas.textWidth(""), 0);
    // The gothic face is fixed-pitch: every digit as wide as every other.
    EXPECT_EQ(canvas.textWidth("1"), canvas.textWidth("8"));
    EXPECT_GT(canvas.textWidth(cp932Literal("ゴ")), canvas.textWidth("8"));
}

TEST_F(CanvasTest, ProportionalFaceSumsItsOwnAdvances) {
    Picture picture = darkPicture(8, 8);
    QtCanvas canvas(picture, 96);
    canvas.setFontName("Arial");
    canvas.setFontSize(14);
    const QFontMetrics metrics(canvas.font());
    EXPECT_EQ(canvas.textWidth("1i"),
              metrics.horizontalAdvance(QChar('1')) + metrics.horizontalAdvance(QChar('i')));
    // Shows that the face really is proportional; in a fixed-pitch one the sum above would prove
    // little.
    EXPECT_LT(canvas.textWidth("i"), canvas.textWidth("W"));
}

// Text out at (x, y) puts the top of the cell at y: the digits' ink sits on the baseline y + ascent and
// stays inside the cell that textWidth and textHeight give.
TEST_F(CanvasTest, TextOutPutsTheTopOfTheCellAtY) {
    const Picture base = darkPicture(100, 60);
    Picture picture = base;
    QtCanvas canvas(picture, 96);
    useDefaultFont(canvas);
    // Colours are 0x00BBGGRR: red and green are 255 and blue is 0, so this is the yellow counted
    // at the end as rgb(255, 255, 0).
    canvas.setFontColor(0x0000FFFF);
    const int x = 30, y = 20;
    canvas.textOut(x, y, "29");

    const QFontMetrics metrics(canvas.font());
    const Box ink = changedPixels(base, picture);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, x);
    EXPECT_LT(ink.right, x + canvas.textWidth("29"));
    EXPECT_GT(ink.top, y);  // digits are shorter than the ascent
    EXPECT_LT(ink.bottom, y + canvas.textHeight("29"));
    // Box sides are inclusive, so ink resting on the baseline ends at row y + ascent - 1. The two
    // checks allow one row either way for hinting and rounding.
    EXPECT_GE(ink.bottom, y + metrics.ascent() - 2);
    EXPECT_LE(ink.bottom, y + metrics.ascent());
    // Bold strokes of 19 pixels cover whole pixels: the font colour itself is there, not only blends.
    EXPECT_GT(countPixels(picture, rgb(255, 255, 0)), 10);
}

TEST_F(CanvasTest, TextIsDrawnIntoThePicturesOwnPixels) {
    Picture picture = darkPicture(60, 30);
    // Remembered to show that drawing neither reallocates nor replaces the buffer; a caller
    // holding the picture sees the text without copying anything back.
    const std::uint32_t* pixels = picture.pixels.data();
    {
        // The inner scope ends the canvas before the pixels are examined, so the result does not
        // depend on it still being alive.
        QtCanvas canvas(picture, 96);
        useDefaultFont(canvas);
        canvas.setFontColor(0x00FFFFFF);
        canvas.textOut(2, 2, "8");
    }
    EXPECT_EQ(picture.pixels.data(), pixels);
    EXPECT_GT(countPixels(picture, rgb(255, 255, 255)), 10);
}

// Transparent: between the strokes the base picture shows. Before the background is made transparent
// the old canvas painted the cell in its brush's white.
TEST_F(CanvasTest, TransparentBackgroundKeepsTheBasePixelsBetweenStrokes) {
    const Picture base = darkPicture(80, 40);
    for (const bool transparent : {true, false}) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        Picture picture = base;
        QtCanvas canvas(picture, 96);
        // The opaque case is simply the canvas as constructed, with no background call made.
        if (transparent) {
            canvas.setTransparentBackground();
        }
        canvas.setFontName(kGothic);
        canvas.setFontSize(14);
        // Pure red, so a white pixel in the cell can come only from the background and not from
        // the ink.
        canvas.setFontColor(0x000000FF);
        const int x = 10, y = 5;
        canvas.textOut(x, y, "29");
        const int width = canvas.textWidth("29"), height = canvas.textHeight("29");

        int kept = 0, white = 0;
        for (int py = 0; py < picture.height; ++py) {
            for (int px = 0; px < picture.width; ++px) {
                const bool inCell = px >= x && px < x + width && py >= y && py < y + height;
                if (!inCell) {
                    // ASSERT stops at the first pixel changed outside the cell instead of
                    // reporting thousands. It also holds the opaque fill to exactly the measured
                    // width and height.
                    ASSERT_EQ(picture.at(px, py), base.at(px, py)) << px << "," << py;
                    continue;
                }
                kept += picture.at(px, py) == base.at(px, py);
                white += picture.at(px, py) == rgb(255, 255, 255);
            }
        }
        // Strokes cover less than half of the cell. When transparent, more than half must remain
        // as in the base; when opaque, no base pixel may survive, and more than half must be
        // white.
        if (transparent) {
            EXPECT_GT(kept, width * height / 2);
            EXPECT_EQ(white, 0);
        } else {
            EXPECT_EQ(kept, 0);
            EXPECT_GT(white, width * height / 2);
        }
    }
}

TEST_F(CanvasTest, WhatFallsOutsideThePictureIsClipped) {
    const Picture base = darkPicture(40, 30);
    Picture picture = base;
    QtCanvas canvas(picture, 96);
    useDefaultFont(canvas);
    canvas.setFontColor(0x00FFFFFF);
    canvas.textOut(-9, -8, "29");  // the left half and the top cut off
    const Box ink = changedPixels(base, picture);
    ASSERT_FALSE(ink.empty());
    // Strokes that cross the edge must reach column 0 and row 0: the text is cut there, not
    // shifted inside or dropped whole.
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.top, 0);

    Picture untouched = base;
    QtCanvas far(untouched, 96);
    useDefaultFont(far);
    // One text lies far out on each side, and two start exactly at the width, 40, and the height,
    // 30, the first column and row outside the picture.
    far.textOut(-30000, -30000, "29");
    far.textOut(40, 0, "29");
    far.textOut(0, 30, "29");
    far.textOut(30000, 30000, "29");
    EXPECT_TRUE(changedPixels(base, untouched).empty());

    Picture none;  // no pixels at all: measuring works, drawing does nothing
    QtCanvas empty(none, 96);
    useDefaultFont(empty);
    empty.textOut(0, 0, "29");
    EXPECT_GT(empty.textWidth("29"), 0);
}

// Two faces are the same when they draw the same pixels.
struct FaceCase {
    const char* name;  // UTF-8
    const char* sameAs;
    const char* sample;
    friend void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }
};

class CanvasFaceTest : public CanvasTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(CanvasFaceTest, OldFaceNamesDrawInTheirSubstitutes) {
    const Text sample = cp932Literal(GetParam().sample);
    // Both pictures come from rendered() with the same size, colour and position, so only the face
    // can make their pixels differ.
    const Picture wanted = rendered(cp932Literal(GetParam().sameAs), sample);
    EXPECT_EQ(rendered(cp932Literal(GetParam().name), sample).pixels, wanted.pixels);
}

INSTANTIATE_TEST_SUITE_P(Substitutions, CanvasFaceTest,
                         ::testing::Values(FaceCase{"ＭＳ ゴシック", "IPAGothic", "29 ゴシック Wi"},
                                           FaceCase{"MS Gothic", "IPAGothic", "29 ゴシック Wi"},
                                           FaceCase{"MS Sans Serif", "IPAPGothic", "29 ゴシック Wi"},
                                           FaceCase{"System", "IPAGothic", "29 ゴシック Wi"},
                                           // The Latin face lacks Japanese, which falls back differently.
                                           FaceCase{"Arial", "Liberation Sans", "29 Wi"}));

TEST_F(CanvasTest, FacesAreToldApartByTheirPixels) {
    // The comparison above means something only if different faces draw differently.
    const Text sample = cp932Literal("29 ゴシック Wi");
    // If the fonts were missing and both names fell back to one face, the substitution tests would
    // pass without proving anything; this test would then fail.
    EXPECT_NE(rendered(Text("IPAGothic"), sample).pixels, rendered(Text("IPAPGothic"), sample).pixels);
    EXPECT_NE(rendered(Text("IPAGothic"), sample).pixels, rendered(Text("Liberation Sans"), sample).pixels);
}

TEST_F(CanvasTest, EmptyFaceNameKeepsTheDefaultFace) {
    const Picture byDefault = rendered(std::nullopt, "29");
    EXPECT_EQ(rendered(Text(), "29").pixels, byDefault.pixels);
    EXPECT_EQ(rendered(Text("System"), "29").pixels, byDefault.pixels);
    // Guards the equalities above: setting a face does have an effect, so equal pixels mean the
    // default was kept.
    EXPECT_NE(rendered(Text("Arial"), "29").pixels, byDefault.pixels);
}

TEST_F(CanvasTest, FaceNameIsCutTo31Bytes) {
    const std::string name31 = "RimokTestFaceOfThirtyOneBytes31";
    ASSERT_EQ(name31.size(), 31u);
    // The substitute is registered for the 31-byte name only. The name drawn below has 35 bytes
    // and reaches Liberation Sans only if its last four are cut off. The registration lasts for
    // the whole process, hence a name that no other test here uses.
    QFont::insertSubstitution(QString::fromStdString(name31), QStringLiteral("Liberation Sans"));
    const Picture wanted = rendered(Text("Liberation Sans"), "29");
    EXPECT_EQ(rendered(Text(name31 + "Tail"), "29").pixels, wanted.pixels);
}

TEST_F(CanvasTest, StyleBitsSetTheFontsStyle) {
    Picture picture = darkPicture(8, 8);
    QtCanvas canvas(picture, 96);
    canvas.setFontStyle(fsItalic | fsStrikeOut);
    EXPECT_FALSE(canvas.font().bold());
    EXPECT_TRUE(canvas.font().italic());
    EXPECT_FALSE(canvas.font().underline());
    EXPECT_TRUE(canvas.font().strikeOut());
    // The second call replaces the style rather than adding to it: italic and strike-out must be
    // off again.
    canvas.setFontStyle(fsBold | fsUnderline);
    EXPECT_TRUE(canvas.font().bold());
    EXPECT_FALSE(canvas.font().italic());
    EXPECT_TRUE(canvas.font().underline());
    EXPECT_FALSE(canvas.font().strikeOut());
}

TEST_F(CanvasTest, PlainColoursAreBlueGreenRed) {
    // The lowest byte is red: 0x40, then green 0x80 and blue 0xFF. The next check sets the top
    // byte to 2, which must not alter the colour.
    EXPECT_EQ(qtColour(0x00FF8040), QColor(0x40, 0x80, 0xFF));
    EXPECT_EQ(qtColour(0x02FF8040), QColor(0x40, 0x80, 0xFF));
    EXPECT_EQ(qtColour(0), QColor(0, 0, 0));
}

// A negative colour number and the palette entry, group and role together, that it must resolve
// to.
struct SystemColourCase {
    Colour colour;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    friend void PrintTo(const SystemColourCase& c, std::ostream* os) { *os << "colour " << c.colour; }
};

class CanvasSystemColourTest : public CanvasTest, public ::testing::WithParamInterface<SystemColourCase> {};

// A system colour follows the application's palette: give every role its own colour and see which
// one each system colour takes.
TEST_P(CanvasSystemColourTest, SystemColourTakesItsPaletteRole) {
    // The palette is shared by the whole application, so it is put back at the end. The checks in
    // between are EXPECTs, which do not leave the function early and skip that.
    const QPalette saved = QGuiApplication::palette();
    QPalette palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            // Red encodes the role and green the group, so a wrong pick of either shows in the
            // value. Active Dark, role 4 in group 0, is (40, 50, 7); disabled Text, role 6 in
            // group 1, is (60, 110, 7).
            palette.setColor(group, static_cast<QPalette::ColorRole>(role),
                             QColor(10 * role, 50 + 60 * group, 7));
        }
    }
    QGuiApplication::setPalette(palette);
    const QColor wanted = palette.color(GetParam().group, GetParam().role);
    EXPECT_EQ(qtColour(GetParam().colour), wanted);

    // The same colour once more through the canvas: setFontColor must resolve system colours too,
    // not only qtColour.
    Picture picture = darkPicture(40, 30);
    QtCanvas canvas(picture, 96);
    useDefaultFont(canvas);
    canvas.setFontColor(GetParam().colour);
    canvas.textOut(2, 2, "8");
    EXPECT_GT(countPixels(picture, wanted.rgb()), 10);
    QGuiApplication::setPalette(saved);
}

// Grey text is the one row taken from the Disabled group; looking up its role in the Active group
// would give ordinary text.
INSTANTIATE_TEST_SUITE_P(
    Roles, CanvasSystemColourTest,
    ::testing::Values(SystemColourCase{-6, QPalette::Active, QPalette::Base},              // clWindow
                      SystemColourCase{-9, QPalette::Active, QPalette::Text},              // clWindowText
                      SystemColourCase{-8, QPalette::Active, QPalette::WindowText},        // clMenuText
                      SystemColourCase{-14, QPalette::Active, QPalette::Highlight},        // clHighlight
                      SystemColourCase{-15, QPalette::Active, QPalette::HighlightedText},  // clHighlightText
                      SystemColourCase{-16, QPalette::Active, QPalette::Button},           // clBtnFace
                      SystemColourCase{-17, QPalette::Active, QPalette::Dark},             // clBtnShadow
                      SystemColourCase{-18, QPalette::Disabled, QPalette::Text},           // clGrayText
                      SystemColourCase{-19, QPalette::Active, QPalette::ButtonText},       // clBtnText
                      SystemColourCase{-21, QPalette::Active, QPalette::Light}));          // clBtnHighlight

TEST_F(CanvasTest, UnknownSystemColoursAreBlack) {
    // A system colour c has the classic index -c - 1: -6 is 5 and -22 is 21, one past the last
    // known entry. INT_MIN is the edge case, as its plain negation does not fit in an int.
    EXPECT_EQ(qtColour(-22), QColor(0, 0, 0));
    EXPECT_EQ(qtColour(INT_MIN), QColor(0, 0, 0));
    // Without a GUI application the classic colours stand in.
    EXPECT_EQ(classicSystemColour(5), QColor(255, 255, 255));  // clWindow
    EXPECT_EQ(classicSystemColour(8), QColor(0, 0, 0));        // clWindowText
    EXPECT_EQ(classicSystemColour(13), QColor(0, 0, 0x80));    // clHighlight
    EXPECT_EQ(classicSystemColour(21), QColor(0, 0, 0));
}

}  // namespace
}  // namespace rimok
