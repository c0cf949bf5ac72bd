// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "base/convert.h"
#include "core/dates/date_text.h"
#include "core/dates/months.h"
#include "tests/core/strip_test_support.h"

namespace rimok {
namespace {

using testing::messageOf;
using testing::ProgramStartedOn;

// Checks how short dates are read and written, and which numbers, month lengths and weekdays are
// derived from today's text. Most tests first make a ProgramStartedOn, which fixes the day and,
// where given, the form and separator; the functions under test then work from that state, so it
// has to exist before they are called. Today's text links the later groups: fixed positions in it
// give the numbers, its first six characters begin each day's text, and that text is read back as
// a date to find the weekday.
constexpr LocalDate k15Jan1996{1996, 1, 15};

// ---- Reading a short date -------------------------------------------------------------------------

struct ReadCase {
    // Sets only the order of the numbers in the text, not the separator between them.
    const char* form;
    const char* separator;
    // Given to StrToDate as it stands, and quoted in the expected message when it is refused.
    const char* text;
    LocalDate date;  // year 0: the text is no date
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.form << " " << c.separator << " \"" << c.text << '"';
}

class StrToDateTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(StrToDateTest, ReadsOrRefuses) {
    const ReadCase& c = GetParam();
    ProgramStartedOn started(k15Jan1996, c.form, c.separator);
    // The whole message is compared, so a different error fails the case, and so does no error at
    // all, for which messageOf returns "(no error)".
    if (c.date.year == 0) {
        EXPECT_EQ(messageOf([&] { StrToDate(c.text); }),
                  "'" + std::string(c.text) + "' は日付ではありません");
        return;
    }
    const LocalDate read = StrToDate(c.text);
    EXPECT_EQ(read.year, c.date.year);
    EXPECT_EQ(read.month, c.date.month);
    EXPECT_EQ(read.day, c.date.day);
}

// Only the year is tested, and no expected date has year 0, so the marker cannot be mistaken for a
// real result.
constexpr LocalDate kNoDate{0, 0, 0};

// The day 15 makes a wrong order show up. Read day first, 96/01/15 has a day 96; read month first,
// a month 96. Likewise 01/15/96 read day first has a month 15. Each row that gives a date can
// therefore be read in one order only.
INSTANTIATE_TEST_SUITE_P(FieldOrders, StrToDateTest,
                         ::testing::Values(
                             // The first of y, m, d in the form, in either case, tells the order.
                             ReadCase{"yy/MM/dd", "/", "96/01/15", {1996, 1, 15}},
                             ReadCase{"YY/mm/DD", "/", "96/01/15", {1996, 1, 15}},
                             ReadCase{"dd/MM/yy", "/", "15/01/96", {1996, 1, 15}},
                             ReadCase{"m/d/yy", "/", "1/15/96", {1996, 1, 15}},
                             ReadCase{"MM/dd/yy", "/", "01/15/96", {1996, 1, 15}},
                             // No letter at all: month-day-year.
                             ReadCase{"##/##/##", "/", "01/15/96", {1996, 1, 15}},
                             // Quoted text and double-byte characters are no letters of the form
                             // ("\x83\x64" is デ, whose second byte is a "d").
                             ReadCase{"'d'yy/MM/dd", "/", "96/01/15", {1996, 1, 15}},
                             ReadCase{"\x83\x64yy/MM/dd", "/", "96/01/15", {1996, 1, 15}},
                             ReadCase{"yy.MM.dd", ".", "96.01.15", {1996, 1, 15}},
                             ReadCase{"yy MM dd", " ", "96 01 15", {1996, 1, 15}},
                             // The separator is the system's, not whatever the form shows.
                             ReadCase{"yy-MM-dd", "/", "96-01-05", kNoDate}));

// Blanks may stand before a number or before a separator. They may not follow the last number or
// split one: in "9 6/01/15" the number ends at 9, and a 6 stands where the separator should be.
INSTANTIATE_TEST_SUITE_P(Blanks, StrToDateTest,
                         ::testing::Values(ReadCase{"yy/MM/dd", "/", "  96 / 01 /  15", {1996, 1, 15}},
                                           ReadCase{"yy/MM/dd", "/", "96/01/15 ", kNoDate},
                                           ReadCase{"yy/MM/dd", "/", "9 6/01/15", kNoDate}));

// The century depends on the value and not on the count of digits: 0096 is 96 and becomes 1996. In
// 19960 the number reaches 1996 after four digits, so the last 0 is left where a separator is due.
// In 0000015 the value stays below 1000 throughout and ends as 15. The text 00/02/29 is refused
// because it means 1900, which was no leap year.
INSTANTIATE_TEST_SUITE_P(
    Numbers, StrToDateTest,
    ::testing::Values(
        // Two-digit years are of today's century; longer ones stand as written.
        ReadCase{"yy/MM/dd", "/", "00/03/01", {1900, 3, 1}}, ReadCase{"yy/MM/dd", "/", "00/02/29", kNoDate},
        ReadCase{"yy/MM/dd", "/", "1996/1/5", {1996, 1, 5}},
        ReadCase{"yy/MM/dd", "/", "2000/02/29", {2000, 2, 29}},
        ReadCase{"yy/MM/dd", "/", "0096/01/15", {1996, 1, 15}},
        // Digits are taken while the number is below 1000: leading zeros
        // never end a number, and a fifth significant digit is left over.
        ReadCase{"yy/MM/dd", "/", "96/01/0000015", {1996, 1, 15}},
        ReadCase{"yy/MM/dd", "/", "19960/01/15", kNoDate}, ReadCase{"yy/MM/dd", "/", "96/01/15000", kNoDate},
        ReadCase{"yy/MM/dd", "/", "96/01/99999999999999999999", kNoDate},
        ReadCase{"yy/MM/dd", "/", "+96/01/15", kNoDate}, ReadCase{"yy/MM/dd", "/", "$60/01/15", kNoDate}));

// Both ends of the ranges are tried: month 0 and 13, day 0 and 32. The 29th of February passes for
// 1996 but not for 1997 or 1900, so the day is checked against its own month and year.
INSTANTIATE_TEST_SUITE_P(NoSuchDate, StrToDateTest,
                         ::testing::Values(ReadCase{"yy/MM/dd", "/", "96/02/30", kNoDate},
                                           ReadCase{"yy/MM/dd", "/", "97/02/29", kNoDate},
                                           ReadCase{"yy/MM/dd", "/", "96/02/29", {1996, 2, 29}},
                                           ReadCase{"yy/MM/dd", "/", "1900/02/29", kNoDate},
                                           ReadCase{"yy/MM/dd", "/", "96/13/01", kNoDate},
                                           ReadCase{"yy/MM/dd", "/", "96/00/10", kNoDate},
                                           ReadCase{"yy/MM/dd", "/", "96/01/00", kNoDate},
                                           ReadCase{"yy/MM/dd", "/", "96/04/31", kNoDate},
                                           ReadCase{"yy/MM/dd", "/", "96/01/32", kNoDate}));

// Three numbers with a separator between them must use up the whole text. 96/01 ends too early,
// 96//15 lacks its middle number, and a further separator or letter after the 15 is left over.
INSTANTIATE_TEST_SUITE_P(NotADate, StrToDateTest,
                         ::testing::Values(ReadCase{"yy/MM/dd", "/", "", kNoDate},
                                           ReadCase{"yy/MM/dd", "/", "96/01", kNoDate},
                                           ReadCase{"yy/MM/dd", "/", "96//15", kNoDate},
                                           ReadCase{"yy/MM/dd", "/", "96/01/15/", kNoDate},
                                           ReadCase{"yy/MM/dd", "/", "96/01/15x", kNoDate},
                                           ReadCase{"yy/MM/dd", "/", "a6/01/15", kNoDate},
                                           ReadCase{"yy/MM/dd", "", "960115", kNoDate}));

TEST(StrToDate, TwoDigitYearFollowsTodaysCentury) {
    // The century is that of the start day, with no window around it: from 2026, 96 becomes 2000 +
    // 96 = 2096, although 1996 is nearer.
    ProgramStartedOn started({2026, 12, 20});
    EXPECT_EQ(StrToDate("96/01/15").year, 2096);
    EXPECT_EQ(StrToDate("00/01/01").year, 2000);
}

// A slash in the form stands for the separator, so yy/MM/dd with "." gives 00.01.05, while a dash
// is copied as it is, even when the separator is "/". A single m or d writes no leading zero. The
// result is seen through today's text, which is why each row needs a start of its own.
TEST(DateToStr, WritesTheForms) {
    const struct {
        const char* form;
        const char* separator;
        LocalDate date;
        const char* text;
    } cases[] = {
        {"yy/MM/dd", "/", {1996, 1, 15}, "96/01/15"}, {"yy/MM/dd", ".", {2000, 1, 5}, "00.01.05"},
        {"m/d/yy", "/", {1996, 1, 5}, "1/5/96"},      {"dd/MM/yy", "/", {1996, 1, 15}, "15/01/96"},
        {"yy-MM-dd", "/", {1996, 1, 5}, "96-01-05"},  {"yyyy/M/d", "-", {1996, 11, 5}, "1996-11-5"},
    };
    for (const auto& c : cases) {
        ProgramStartedOn started(c.date, c.form, c.separator);
        EXPECT_EQ(Settings.TodayText, Text(c.text)) << c.form;
    }
}

// ---- Today's numbers, month lengths and weekdays --------------------------------------------------

TEST(TodayNumbers, ComeFromFixedCharacters) {
    // In 96/01/15 the numbers are taken from characters 1-2, 4-5 and 7-8. The separators at 3 and
    // 6 are not part of them, so changing the separator changes nothing. The year comes back as
    // 96, without its century.
    for (const char* separator : {"/", "."}) {
        ProgramStartedOn started(k15Jan1996, "yy/MM/dd", separator);
        EXPECT_EQ(todayNumber(TodayField::Year), 96);
        EXPECT_EQ(todayNumber(TodayField::Month), 1);
        EXPECT_EQ(todayNumber(TodayField::Day), 15);
    }
    // A one-digit day is the text's last byte.
    ProgramStartedOn started({1996, 1, 5}, "yy/MM/d");
    // An assertion that stops the test, since the check after it means something only if the text
    // really ends at its seventh byte.
    ASSERT_EQ(Settings.TodayText, Text("96/01/5"));
    EXPECT_EQ(todayNumber(TodayField::Day), 5);
}

// The positions stay the same whatever the form is. The outcome depends on what lies there: a
// separator makes the number unreadable, while two digits are accepted without a range check, so
// even 96 passes as a day.
TEST(TodayNumbers, AnotherShapeFailsOrGivesOtherFigures) {
    {
        // 1/15/96: characters 1-2 are "1/".
        ProgramStartedOn started(k15Jan1996, "m/d/yy");
        EXPECT_EQ(Settings.TodayText, Text("1/15/96"));
        EXPECT_EQ(messageOf([] { todayNumber(TodayField::Year); }), "'1/' は整数ではありません");
    }
    {
        // 15/01/96: the day is taken as the year and the year as the day.
        ProgramStartedOn started(k15Jan1996, "dd/MM/yy");
        EXPECT_EQ(todayNumber(TodayField::Year), 15);
        EXPECT_EQ(todayNumber(TodayField::Month), 1);
        EXPECT_EQ(todayNumber(TodayField::Day), 96);
    }
}

TEST(TodayText, IsMadeOnceAtStart) {
    ProgramStartedOn started({1996, 1, 31});
    // Changes the clock only; the text and the number taken from it must both stay in January, so
    // that they still agree with each other.
    MutableWorld().today = {1996, 2, 1};  // the clock moves on past midnight
    EXPECT_EQ(Settings.TodayText, Text("96/01/31"));
    EXPECT_EQ(todayNumber(TodayField::Month), 1);
}

// No century is added first. The number 0 divides by 400 and counts as a leap year, whereas 1900
// does not, so a two-digit 0 standing for 1900 gives a different answer from the full year.
TEST(IsLeapYear, GregorianRuleOnTheNumberGiven) {
    const struct {
        std::int16_t year;
        bool leap;
    } cases[] = {{96, true},   {97, false}, {0, true},     {4, true},
                 {100, false}, {400, true}, {1900, false}, {2000, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
    }
}

TEST(DaysInMonth, TableAndLeapFebruary) {
    const std::int16_t lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 97 is no leap year, so February must match the plain table here. Below, year 0 gives
    // February 29 days but leaves April at 30: the extra day belongs to February alone.
    for (std::int16_t month = 1; month <= 12; ++month) {
        EXPECT_EQ(DaysInMonth(97, month), lengths[month - 1]) << month;
    }
    EXPECT_EQ(DaysInMonth(96, 1), 31);
    EXPECT_EQ(DaysInMonth(96, 2), 29);
    EXPECT_EQ(DaysInMonth(97, 2), 28);
    EXPECT_EQ(DaysInMonth(0, 2), 29);
    EXPECT_EQ(DaysInMonth(0, 4), 30);
}

TEST(DaysInMonth, MonthOutsideTheTableCounts31) {
    // 0 and 13 lie just beyond the two ends of the table, and the 16-bit extremes lie furthest
    // from it; each must give 31 rather than an error.
    for (std::int16_t month : {0, 13, -1, 96, INT16_MAX, INT16_MIN}) {
        EXPECT_EQ(DaysInMonth(96, month), 31) << month;
    }
}

// The first six characters of today's text are kept and the day is added with two digits: "96/01/"
// and 5 give 96/01/05. The day asked for need not be today's.
TEST(DayDateText, SixCharactersAndTwoDigits) {
    ProgramStartedOn started(k15Jan1996);
    EXPECT_EQ(DayDateText(1), Text("96/01/01"));
    EXPECT_EQ(DayDateText(5), Text("96/01/05"));
    EXPECT_EQ(DayDateText(23), Text("96/01/23"));
    EXPECT_EQ(DayDateText(31), Text("96/01/31"));
    // Made while the first start is still in scope; the later one must be the one that counts.
    ProgramStartedOn dotted(k15Jan1996, "yy/MM/dd", ".");
    EXPECT_EQ(DayDateText(5), Text("96.01.05"));
}

struct WeekdayCase {
    LocalDate today;
    // Takes the place of today's day; the month and year stay those of today.
    std::int16_t day;
    // Counted from 1 for Sunday to 7 for Saturday.
    std::int16_t weekday;  // 0: the day's text is no date
};

void PrintTo(const WeekdayCase& c, std::ostream* os) {
    *os << c.today.year << '-' << c.today.month << " day " << c.day;
}

class WeekdayOfDayTest : public ::testing::TestWithParam<WeekdayCase> {};

TEST_P(WeekdayOfDayTest, ReadsTheDayBack) {
    const WeekdayCase& c = GetParam();
    ProgramStartedOn started(c.today);
    if (c.weekday == 0) {
        // Called outside messageOf because making the text must succeed even for a day the month
        // lacks: 97/02/29 is written without complaint, and only reading it back fails.
        const std::string text = toUtf8(DayDateText(c.day));
        EXPECT_EQ(messageOf([&] { WeekdayOfDay(c.day); }), "'" + text + "' は日付ではありません");
    } else {
        EXPECT_EQ(WeekdayOfDay(c.day), c.weekday);
    }
}

// The 13th and 14th of January 1996 cover the step from Saturday, 7, to Sunday, 1. For the year
// 2000 the text 00/01/01 gets its century back from today. In February 1900 DaysInMonth would
// allow a 29th, since it sees only the year 0, but the text 00/02/29 is read as 1900 and refused.
INSTANTIATE_TEST_SUITE_P(
    AcrossTheLeapRule, WeekdayOfDayTest,
    ::testing::Values(WeekdayCase{{1996, 1, 15}, 13, 7}, WeekdayCase{{1996, 1, 15}, 14, 1},
                      WeekdayCase{{1996, 1, 15}, 15, 2}, WeekdayCase{{1996, 1, 15}, 31, 4},
                      // 2000 is of its own century: 1 January 2000 was a Saturday, 1900's a Monday.
                      WeekdayCase{{2000, 1, 10}, 1, 7}, WeekdayCase{{2000, 1, 10}, 2, 1},
                      WeekdayCase{{1996, 2, 10}, 29, 5}, WeekdayCase{{2000, 2, 10}, 29, 3},
                      WeekdayCase{{1997, 2, 10}, 28, 6},
                      // A day its month does not have is no date.
                      WeekdayCase{{1997, 2, 10}, 29, 0}, WeekdayCase{{1996, 4, 10}, 31, 0},
                      // The two-digit rule counts 29 days in February 1900, which had 28.
                      WeekdayCase{{1900, 2, 10}, 29, 0}));

TEST(WeekdayOfDay, OtherShapesOfTodayText) {
    {
        // yy-MM-dd with the separator "/": the day texts cannot be read back.
        ProgramStartedOn started(k15Jan1996, "yy-MM-dd", "/");
        // Writing keeps the dashes from today's text and succeeds; reading then looks for "/" and
        // refuses the same text.
        EXPECT_EQ(DayDateText(5), Text("96-01-05"));
        EXPECT_EQ(messageOf([] { WeekdayOfDay(5); }), "'96-01-05' は日付ではありません");
    }
    {
        // dd/MM/yy: 15/01/05 reads as 15 January 1905, a Sunday.
        ProgramStartedOn started(k15Jan1996, "dd/MM/yy");
        // The day 5 lands in the year's place after "15/01/", so no error is raised and the answer
        // is for 1905, not for 5 January 1996, a Friday.
        EXPECT_EQ(WeekdayOfDay(5), 1);
    }
}

}  // namespace
}  // namespace rimok
