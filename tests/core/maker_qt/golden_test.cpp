// SPDX-License-Identifier: MIT
// Whole pictures made as the make button makes them, from a base picture through the real canvas and
// fonts to the saved file, checked where it matters: each day's cell and the untouched rest.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

#include "adapters/qt/qt_canvas.h"
#include "base/bmp.h"
#include "tests/support/canvas_support.h"
#include "core/maker/make_wallpaper.h"
#include "core/ports/screen.h"
#include "core/settings/settings.h"
#include "core/settings/starting_settings.h"
#include "core/state/world.h"

namespace rimok {
namespace {

using testing::darkPicture;
using testing::endWorld;
using testing::ensureGuiApplication;
using testing::pixelOf;
using testing::startWithoutWindow;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Cell {
    int day;
    int left, top, width, height;
    Colour colour;
};

// January 1996 with the default colours: the 1st is a Monday and a holiday, the 15th a holiday and
// today; Saturdays aqua, Sundays red.
Colour januaryColour(int day) {
    const int weekday = (day - 1) % 7;  // 0 Monday .. 6 Sunday
    if (day == 15) {
        return 0x0000FFFF;
    }
    if (weekday == 6) {
        return 0x000000FF;
    }
    if (day == 1) {
        return 0x00FF00FF;
    }
    return weekday == 5 ? 0x00FFFF00 : 0x00FFFFFF;
}

// Where each day of January goes, reckoned from the measured font the way the layout is described:
// a column aligned on the right 20 pixels from the screen's right edge starting 50 from the top with
// a step of half the height plus 10, or a row 50 above the bottom with 10 between the numbers.
std::vector<Cell> januaryCells(PrintPosition position, QtCanvas& font) {
    const int height = font.textHeight("9");
    const int halfWidth = font.textWidth("29") / 2;
    std::vector<Cell> cells;
    int rowX = 20;
    for (int day = 1; day <= 31; ++day) {
        const Text text(std::to_string(day));
        const int width = font.textWidth(text);
        if (position == ppRight) {
            const int x = kWidth - halfWidth - 20 - (day >= 10 ? halfWidth : 0);
            cells.push_back({day, x, (day - 1) * (height / 2 + 10) + 50, width, height, januaryColour(day)});
        } else {
            cells.push_back({day, rowX, kHeight - height - 50, width, height, januaryColour(day)});
            rowX += width + 10;
        }
    }
    return cells;
}

bool inside(const Cell& cell, int x, int y) {
    return x >= cell.left && x < cell.left + cell.width && y >= cell.top && y < cell.top + cell.height;
}

struct GoldenCase {
    const char* name;
    PrintPosition position;
    int daysSeen;  // those whose cell begins inside the picture
    friend void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }
};

class GoldenPicture : public ::testing::TestWithParam<GoldenCase> {
  protected:
    void SetUp() override {
        ensureGuiApplication();
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override { endWorld(); }

    std::string path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)).toStdString(); }

    // The program started on 15 January 1996 without a settings file, the make button's picture steps.
    Picture make(PrintPosition position, const Picture& base) {
        saveBmpFile(base, path("base.bmp"), "base.bmp");
        startWithoutWindow({1996, 1, 15}, path("RIMOK.INI"), screen_);
        Settings.PrntPos = position;
        Settings.OrgPath = Text(path("base.bmp"));
        MakeSizes sizes;
        MakePicture(path("out.bmp"), sizes);
        return loadBmpFile(path("out.bmp"), "out.bmp");
    }

  private:
    QTemporaryDir dir_;
    FixedScreen screen_{kWidth, kHeight};
};

TEST_P(GoldenPicture, EachVisibleDayHoldsItsColourAndNothingElseChanges) {
    const Picture base = darkPicture(kWidth, kHeight);
    const Picture made = make(GetParam().position, base);
    ASSERT_EQ(made.width, kWidth);
    ASSERT_EQ(made.height, kHeight);

    Picture measure;
    QtCanvas font(measure, 96);
    font.setFontName(Settings.FntName);
    font.setFontSize(Settings.FntSize);
    font.setFontStyle(Settings.FntStyl);
    const std::vector<Cell> cells = januaryCells(GetParam().position, font);

    int seen = 0;
    for (const Cell& cell : cells) {
        SCOPED_TRACE("day " + std::to_string(cell.day));
        if (cell.top >= kHeight || cell.left >= kWidth) {
            continue;  // below or beyond the picture: simply not drawn
        }
        ++seen;
        // Count only the part of the cell that no later day draws over.
        const Cell* next = cell.day < 31 ? &cells[cell.day] : nullptr;
        int ink = 0;
        for (int y = cell.top; y < std::min(cell.top + cell.height, kHeight); ++y) {
            for (int x = cell.left; x < std::min(cell.left + cell.width, kWidth); ++x) {
                ink += made.at(x, y) == pixelOf(cell.colour) && !(next && inside(*next, x, y));
            }
        }
        EXPECT_GT(ink, cell.top + cell.height <= kHeight && cell.left + cell.width <= kWidth ? 10 : 0);
    }
    EXPECT_EQ(seen, GetParam().daysSeen);

    int changedOutside = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inStrip =
                std::any_of(cells.begin(), cells.end(), [&](const Cell& c) { return inside(c, x, y); });
            changedOutside += !inStrip && made.at(x, y) != base.at(x, y);
        }
    }
    EXPECT_EQ(changedOutside, 0);
}

INSTANTIATE_TEST_SUITE_P(DefaultSettings, GoldenPicture,
                         ::testing::Values(GoldenCase{"RightColumn", ppRight, 22},
                                           GoldenCase{"BottomRow", ppBottom, 23}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rimok
