// SPDX-License-Identifier: MIT
// The outline, through the real fonts and canvas, on pictures a user might pick: plain white, black and
// grey, and a noisy photo-like one. Every number keeps its own pixels, the picture next to its strokes
// is the ring's, contrasting with the number at least 4.5:1 by the WCAG contrast ratio, and nothing
// past the ring changes. Without the outline the picture is byte for byte what it always was.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "adapters/qt/qt_canvas.h"
#include "base/bmp.h"
#include "tests/support/canvas_support.h"
#include "core/maker/layout_recorder.h"
#include "core/maker/make_wallpaper.h"
#include "core/maker/outline.h"
#include "core/maker/prepared_canvas.h"
#include "core/maker/strip.h"
#include "core/ports/screen.h"
#include "core/settings/settings.h"
#include "core/settings/settings_file.h"

namespace rimok {
namespace {

using testing::darkPicture;
using testing::ensureGuiApplication;
using testing::filledPicture;
using testing::pixelOf;
using testing::rgb;

// The WCAG 2 relative luminance of a 0xFFRRGGBB pixel, and the contrast ratio of two.
double luminance(std::uint32_t pixel) {
    const auto channel = [](std::uint32_t value) {
        const double c = static_cast<double>(value & 0xFF) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(pixel >> 16) + 0.7152 * channel(pixel >> 8) + 0.0722 * channel(pixel);
}

double contrast(std::uint32_t a, std::uint32_t b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Smooth gradients as in a photo, with strong per-pixel noise on top.
Picture noisyPhoto(int width, int height) {
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> noise(-70, 70);
    return filledPicture(width, height, [&](int x, int y) {
        const auto clamped = [](int v) { return std::clamp(v, 0, 255); };
        return rgb(clamped(255 * x / width + noise(random)), clamped(255 * y / height + noise(random)),
                   clamped(128 + 100 * ((x / 37 + y / 23) % 2) + noise(random)));
    });
}

Picture plain(int width, int height, std::uint32_t pixel) {
    return filledPicture(width, height, [pixel](int, int) { return pixel; });
}

class Outline : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureGuiApplication();
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override { testing::endWorld(); }

    std::string path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)).toStdString(); }

    // The program started on 15 January 1996 (all five day colours appear), the settings set by `set`,
    // then the make button's picture from `base`, of the screen's size.
    template <typename Set>
    Picture make(const Picture& base, Set set) {
        saveBmpFile(base, path("base.bmp"), "base.bmp");
        testing::startWithoutWindow({1996, 1, 15}, path("RIMOK.INI"), screen_);
        Settings.OrgPath = Text(path("base.bmp"));
        set();
        MakeSizes sizes;
        MakePicture(path("out.bmp"), sizes);
        return loadBmpFile(path("out.bmp"), "out.bmp");
    }

    std::string madeBytes() const {
        std::ifstream in(path("out.bmp"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Where the numbers go, and in which colour, for the settings as they stand.
    std::vector<DrawnText> cells() {
        Picture nothing;
        std::vector<DrawnText> drawn;
        LayoutRecorder recorder(PreparedCanvas(nothing), drawn);
        DrawStrip(recorder, {kWidth, kHeight});
        return drawn;
    }

    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 720;
    QTemporaryDir dir_;
    FixedScreen screen_{kWidth, kHeight};
};

// The number's ink as drawn without the outline: told apart on a background that no number's colour,
// nor any mix of one with it, can equal.
struct Ink {
    std::vector<int> day;  // per pixel: the index of the cell it belongs to, or -1 for no ink
    std::vector<bool> full;  // per pixel: wholly the number's colour
};

struct OutlineCase {
    const char* name;
    PrintPosition position;
    std::int16_t fontSize;
    std::uint8_t style = fsBold;
    friend void PrintTo(const OutlineCase& c, std::ostream* os) { *os << c.name; }
};

class OutlineOnPictures : public Outline, public ::testing::WithParamInterface<OutlineCase> {
  protected:
    void setUp(bool outline) {
        Settings.PrntPos = GetParam().position;
        Settings.FntSize = GetParam().fontSize;
        Settings.FntStyl = GetParam().style;
        Settings.Outline = outline;
    }

    Ink inkOf(const std::vector<DrawnText>& layout) {
        const std::uint32_t background = rgb(1, 2, 3);
        const Picture made = make(plain(kWidth, kHeight, background), [&] { setUp(false); });
        Ink ink{std::vector<int>(made.pixels.size(), -1), std::vector<bool>(made.pixels.size(), false)};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (made.at(x, y) == background) {
                    continue;
                }
                // The cell whose centre is nearest: glyphs may lean out of their cells.
                int nearest = 0;
                long best = -1;
                for (std::size_t i = 0; i < layout.size(); ++i) {
                    const long dx = 2L * x - (2L * layout[i].x + layout[i].width);
                    const long dy = 2L * y - (2L * layout[i].y + layout[i].height);
                    if (best < 0 || dx * dx + dy * dy < best) {
                        best = dx * dx + dy * dy;
                        nearest = static_cast<int>(i);
                    }
                }
                const std::size_t at = static_cast<std::size_t>(y) * kWidth + x;
                ink.day[at] = nearest;
                ink.full[at] = made.at(x, y) == pixelOf(layout[static_cast<std::size_t>(nearest)].colour);
            }
        }
        return ink;
    }
};

TEST_P(OutlineOnPictures, RingContrastsWithEveryNumberAndNothingElseChanges) {
    testing::startWithoutWindow({1996, 1, 15}, path("RIMOK.INI"), screen_);
    setUp(true);
    const std::vector<DrawnText> layout = cells();
    ASSERT_EQ(layout.size(), 31u);
    const int reach = RingReach(layout.front().height, 96);
    const Ink ink = inkOf(layout);

    const struct {
        const char* name;
        Picture base;
    } pictures[] = {
        {"white", plain(kWidth, kHeight, rgb(255, 255, 255))},
        {"black", plain(kWidth, kHeight, rgb(0, 0, 0))},
        {"mid-grey", plain(kWidth, kHeight, rgb(128, 128, 128))},
        {"noisy photo", noisyPhoto(kWidth, kHeight)},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        const Picture made = make(picture.base, [&] { setUp(true); });
        ASSERT_EQ(made.width, kWidth);
        std::vector<int> ringPixels(layout.size(), 0);
        int keptOwnPixels = 0;
        int lowContrast = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * kWidth + x;
                if (ink.day[at] < 0) {
                    continue;
                }
                const std::uint32_t number = pixelOf(layout[static_cast<std::size_t>(ink.day[at])].colour);
                if (ink.full[at]) {
                    EXPECT_EQ(made.at(x, y), number) << x << ',' << y;
                    ++keptOwnPixels;
                }
                // Beside the strokes: the ring, never the picture.
                const int around[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                for (const auto& [nx, ny] : around) {
                    if (nx < 0 || ny < 0 || nx >= kWidth || ny >= kHeight ||
                        ink.day[static_cast<std::size_t>(ny) * kWidth + nx] >= 0) {
                        continue;
                    }
                    ++ringPixels[static_cast<std::size_t>(ink.day[at])];
                    if (contrast(made.at(nx, ny), number) < 4.5) {
                        ++lowContrast;
                        ADD_FAILURE() << "contrast " << contrast(made.at(nx, ny), number) << " at " << nx << ','
                                      << ny << " beside day " << ink.day[at] + 1;
                    }
                }
            }
        }
        EXPECT_GT(keptOwnPixels, 31 * 10);
        EXPECT_EQ(lowContrast, 0);
        for (std::size_t day = 0; day < layout.size(); ++day) {
            if (layout[day].y + layout[day].height <= kHeight) {  // on the picture
                EXPECT_GT(ringPixels[day], 10) << "day " << day + 1;
            }
        }

        // Farther than the ring reaches from every stroke, the picture is as it was.
        std::vector<bool> nearInk(made.pixels.size(), false);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (ink.day[static_cast<std::size_t>(y) * kWidth + x] < 0) {
                    continue;
                }
                for (int ny = std::max(0, y - reach); ny <= std::min(kHeight - 1, y + reach); ++ny) {
                    for (int nx = std::max(0, x - reach); nx <= std::min(kWidth - 1, x + reach); ++nx) {
                        nearInk[static_cast<std::size_t>(ny) * kWidth + nx] = true;
                    }
                }
            }
        }
        int changedFarAway = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                changedFarAway +=
                    !nearInk[static_cast<std::size_t>(y) * kWidth + x] && made.at(x, y) != picture.base.at(x, y);
            }
        }
        EXPECT_EQ(changedFarAway, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(DefaultColours, OutlineOnPictures,
                         ::testing::Values(OutlineCase{"RightColumn", ppRight, 14},
                                           OutlineCase{"BottomRow", ppBottom, 14},
                                           OutlineCase{"LargeRightColumn", ppRight, 22},
                                           // The lines run the cells' whole width, past the glyphs.
                                           OutlineCase{"UnderlinedStruckOutRow", ppBottom, 14,
                                                       fsUnderline | fsStrikeOut}),
                         [](const auto& info) { return std::string(info.param.name); });

// The ring grows with the font: below the row it reaches about a twelfth of the cell further down.
TEST_F(Outline, RingGrowsWithTheFont) {
    const Picture grey = plain(kWidth, kHeight, rgb(128, 128, 128));
    const auto lowestDrawnRow = [&](const Picture& made) {
        int lowest = -1;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                lowest = made.at(x, y) != grey.at(x, y) ? y : lowest;
            }
        }
        return lowest;
    };
    const auto ringDepth = [&](std::int16_t points) {
        int lowest[2] = {};
        for (const bool outline : {false, true}) {
            lowest[outline] = lowestDrawnRow(make(grey, [&] {
                Settings.PrntPos = ppBottom;
                Settings.FntSize = points;
                Settings.Outline = outline;
            }));
        }
        return lowest[1] - lowest[0];
    };
    const int small = ringDepth(14);  // 19 pixels
    const int large = ringDepth(60);  // 80 pixels
    EXPECT_GE(small, 1);
    EXPECT_LE(small, 3);
    EXPECT_GE(large, small + 4);
}

// On a monitor at 200 % the ring is what it is at 100 %, twice as wide in device pixels, as the font
// is: also where a small font leaves it at its narrowest. Measured straight below an underline, whose
// flat edge the ring follows, as the sum of the ring's cover over the rows it reaches.
TEST_F(Outline, RingWidensWithTheMonitorsScale) {
    const std::uint32_t grey = rgb(128, 128, 128);
    const auto ringWidth = [&](std::int16_t points, int pixelsPerInch) {
        constexpr int kSize = 400;
        const Text number("2");
        Picture plainNumber = plain(kSize, kSize, grey);
        Picture ringed = plainNumber;
        for (const bool withRing : {false, true}) {
            QtCanvas canvas(withRing ? ringed : plainNumber, pixelsPerInch);
            canvas.setTransparentBackground();
            canvas.setFontSize(points);
            canvas.setFontStyle(fsUnderline);
            canvas.setFontColor(0xFFFFFF);  // white, so a black ring
            if (withRing) {
                canvas.ringOut(20, 20, number);
            }
            canvas.textOut(20, 20, number);
        }
        int lowest = -1;  // the underline's lowest row, and a column through its middle
        int column = -1;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                if (plainNumber.at(x, y) != grey) {
                    lowest = y;
                }
            }
        }
        for (int x = 0; x < kSize && lowest >= 0; ++x) {
            if (plainNumber.at(x, lowest) != grey) {
                column = x + 2;  // clear of the line's rounded end
                break;
            }
        }
        EXPECT_GE(column, 0);
        double cover = 0;
        for (int y = lowest + 1; column >= 0 && y < kSize; ++y) {
            cover += (128.0 - (ringed.at(column, y) & 0xFF)) / 128.0;
        }
        return cover;
    };
    for (const std::int16_t points : {5, 14, 40}) {
        SCOPED_TRACE(std::to_string(points) + " points");
        const double at100 = ringWidth(points, 96);
        const double at200 = ringWidth(points, 192);
        EXPECT_GE(at100, 0.95);
        // Hinting rounds each size's cell on its own, by a pixel at most.
        EXPECT_NEAR(at200, 2 * at100, 0.2 * at100) << at100 << " at 100 %, " << at200 << " at 200 %";
    }
}

// FNV-1a over a file's bytes.
std::uint64_t fingerprint(const std::string& bytes) {
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
    }
    return hash;
}

// Without the outline, and with OUTLINE=0 in the file, the pictures are the very bytes that the
// program made before the outline existed (Debian 12's IPAGothic; a change of the font package
// changes them, and the fingerprints must then be taken again from a build without the outline).
TEST_F(Outline, OffGivesTheBytesOfBeforeTheOutline) {
    const struct {
        PrintPosition position;
        std::uint64_t before;
    } cases[] = {{ppRight, 0x9BA795115174A455ULL}, {ppBottom, 0x6CC39373A5C7DD1EULL}};
    for (const auto& c : cases) {
        for (const bool keyInFile : {false, true}) {
            SCOPED_TRACE(std::to_string(c.position) + (keyInFile ? " OUTLINE=0" : " no key"));
            std::remove(path("RIMOK.INI").c_str());
            if (keyInFile) {
                // The file a make writes with the defaults, and the key after its keys.
                testing::startWithoutWindow({1996, 1, 15}, path("RIMOK.INI"), screen_);
                SaveSettings();
                std::ofstream(path("RIMOK.INI"), std::ios::app) << "OUTLINE=0\r\n";
            }
            make(darkPicture(kWidth, kHeight), [&] {
                EXPECT_FALSE(Settings.Outline);
                Settings.PrntPos = c.position;
            });
            EXPECT_EQ(fingerprint(madeBytes()), c.before) << std::hex << fingerprint(madeBytes());
        }
    }
}

}  // namespace
}  // namespace rimok
