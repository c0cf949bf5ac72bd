// SPDX-License-Identifier: MIT
#include "core/dates/months.h"

#include <array>
#include <cstdio>

#include "base/convert.h"
#include "core/dates/date_text.h"
#include "core/state/settings_record.h"

namespace rimok {

namespace {

constexpr std::array<std::int16_t, 12> kMonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Days since 1970-01-01 of a proleptic Gregorian date.
long daysFromCivil(long year, long month, long day) {
    year -= month <= 2 ? 1 : 0;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

}  // namespace

std::int16_t todayNumber(TodayField field) {
    const std::size_t first = field == TodayField::Year ? 1 : field == TodayField::Month ? 4 : 7;
    // Two characters always fit: the widest values are "99", "-9" and "$F".
    return static_cast<std::int16_t>(StrToInt(Settings.TodayText.copy(first, 2)));
}

bool IsLeapYear(std::int16_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

std::int16_t DaysInMonth(std::int16_t year, std::int16_t month) {
    if (month < 1 || month > 12) {
        return 31;
    }
    std::int16_t days = kMonthLengths[static_cast<std::size_t>(month - 1)];
    if (month == 2 && IsLeapYear(year)) {
        ++days;
    }
    return days;
}

Text DayDateText(std::int16_t day) {
    char number[8];
    std::snprintf(number, sizeof number, "%2.2d", day);
    return Settings.TodayText.copy(1, 6) + Text(number);
}

std::int16_t DayOfWeek(const LocalDate& date) {
    // 1970-01-01 was a Thursday, weekday 5.
    const long days = daysFromCivil(date.year, date.month, date.day);
    const long fromSunday = ((days + 4) % 7 + 7) % 7;
    return static_cast<std::int16_t>(fromSunday + 1);
}

std::int16_t WeekdayOfDay(std::int16_t day) {
    return DayOfWeek(StrToDate(DayDateText(day)));
}

}  // namespace rimok
