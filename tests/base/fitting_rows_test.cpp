// SPDX-License-Identifier: MIT
#include "base/fitting_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "tests/support/picture_support.h"

namespace rimok {
namespace {

// Noise: every pixel unlike its neighbours, so that a tap or a weight out of place changes the result.
std::uint32_t noise(int x, int y) {
    std::uint32_t v = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    return 0xFF000000u | (v & 0xFFFFFF);
}

std::uint64_t digest(const Picture& picture) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint32_t word : picture.pixels) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash = (hash ^ ((word >> shift) & 0xFF)) * 1099511628211ull;
        }
    }
    return hash;
}

// Every source row handed over as a decoder hands them, the rows no new pixel reads given as garbage
// or skipped: neither may change a single pixel.
Picture fedRowByRow(const Picture& source, int width, int height, bool skipUnread) {
    FittingRows fitting(source.width, source.height, width, height);
    const std::vector<std::uint32_t> garbage(static_cast<std::size_t>(source.width), 0xFFFFFFFFu);
    for (int y = 0; y < source.height; ++y) {
        EXPECT_EQ(fitting.nextRow(), y);
        if (!fitting.wants(y)) {
            if (skipUnread) {
                fitting.skip();
            } else {
                fitting.add(garbage.data());
            }
            continue;
        }
        fitting.add(&source.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(source.width)]);
    }
    EXPECT_TRUE(fitting.complete());
    return fitting.finish();
}

struct FitCase {
    int sourceWidth, sourceHeight, width, height;
    // The bytes the fit gave when it still held the whole picture. Kept pictures of earlier makes are
    // used again for as long as the fit's version tag is unchanged, so a fit must give these bytes to
    // the last one: a change here is a change of that tag.
    std::uint64_t digest;
};

TEST(FittingRows, GivesTheSameBytesAsTheWholePictureFitWhateverRowsAreSkipped) {
    const FitCase cases[] = {
        {640, 480, 160, 90, 0xe7f566cf7bba580fu},        // shrinking, rows cut
        {480, 640, 90, 160, 0x38554644b732a8b2u},        // shrinking, columns cut
        {3000, 2000, 1280, 1024, 0xebf4724a6ca102beu},   // a photo's proportions onto 5:4
        {300, 200, 1920, 1080, 0x1ce099842f3dec25u},     // enlarging
        {1, 1, 7, 5, 0x41fd7595f2b8b208u},               // one pixel enlarged
        {200, 100, 1, 1, 0x2a78f4a98505d66du},           // down to one pixel
        {200, 100, 1, 50, 0x37a578fd0100a119u},          // one column
        {1000, 3, 40, 40, 0xcd3d65d4f817dfb5u},          // a few rows enlarged, most columns cut
        {7, 3000, 5, 5, 0xf1c88121f54bfa76u},            // most rows cut
        {123, 457, 211, 97, 0x4cea1d483178e0fcu},        // sizes sharing no factor
        {200, 108, 192, 108, 0x9c96fe52f514b921u},       // a plain crop of the sides
        {160, 123, 160, 90, 0xc41eb19b5ff16891u},        // a plain crop, odd overflow
        {97, 61, 97, 61, 0x4cb7174bd89ae57fu},           // the source's own size
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sourceWidth << "x" << c.sourceHeight << " to " << c.width << "x"
                                        << c.height);
        const Picture source = testing::filledPicture(c.sourceWidth, c.sourceHeight, noise);
        for (const bool skipUnread : {false, true}) {
            const Picture fitted = fedRowByRow(source, c.width, c.height, skipUnread);
            EXPECT_EQ(fitted.width, c.width);
            EXPECT_EQ(fitted.height, c.height);
            EXPECT_EQ(digest(fitted), c.digest);
        }
    }
}

// A crop reads only the rows it keeps: a decoder may pass over the others without decoding them.
TEST(FittingRows, ACropReadsOnlyTheRowsItKeeps) {
    const FittingRows crop(16, 12, 16, 9);  // three rows of overflow: one from the top, two from the bottom
    EXPECT_EQ(crop.firstRow(), 1);
    EXPECT_EQ(crop.lastRow(), 9);
    // Rows handed over bottom up: the odd row is still the shown bottom's, the first handed over.
    const FittingRows upsideDown(16, 12, 16, 9, {.rows = true});
    EXPECT_EQ(upsideDown.firstRow(), 2);
    EXPECT_EQ(upsideDown.lastRow(), 10);
    const FittingRows halved(32, 28, 16, 9);  // halved to 16 x 14, five rows cut
    EXPECT_EQ(halved.firstRow(), 5);
    EXPECT_EQ(halved.lastRow(), 22);
}

// Without a size to fit to, the source comes out as it is, every bit of it.
TEST(FittingRows, WithoutATargetKeepsTheSourceAsItIs) {
    const Picture source = testing::filledPicture(5, 4, [](int x, int y) { return 0x12345600u + x * 4 + y; });
    for (const auto& [width, height] : {std::pair{0, 0}, std::pair{5, 0}, std::pair{5, 4}}) {
        FittingRows fitting(5, 4, width, height);
        for (int y = 0; y < 4; ++y) {
            fitting.add(&source.pixels[static_cast<std::size_t>(y) * 5]);
        }
        const Picture kept = fitting.finish();
        EXPECT_EQ(kept.width, 5);
        EXPECT_EQ(kept.height, 4);
        EXPECT_EQ(kept.pixels, source.pixels);
    }
}

// A picture is never given out half fitted, nor a row the fit reads passed over.
TEST(FittingRows, RefusesToSkipARowItReadsOrToFinishEarly) {
    const std::vector<std::uint32_t> row(8, 0xFF808080u);
    FittingRows fitting(8, 8, 4, 4);
    EXPECT_THROW(fitting.skip(), std::logic_error);
    for (int y = 0; y < 7; ++y) {
        fitting.add(row.data());
    }
    EXPECT_FALSE(fitting.complete());
    EXPECT_THROW(fitting.finish(), std::logic_error);
    fitting.add(row.data());
    EXPECT_EQ(fitting.finish().pixels, std::vector<std::uint32_t>(16, 0xFF808080u));
}

}  // namespace
}  // namespace rimok
