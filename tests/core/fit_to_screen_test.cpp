// SPDX-License-Identifier: MIT
#include "core/maker/fit_to_screen.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/picture_support.h"

namespace rimok {
namespace {

std::uint32_t grey(int level) {
    const auto v = static_cast<std::uint32_t>(level);
    return 0xFF000000u | v << 16 | v << 8 | v;
}

using testing::filledPicture;

TEST(FitToScreen, APictureOfTheScreensSizeIsLeftAsItIs) {
    const Picture picture = filledPicture(7, 5, [](int x, int y) { return grey(x * 30 + y); });
    const Picture fitted = FitToScreen(picture, 7, 5);
    EXPECT_EQ(fitted.width, 7);
    EXPECT_EQ(fitted.pixels, picture.pixels);
}

// Halving averages each 2 x 2 block, channel by channel: a checkerboard becomes its mean.
TEST(FitToScreen, ShrinkingAveragesTheAreaEachPixelCovers) {
    const Picture board = filledPicture(8, 6, [](int x, int y) {
        return (x + y) % 2 ? 0xFFFF0000u : 0xFF0000FCu;  // red and blue
    });
    const Picture half = FitToScreen(board, 4, 3);
    ASSERT_EQ(half.width, 4);
    ASSERT_EQ(half.height, 3);
    for (const std::uint32_t pixel : half.pixels) {
        EXPECT_EQ(pixel, 0xFF80007Eu);  // 255/2 rounded, 0, 252/2
    }
    // A third: each new pixel covers three by three, a fractional share at no edge.
    const Picture stripes = filledPicture(9, 9, [](int x, int) { return grey(x % 3 == 0 ? 255 : 0); });
    const Picture third = FitToScreen(stripes, 3, 3);
    for (const std::uint32_t pixel : third.pixels) {
        EXPECT_EQ(pixel, grey(85));
    }
}

// A flat picture stays flat whatever the scale; a smooth ramp stays ordered and within its ends.
TEST(FitToScreen, EnlargingInterpolatesBetweenNeighbours) {
    const Picture flat = filledPicture(3, 2, [](int, int) { return 0xFF336699u; });
    const Picture big = FitToScreen(flat, 30, 20);
    ASSERT_EQ(big.pixels.size(), 600u);
    for (const std::uint32_t pixel : big.pixels) {
        EXPECT_EQ(pixel, 0xFF336699u);
    }
    const Picture ramp = filledPicture(4, 1, [](int x, int) { return grey(x * 80); });
    const Picture wide = FitToScreen(ramp, 16, 4);
    for (int x = 1; x < 16; ++x) {
        EXPECT_GE(wide.at(x, 0) & 0xFF, wide.at(x - 1, 0) & 0xFF) << x;
    }
    EXPECT_EQ(wide.at(0, 0), grey(0));
    EXPECT_EQ(wide.at(15, 0), grey(240));
    EXPECT_EQ(wide.at(7, 2), wide.at(7, 0));  // every row alike
}

// A 4:3 picture on a 16:9 screen fills the width; the rows that overflow are cut, as many at the top
// as at the bottom. Bands of one colour per row tell which rows were kept.
TEST(FitToScreen, CoversTheScreenCuttingTheOverflowEquallyOnBothSides) {
    const Picture tall = filledPicture(16, 12, [](int, int y) { return grey(y * 20); });
    const Picture cut = FitToScreen(tall, 16, 9);
    ASSERT_EQ(cut.width, 16);
    ASSERT_EQ(cut.height, 9);
    // The same scale: a plain crop of rows 1 to 9 (the odd three rows of overflow split one and two,
    // rounded down at the top).
    for (int y = 0; y < 9; ++y) {
        EXPECT_EQ(cut.at(5, y), grey((y + 1) * 20)) << y;
    }
    // Even overflow: exactly as many rows from each side, here after halving.
    const Picture big = filledPicture(32, 28, [](int, int y) { return grey(y < 5 || y >= 23 ? 255 : 60); });
    const Picture fitted = FitToScreen(big, 16, 9);
    for (int y = 0; y < 9; ++y) {
        EXPECT_EQ(fitted.at(3, y), fitted.at(3, 8 - y)) << y;
        EXPECT_EQ(fitted.at(3, y), grey(60)) << y;  // the white bands were cut off
    }
    // A tall screen cuts the sides instead.
    const Picture wide = filledPicture(40, 10, [](int x, int) { return grey(x < 10 || x >= 30 ? 255 : 60); });
    const Picture narrow = FitToScreen(wide, 20, 10);
    for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(narrow.at(x, 4), grey(60)) << x;
    }
}

// Only the scale of the axis that needs the most: the aspect ratio is kept.
TEST(FitToScreen, KeepsTheAspectRatio) {
    // A circle-free check: a square block in the middle of a square picture stays square.
    const Picture square = filledPicture(
        20, 20, [](int x, int y) { return (x >= 5 && x < 15 && y >= 5 && y < 15) ? grey(255) : grey(0); });
    const Picture fitted = FitToScreen(square, 80, 40);  // scale 4, 80 rows cut to 40
    int wideness = 0;
    int highness = 0;
    for (int x = 0; x < 80; ++x) {
        wideness += (fitted.at(x, 20) & 0xFF) > 127;
    }
    for (int y = 0; y < 40; ++y) {
        highness += (fitted.at(40, y) & 0xFF) > 127;
    }
    EXPECT_EQ(wideness, 40);
    EXPECT_EQ(highness, 40);  // the block is 40 high, the whole screen
}

}  // namespace
}  // namespace rimok
