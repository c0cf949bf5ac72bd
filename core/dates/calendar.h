// SPDX-License-Identifier: MIT
#pragma once
// The proleptic Gregorian calendar's arithmetic, for any year an int holds: leap years, month lengths,
// days since 1970-01-01 and weekdays. std::chrono's calendar types would do it for years up to 32767
// only, and the holiday law is computed for any year it is asked about.

#include <array>
#include <cstdint>

namespace rimok::calendar {

constexpr bool isLeapYear(std::int64_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// 28 to 31; `month` is 1 to 12.
constexpr int daysInMonth(std::int64_t year, int month) {
    constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// Days since 1970-01-01 (negative before it).
constexpr std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// 0 = Sunday to 6 = Saturday. 1970-01-01 was a Thursday.
constexpr int weekday(std::int64_t year, int month, int day) {
    return static_cast<int>(((daysFromCivil(year, month, day) + 4) % 7 + 7) % 7);
}

}  // namespace rimok::calendar
