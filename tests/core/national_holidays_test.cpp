// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/dates/national_holidays.h"

namespace rimok {
namespace {

// Each holiday as the fixture writes it: MMDD.
using Days = std::vector<std::string>;

std::map<int, Days> publishedHolidays(const char* fixture) {
    const auto path = std::filesystem::path(RIMOK_FIXTURES_DIR) / "holidays" / fixture;
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::map<int, Days> years;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        int year = 0;
        char colon = 0;
        fields >> year >> colon;
        EXPECT_EQ(colon, ':') << line;
        Days& days = years[year];
        for (std::string day; fields >> day;) {
            days.push_back(day);
        }
    }
    return years;
}

Days computedHolidays(int year) {
    Days days;
    const auto months = NationalHolidaysOfYear(year);
    for (int month = 1; month <= 12; ++month) {
        for (int day : months[month]) {
            char text[8];
            std::snprintf(text, sizeof text, "%02d%02d", month, day);
            days.push_back(text);
        }
    }
    return days;
}

// The first date that only one side holds, or an empty text when both hold the same dates.
std::string firstDifference(int year, const Days& published, const Days& computed) {
    std::size_t p = 0;
    std::size_t c = 0;
    while (p < published.size() || c < computed.size()) {
        if (p < published.size() && c < computed.size() && published[p] == computed[c]) {
            ++p;
            ++c;
            continue;
        }
        const bool missing = c == computed.size() || (p < published.size() && published[p] < computed[c]);
        const std::string& day = missing ? published[p] : computed[c];
        return std::to_string(year) + "-" + day.substr(0, 2) + "-" + day.substr(2) +
               (missing ? " is a published holiday but not computed" : " is computed but not published");
    }
    return {};
}

struct Source {
    const char* fixture;
    int firstYear;
    int lastYear;
};

void PrintTo(const Source& s, std::ostream* os) {
    *os << s.fixture;
}

class PublishedHolidaysTest : public ::testing::TestWithParam<Source> {};

TEST_P(PublishedHolidaysTest, EveryYearMatchesBothWays) {
    const Source& source = GetParam();
    const auto published = publishedHolidays(source.fixture);
    ASSERT_FALSE(published.empty());
    // A year left out of the fixture would go untested without notice.
    EXPECT_EQ(published.begin()->first, source.firstYear);
    EXPECT_EQ(published.rbegin()->first, source.lastYear);
    EXPECT_EQ(static_cast<int>(published.size()), source.lastYear - source.firstYear + 1);
    for (const auto& [year, days] : published) {
        EXPECT_EQ(firstDifference(year, days, computedHolidays(year)), "") << year;
    }
}

// The holiday_jp data (1970 to 2050) and, for the years before it, the Cabinet Office's own list.
INSTANTIATE_TEST_SUITE_P(Sources, PublishedHolidaysTest,
                         ::testing::Values(Source{"holiday_jp_2.5.1.txt", 1970, 2050},
                                           Source{"cabinet_office_1955_1969.txt", 1955, 1969}));

TEST(NationalHolidaysTest, DaysOfTheLawsOwnFirstYearsAndOneOffs) {
    // The law began on 20 July 1948: that year's first days off are the autumn equinox and November's.
    EXPECT_EQ(computedHolidays(1948), (Days{"0923", "1103", "1123"}));
    EXPECT_EQ(computedHolidays(1949).front(), "0101");
    // Before 1973 a holiday on a Sunday gave no day off (15 January 1967 was one).
    EXPECT_EQ(NationalHolidays(1967, 1), (std::vector<int>{1, 15}));
}

TEST(NationalHolidaysTest, YearsOutsideTheLawAndTheFormula) {
    for (int year : {INT_MIN, -1, 0, 1900, 1947}) {
        for (int month = 1; month <= 12; ++month) {
            EXPECT_TRUE(NationalHolidays(year, month).empty()) << year << "-" << month;
        }
    }
    // After 2099 the equinox days are not known: March and September keep their other holidays only.
    EXPECT_EQ(NationalHolidays(2099, 3), (std::vector<int>{20}));
    EXPECT_TRUE(NationalHolidays(2100, 3).empty());
    EXPECT_EQ(NationalHolidays(2100, 9), (std::vector<int>{20}));  // the third Monday only
    EXPECT_EQ(NationalHolidays(2100, 11), (std::vector<int>{3, 23}));
    EXPECT_EQ(NationalHolidays(INT_MAX, 1).front(), 1);
    for (int month : {0, 13, -5}) {
        EXPECT_TRUE(NationalHolidays(2026, month).empty()) << month;
    }
}

}  // namespace
}  // namespace rimok
