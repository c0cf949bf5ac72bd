// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "core/dates/holidays.h"
#include "core/dates/months.h"
#include "tests/core/strip_test_support.h"

namespace rimok {
namespace {

using testing::messageOf;
using testing::ProgramStartedOn;

constexpr char kEmptyPiece[] = "'' は整数ではありません";

struct HolidayCase {
    int month;          // of today's date, 1996
    const char* added;  // AddHoliday of that month, as the user typed it
    std::int16_t day;
    bool holiday;
    const char* error;  // the message when the examination stops with an error
};

void PrintTo(const HolidayCase& c, std::ostream* os) {
    *os << "month " << c.month << " added \"" << c.added << "\" day " << c.day;
}

class IsHolidayTest : public ::testing::TestWithParam<HolidayCase> {};

TEST_P(IsHolidayTest, ExaminesThePieces) {
    const HolidayCase& c = GetParam();
    ProgramStartedOn started({1996, c.month, 10});
    AddHoliday[static_cast<std::size_t>(c.month)] = cp932Literal(c.added);
    if (c.error) {
        EXPECT_EQ(messageOf([&] { IsHoliday(c.day); }), c.error);
    } else {
        EXPECT_EQ(IsHoliday(c.day), c.holiday);
    }
}

INSTANTIATE_TEST_SUITE_P(
    FixedLists, IsHolidayTest,
    ::testing::Values(HolidayCase{1, "", 1, true, nullptr}, HolidayCase{1, "", 15, true, nullptr},
                      HolidayCase{1, "", 2, false, nullptr}, HolidayCase{5, "", 3, true, nullptr},
                      HolidayCase{5, "", 4, true, nullptr}, HolidayCase{5, "", 5, true, nullptr},
                      HolidayCase{5, "", 6, false, nullptr}, HolidayCase{6, "", 1, false, nullptr},
                      HolidayCase{9, "", 23, true, nullptr}, HolidayCase{12, "", 23, true, nullptr}));

INSTANTIATE_TEST_SUITE_P(
    AddedLists, IsHolidayTest,
    ::testing::Values(HolidayCase{2, "12 13", 11, true, nullptr}, HolidayCase{2, "12 13", 12, true, nullptr},
                      HolidayCase{2, "12 13", 13, true, nullptr}, HolidayCase{2, "12 13", 14, false, nullptr},
                      // Standing alone, without the closing blank of a fixed list.
                      HolidayCase{7, "20", 20, true, nullptr}, HolidayCase{7, "20", 21, false, nullptr},
                      // One blank at the end ends the examination cleanly.
                      HolidayCase{1, "7 ", 7, true, nullptr}, HolidayCase{1, "7 ", 2, false, nullptr}));

INSTANTIATE_TEST_SUITE_P(EveryFormOfTheNumberCounts, IsHolidayTest,
                         ::testing::Values(HolidayCase{6, "05", 5, true, nullptr},
                                           HolidayCase{6, "+5", 5, true, nullptr},
                                           HolidayCase{6, "$A", 10, true, nullptr},
                                           HolidayCase{6, "$a", 10, true, nullptr},
                                           HolidayCase{6, "-1", 1, false, nullptr},
                                           // Compared on 32 bits: 65541 is not 5, though its low 16 bits are.
                                           HolidayCase{6, "65541", 5, false, nullptr}));

INSTANTIATE_TEST_SUITE_P(
    BadPieces, IsHolidayTest,
    ::testing::Values(
        // Two blanks in a row make an empty piece; it is reached only by days not found before it.
        HolidayCase{6, "3  5", 3, true, nullptr}, HolidayCase{6, "3  5", 4, false, kEmptyPiece},
        HolidayCase{6, "3  5", 5, false, kEmptyPiece},
        // A leading blank meets the closing blank of the fixed list.
        HolidayCase{1, " 7", 1, true, nullptr}, HolidayCase{1, " 7", 15, true, nullptr},
        HolidayCase{1, " 7", 2, false, kEmptyPiece}, HolidayCase{1, " 7", 7, false, kEmptyPiece},
        HolidayCase{7, " 7", 7, false, kEmptyPiece},
        // Two blanks at the end.
        HolidayCase{1, "7  ", 7, true, nullptr}, HolidayCase{1, "7  ", 2, false, kEmptyPiece},
        // A bad piece after a match is never converted.
        HolidayCase{6, "7 x", 7, true, nullptr}, HolidayCase{6, "7 x", 8, false, "'x' は整数ではありません"},
        HolidayCase{3, "20日", 20, true, nullptr},
        HolidayCase{3, "20日", 1, false, "'20日' は整数ではありません"},
        HolidayCase{3, "１５", 20, true, nullptr},
        HolidayCase{3, "１５", 15, false, "'１５' は整数ではありません"}));

TEST(IsHoliday, ExaminesOnly255BytesOfTheJoinedLists) {
    ProgramStartedOn started({1996, 1, 10});
    // "1 15 " and 124 times "2 " are 253 bytes: of the 123 after them only "12" is left.
    std::string added;
    for (int i = 0; i < 124; ++i) {
        added += "2 ";
    }
    AddHoliday[1] = Text(added + "123");
    EXPECT_TRUE(IsHoliday(12));
    EXPECT_FALSE(IsHoliday(3));
}

TEST(IsHoliday, MonthOfTodayText) {
    {
        // 1/15/96: characters 4-5 are "5/".
        ProgramStartedOn started({1996, 1, 15}, "m/d/yy");
        EXPECT_EQ(messageOf([] { IsHoliday(1); }), "'5/' は整数ではありません");
    }
    {
        // yy/dd/MM gives 96/15/01, and 15 is no month: no lists, no holidays.
        ProgramStartedOn started({1996, 1, 15}, "yy/dd/MM");
        EXPECT_EQ(todayNumber(TodayField::Month), 15);
        EXPECT_FALSE(IsHoliday(1));
        EXPECT_FALSE(IsHoliday(15));
    }
}

}  // namespace
}  // namespace rimok
