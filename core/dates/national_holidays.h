// SPDX-License-Identifier: MIT
#pragma once
// Japan's national holidays computed from the holiday law as it stood on each date, from the law's
// start on 1948-07-20: the fixed-date and Monday-rule holidays with the years each rule held, the two
// equinox days, the substitute holidays, the citizens' holidays between two holidays, the one-off days
// and the holidays moved for the games of 2020 and 2021. Plain C++, no data to download.

#include <array>
#include <vector>

namespace rimok {

// The law took effect on 1948-07-20: earlier dates, and every year before 1948, have no holidays.
inline constexpr int kFirstHolidayYear = 1948;

// The equinox days are the days of the equinox in Japan, which the Cabinet Office announces a year ahead;
// the standard formula that predicts them holds for 1900 to 2099 only. Years after 2099 therefore get
// every other holiday of the law but neither equinox day (nor a day that would follow from one).
inline constexpr int kLastEquinoxYear = 2099;

// The holiday days of `month` (1 to 12) of `year`, ascending; empty for a month outside 1 to 12.
std::vector<int> NationalHolidays(int year, int month);

// The holiday days of every month of `year`: index 1 is January, index 0 stays empty.
std::array<std::vector<int>, 13> NationalHolidaysOfYear(int year);

}  // namespace rimok
