// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "core/maker/day_colours.h"
#include "core/maker/strip.h"
#include "tests/core/strip_test_support.h"

namespace rimok {
namespace {

using testing::messageOf;
using testing::ProgramStartedOn;

constexpr LocalDate k15Jan1996{1996, 1, 15};

// All cases on a 640 x 480 screen, in a font where "29" is 16 wide (unless set), a digit 8 and a text
// 19 high: HalfWidth 8, HalfHeight 9.
struct PlaceCase {
    const char* name;
    std::int16_t prntPos;
    std::int16_t xSpace;
    std::int16_t ySpace;
    std::int16_t dayClar;
    int widthOf29;
    std::int16_t day;
    int x;
    int y;
    int pixelsPerInch = 96;
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name << " day " << c.day;
}

class StripPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(StripPlaceTest, DrawsTheDayThere) {
    const PlaceCase& c = GetParam();
    ProgramStartedOn started(k15Jan1996);
    Settings.PrntPos = c.prntPos;
    Settings.XSpace = c.xSpace;
    Settings.YSpace = c.ySpace;
    Settings.DayClar = c.dayClar;
    started.canvas.widthOf29 = c.widthOf29;
    started.pixelsPerInch = c.pixelsPerInch;
    started.drawStrip();
    ASSERT_EQ(started.canvas.drawn.size(), 31u);
    const auto& drawn = started.canvas.drawn[static_cast<std::size_t>(c.day - 1)];
    EXPECT_EQ(drawn.text, std::to_string(c.day));
    EXPECT_EQ(drawn.x, c.x);
    EXPECT_EQ(drawn.y, c.y);
}

INSTANTIATE_TEST_SUITE_P(Column, StripPlaceTest,
                         ::testing::Values(
                             // x = 640 - 8 - 20; the step is 9 + 10; two-digit numbers start 8 further left.
                             PlaceCase{"right", ppRight, 20, 50, 10, 16, 1, 612, 50},
                             PlaceCase{"right", ppRight, 20, 50, 10, 16, 2, 612, 69},
                             PlaceCase{"right", ppRight, 20, 50, 10, 16, 9, 612, 202},
                             PlaceCase{"right", ppRight, 20, 50, 10, 16, 10, 604, 221},
                             PlaceCase{"right", ppRight, 20, 50, 10, 16, 31, 604, 620},
                             PlaceCase{"left", ppLeft, 20, 50, 10, 16, 9, 20, 202},
                             PlaceCase{"left", ppLeft, 20, 50, 10, 16, 10, 12, 221},
                             PlaceCase{"left at the edge", ppLeft, 0, 50, 10, 16, 10, -8, 221},
                             PlaceCase{"no spacing", ppRight, 20, 50, 0, 16, 2, 612, 59},
                             PlaceCase{"no spacing", ppRight, 20, 50, 0, 16, 3, 612, 68},
                             PlaceCase{"odd width", ppRight, 20, 50, 10, 15, 9, 613, 202},
                             PlaceCase{"odd width", ppRight, 20, 50, 10, 15, 10, 606, 221},
                             PlaceCase{"off screen", ppRight, 700, 50, 10, 16, 1, -68, 50},
                             PlaceCase{"off screen", ppRight, 700, 50, 10, 16, 10, -76, 221}));

INSTANTIATE_TEST_SUITE_P(Row, StripPlaceTest,
                         ::testing::Values(
                             // y = 480 - 19 - 50; each number begins 10 after the end of the one before.
                             PlaceCase{"bottom", ppBottom, 20, 50, 10, 16, 1, 20, 411},
                             PlaceCase{"bottom", ppBottom, 20, 50, 10, 16, 2, 38, 411},
                             PlaceCase{"bottom", ppBottom, 20, 50, 10, 16, 9, 164, 411},
                             PlaceCase{"bottom", ppBottom, 20, 50, 10, 16, 10, 182, 411},
                             PlaceCase{"bottom", ppBottom, 20, 50, 10, 16, 11, 208, 411},
                             PlaceCase{"bottom", ppBottom, 20, 50, 10, 16, 12, 234, 411},
                             PlaceCase{"top", ppTop, 20, 50, 10, 16, 1, 20, 50},
                             PlaceCase{"top", ppTop, 20, 50, 10, 16, 12, 234, 50},
                             PlaceCase{"top", ppTop, 20, 50, 10, 16, 31, 20 + 9 * 18 + 21 * 26, 50},
                             // The width of "29" plays no part in a row.
                             PlaceCase{"odd width", ppBottom, 20, 50, 10, 15, 10, 182, 411}));

// Positions and every value on the way to them keep their low 16 bits.
INSTANTIATE_TEST_SUITE_P(SixteenBitWrap, StripPlaceTest,
                         ::testing::Values(
                             // 32767 + 9 is -32760.
                             PlaceCase{"y wraps", ppRight, 20, 32767, 0, 16, 1, 612, 32767},
                             PlaceCase{"y wraps", ppRight, 20, 32767, 0, 16, 2, 612, -32760},
                             // 2 x 30009 + 50 = 60068 is -5468.
                             PlaceCase{"step wraps", ppRight, 20, 50, 30000, 16, 3, 612, -5468},
                             // The step 9 + 32767 itself wraps to -32760.
                             PlaceCase{"step wraps", ppRight, 20, 50, 32767, 16, 2, 612, -32710},
                             // 640 - 8 + 32768 = 33400 is -32136.
                             PlaceCase{"x wraps", ppRight, -32768, 50, 10, 16, 1, -32136, 50},
                             PlaceCase{"x wraps", ppRight, -32768, 50, 10, 16, 10, -32144, 221},
                             // -32768 - 8 is 32760.
                             PlaceCase{"x wraps", ppLeft, -32768, 50, 10, 16, 10, 32760, 221},
                             // 480 - 19 + 32768 = 33229 is -32307.
                             PlaceCase{"row y wraps", ppBottom, 20, -32768, 10, 16, 1, 20, -32307},
                             PlaceCase{"row x wraps", ppTop, 32760, 50, 0, 16, 2, -32768, 50},
                             // 20 + 2 x (8 + 20000) = 40036 is -25500.
                             PlaceCase{"row x wraps", ppTop, 20, 50, 20000, 16, 3, -25500, 50}));

// On a denser monitor the distances and the spacing grow as the font does (the font itself is the
// canvas's, here the same 19 high): ppi / 96 times, rounded half away from zero.
INSTANTIATE_TEST_SUITE_P(Scaled, StripPlaceTest,
                         ::testing::Values(
                             // At 200 %: x = 640 - 8 - 40, from 100 down in steps of 9 + 20.
                             PlaceCase{"right at 192", ppRight, 20, 50, 10, 16, 1, 592, 100, 192},
                             PlaceCase{"right at 192", ppRight, 20, 50, 10, 16, 2, 592, 129, 192},
                             PlaceCase{"right at 192", ppRight, 20, 50, 10, 16, 10, 584, 361, 192},
                             PlaceCase{"left at 192", ppLeft, 20, 50, 10, 16, 1, 40, 100, 192},
                             // y = 480 - 19 - 100; each number 20 after the one before.
                             PlaceCase{"bottom at 192", ppBottom, 20, 50, 10, 16, 2, 68, 361, 192},
                             PlaceCase{"top at 192", ppTop, 20, 50, 10, 16, 1, 40, 100, 192},
                             // At 150 %: 30, 75 and 15; a spacing of 1 is 1.5, rounded to 2.
                             PlaceCase{"right at 144", ppRight, 20, 50, 10, 16, 2, 602, 99, 144},
                             PlaceCase{"half rounds up", ppRight, 20, 50, 1, 16, 2, 602, 86, 144},
                             PlaceCase{"half rounds away from zero", ppLeft, -1, 50, 10, 16, 1, -2, 75, 144},
                             // 2 x 20000 = 40000 is -25536: scaled, then kept to 16 bits.
                             PlaceCase{"scaled wraps", ppTop, 20, 20000, 10, 16, 1, 40, -25536, 192}));

TEST(Strip, EachDayInItsColourInOrder) {
    for (const std::int16_t pos : {ppLeft, ppRight, ppTop, ppBottom}) {
        ProgramStartedOn started(k15Jan1996);
        Settings.PrntPos = pos;
        started.drawStrip();
        const auto& drawn = started.canvas.drawn;
        ASSERT_EQ(drawn.size(), 31u) << pos;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].text, std::to_string(i + 1));
        }
        // The colour is set before each number: a holiday, an ordinary day, Saturday, Sunday, today.
        EXPECT_EQ(drawn[0].colour, Settings.HolDayC);
        EXPECT_EQ(drawn[1].colour, Settings.NorDayC);
        EXPECT_EQ(drawn[12].colour, Settings.SatDayC);
        EXPECT_EQ(drawn[13].colour, Settings.SunDayC);
        EXPECT_EQ(drawn[14].colour, Settings.TdyDayC);
        EXPECT_EQ(drawn[15].colour, Settings.NorDayC);
    }
}

TEST(Strip, AsManyNumbersAsTheMonthHasDays) {
    const struct {
        LocalDate today;
        std::size_t days;
    } cases[] = {{{1996, 2, 10}, 29}, {{1997, 2, 10}, 28}, {{2000, 2, 10}, 29}, {{1996, 4, 10}, 30}};
    for (const auto& c : cases) {
        for (const std::int16_t pos : {ppRight, ppBottom}) {
            ProgramStartedOn started(c.today);
            Settings.PrntPos = pos;
            started.drawStrip();
            EXPECT_EQ(started.canvas.drawn.size(), c.days)
                << c.today.year << '-' << c.today.month << " " << pos;
        }
    }
}

TEST(Strip, PositionOfNeitherEdgeDrawsNothing) {
    // The low byte picks a routine, the whole value names no edge of it.
    for (const std::int16_t pos : {256, 257, 258, 259, -256}) {
        ProgramStartedOn started(k15Jan1996);
        Settings.PrntPos = pos;
        EXPECT_EQ(messageOf([&] { started.drawStrip(); }), "(no error)") << pos;
        EXPECT_TRUE(started.canvas.drawn.empty()) << pos;
    }
    ProgramStartedOn started(k15Jan1996);
    Settings.PrntPos = ppTop;
    DrawVertical(started.canvas, started.screen);
    Settings.PrntPos = ppRight;
    DrawHorizontal(started.canvas, started.screen);
    EXPECT_TRUE(started.canvas.drawn.empty());
}

struct FailureCase {
    const char* name;
    const char* form;
    const char* separator;
    const char* added;  // January's added holidays
    std::size_t drawnBefore;
    const char* error;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class StripFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StripFailureTest, StopsAtTheDayThatFails) {
    const FailureCase& c = GetParam();
    for (const std::int16_t pos : {ppRight, ppBottom}) {
        ProgramStartedOn started(k15Jan1996, c.form, c.separator);
        AddHoliday[1] = c.added;
        Settings.PrntPos = pos;
        EXPECT_EQ(messageOf([&] { started.drawStrip(); }), c.error) << pos;
        ASSERT_EQ(started.canvas.drawn.size(), c.drawnBefore) << pos;
        for (std::size_t i = 0; i < c.drawnBefore; ++i) {
            EXPECT_EQ(started.canvas.drawn[i].text, std::to_string(i + 1));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, StripFailureTest,
    ::testing::Values(
        // 1/15/96: the year is read first, from "1/".
        FailureCase{"year", "m/d/yy", "/", "", 0, "'1/' は整数ではありません"},
        // 96-01-15 with the separator "/": the first day's text is no date.
        FailureCase{"weekday", "yy-MM-dd", "/", "", 0, "'96-01-01' は日付ではありません"},
        // Days 2 to 4 are found before the bad piece; day 5 reaches it.
        FailureCase{"holiday list", "yy/MM/dd", "/", "2 3 4 x", 4, "'x' は整数ではありません"}));

TEST(Strip, DayFirstFormGivesSwappedFigures) {
    // 15/01/96: year 15, month 1, today the 96th; the days read as 15 January of 1901 to 1931.
    ProgramStartedOn started(k15Jan1996, "dd/MM/yy");
    started.drawStrip();
    const auto& drawn = started.canvas.drawn;
    ASSERT_EQ(drawn.size(), 31u);
    EXPECT_EQ(drawn[0].colour, Settings.HolDayC);   // 15 January 1901, a Tuesday, and day 1 is a holiday
    EXPECT_EQ(drawn[4].colour, Settings.SunDayC);   // 15 January 1905, a Sunday
    EXPECT_EQ(drawn[14].colour, Settings.HolDayC);  // no day is today
}

// With the outline every number gets its ring, at its place and in its colour, and every ring comes
// before the first number, so that no ring lies over a number; without it there are no rings.
TEST(StripOutline, RingsOfEveryNumberComeFirst) {
    for (const std::int16_t edge : {ppRight, ppBottom}) {
        ProgramStartedOn started(k15Jan1996);
        Settings.PrntPos = edge;
        Settings.DayClar = 0;
        started.drawStrip();
        EXPECT_TRUE(started.canvas.rings.empty());
        const auto plain = started.canvas.drawn;

        ProgramStartedOn outlined(k15Jan1996);
        Settings.PrntPos = edge;
        Settings.DayClar = 0;
        Settings.Outline = true;
        outlined.drawStrip();
        const auto& rings = outlined.canvas.rings;
        ASSERT_EQ(rings.size(), 31u);
        ASSERT_EQ(outlined.canvas.drawn.size(), 31u);
        for (std::size_t i = 0; i < rings.size(); ++i) {
            EXPECT_EQ(outlined.canvas.numbersBeforeRing[i], 0u) << "ring " << i + 1;
            EXPECT_EQ(rings[i].text, plain[i].text);
            EXPECT_EQ(rings[i].x, plain[i].x);
            EXPECT_EQ(rings[i].y, plain[i].y);
            EXPECT_EQ(rings[i].colour, plain[i].colour) << "ring " << i + 1;
            // The numbers themselves as without the outline.
            EXPECT_EQ(outlined.canvas.drawn[i].x, plain[i].x);
            EXPECT_EQ(outlined.canvas.drawn[i].y, plain[i].y);
            EXPECT_EQ(outlined.canvas.drawn[i].colour, plain[i].colour);
        }
    }
}

}  // namespace
}  // namespace rimok
