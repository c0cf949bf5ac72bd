// SPDX-License-Identifier: MIT
#include "core/dates/months.h"

#include <cstdio>

#include "base/convert.h"
#include "core/dates/calendar.h"
#include "core/dates/date_text.h"
#include "core/state/settings_record.h"

namespace rimok {

// Takes today's numbers out of Settings.TodayText by character position and builds the month's day
// texts from its first six characters. WeekdayOfDay chains the helpers: day to text, text to date,
// date to weekday number. Nothing is cached between calls.
std::int16_t todayNumber(TodayField field) {
    const std::size_t first = field == TodayField::Year ? 1 : field == TodayField::Month ? 4 : 7;
    // Two characters always fit: the widest values are "99", "-9" and "$F".
    return static_cast<std::int16_t>(StrToInt(Settings.TodayText.copy(first, 2)));
}

bool IsLeapYear(std::int16_t year) {
    return calendar::isLeapYear(year);
}

std::int16_t DaysInMonth(std::int16_t year, std::int16_t month) {
    if (month < 1 || month > 12) {
        return 31;
    }
    return static_cast<std::int16_t>(calendar::daysInMonth(year, month));
}

Text DayDateText(std::int16_t day) {
    char number[8];
    // The precision of 2 adds a leading zero, so day 5 gives "05".
    std::snprintf(number, sizeof number, "%2.2d", day);
    return Settings.TodayText.copy(1, 6) + Text(number);
}

std::int16_t DayOfWeek(const LocalDate& date) {
    // calendar::weekday counts from Sunday as 0, so Saturday's 6 becomes kSaturday, 7.
    return static_cast<std::int16_t>(calendar::weekday(date.year, date.month, date.day) + 1);
}

std::int16_t WeekdayOfDay(std::int16_t day) {
    return DayOfWeek(StrToDate(DayDateText(day)));
}

}  // namespace rimok
