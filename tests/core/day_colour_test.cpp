// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "core/dates/months.h"
#include "core/maker/day_colours.h"
#include "tests/core/strip_test_support.h"

namespace rimok {
namespace {

using testing::messageOf;
using testing::ProgramStartedOn;

// Checks which colour SetDayColor puts on the canvas for a day of the current month: that of a
// holiday, weekday, Saturday, Sunday or today. Each table case starts the program on a given date,
// colours one day and compares the canvas with the setting the case points to. Settings and
// AddHoliday are shared globals, so the tests change them only after ProgramStartedOn is built.
// The last test fixes the order of the steps by which conversion error comes out first.
struct ColourCase {
    LocalDate today;
    // True turns off the marking of today, which then takes the colour of its own kind.
    bool noToday;
    std::int16_t day;
    // A member pointer, read from Settings only after the call, so a case names a kind of day and
    // no colour value.
    Colour SettingsRecord::*colour;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ColourCase.
void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << c.today.year << '-' << c.today.month << '-' << c.today.day << (c.noToday ? " NoToday" : "")
        << " day " << c.day;
}

class SetDayColorTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(SetDayColorTest, SetsTheColourOfTheDaysKind) {
    const ColourCase& c = GetParam();
    ProgramStartedOn started(c.today);
    Settings.NoToday = c.noToday;
    SetDayColor(started.canvas, c.day);
    EXPECT_EQ(started.canvas.colour, Settings.*c.colour);
}

constexpr LocalDate k15Jan1996{1996, 1, 15};  // a Monday; 1 and 15 are holidays
constexpr LocalDate k20May1996{1996, 5, 20};  // a Monday; 3, 4 (Saturday) and 5 (Sunday) are holidays
using S = SettingsRecord;

// The 15th is both today and a holiday: today wins, and with noToday the holiday colour shows.
INSTANTIATE_TEST_SUITE_P(January1996, SetDayColorTest,
                         ::testing::Values(ColourCase{k15Jan1996, false, 1, &S::HolDayC},
                                           ColourCase{k15Jan1996, false, 2, &S::NorDayC},
                                           ColourCase{k15Jan1996, false, 13, &S::SatDayC},
                                           ColourCase{k15Jan1996, false, 14, &S::SunDayC},
                                           ColourCase{k15Jan1996, false, 15, &S::TdyDayC},
                                           ColourCase{k15Jan1996, true, 15, &S::HolDayC},
                                           ColourCase{k15Jan1996, false, 16, &S::NorDayC}));

// A holiday beats Saturday (the 4th) but Sunday beats a holiday (the 5th); today beats both
// weekend days.
INSTANTIATE_TEST_SUITE_P(May1996, SetDayColorTest,
                         ::testing::Values(ColourCase{k20May1996, false, 3, &S::HolDayC},
                                           ColourCase{k20May1996, false, 4, &S::HolDayC},
                                           ColourCase{k20May1996, false, 5, &S::SunDayC},
                                           ColourCase{k20May1996, false, 6, &S::NorDayC},
                                           ColourCase{k20May1996, false, 20, &S::TdyDayC},
                                           ColourCase{k20May1996, true, 20, &S::NorDayC},
                                           // Today on a Saturday or a Sunday, with and without marking today.
                                           ColourCase{{1996, 5, 11}, false, 11, &S::TdyDayC},
                                           ColourCase{{1996, 5, 11}, true, 11, &S::SatDayC},
                                           ColourCase{{1996, 5, 5}, false, 5, &S::TdyDayC},
                                           ColourCase{{1996, 5, 5}, true, 5, &S::SunDayC}));

TEST(SetDayColor, AddedHolidayOnSaturdayAndSunday) {
    ProgramStartedOn started(k15Jan1996);
    // The index is the month number, 1 for January; the 13th is a Saturday and the 14th a Sunday.
    AddHoliday[1] = "13 14";
    SetDayColor(started.canvas, 13);
    EXPECT_EQ(started.canvas.colour, Settings.HolDayC);
    SetDayColor(started.canvas, 14);
    EXPECT_EQ(started.canvas.colour, Settings.SunDayC);
}

TEST(SetDayColor, PassesSystemColoursAndEqualColoursAsTheyAre) {
    ProgramStartedOn started(k15Jan1996);
    // A negative value must reach the canvas unchanged.
    Settings.TdyDayC = -5;
    Settings.SatDayC = Settings.NorDayC;
    SetDayColor(started.canvas, 15);
    EXPECT_EQ(started.canvas.colour, -5);
    SetDayColor(started.canvas, 13);
    EXPECT_EQ(started.canvas.colour, Settings.NorDayC);
}

TEST(SetDayColor, ConversionErrorsInTheOrderOfTheSteps) {
    {
        // Today's day number is read first: "96/01/1x" fails before any list is read.
        ProgramStartedOn started(k15Jan1996);
        Settings.TodayText = "96/01/1x";
        // A decoy: were the lists read first, the message would name 'x' and not '1x'.
        AddHoliday[1] = "x";
        EXPECT_EQ(messageOf([&] { SetDayColor(started.canvas, 2); }), "'1x' は整数ではありません");
    }
    {
        // The weekday comes before the holiday lists.
        ProgramStartedOn started(k15Jan1996, "yy-MM-dd", "/");
        AddHoliday[1] = "x";
        // The date quoted is that of the day asked for, the 2nd, not today's 15th.
        EXPECT_EQ(messageOf([&] { SetDayColor(started.canvas, 2); }), "'96-01-02' は日付ではありません");
    }
    {
        ProgramStartedOn started(k15Jan1996);
        AddHoliday[1] = "x";
        // Day 2 matches neither 1 nor 15 of January's fixed list, so the examination goes on to
        // the added "x"; day 1 would stop before it.
        EXPECT_EQ(messageOf([&] { SetDayColor(started.canvas, 2); }), "'x' は整数ではありません");
    }
}

}  // namespace
}  // namespace rimok
