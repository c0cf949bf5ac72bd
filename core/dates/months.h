// SPDX-License-Identifier: MIT
#pragma once
// The current month as today's date text tells it: year, month and day numbers, month lengths and
// the weekday of each day. Years are the two-digit values of the date text, never full years.

#include <cstdint>

#include "base/text.h"
#include "core/state/world.h"

namespace rimok {

enum class TodayField { Year, Month, Day };

// The number in characters 1-2 (year), 4-5 (month) or 7-8 (day) of Settings.TodayText, read when a
// caller needs it. Nothing checks the text's shape: a field that is no integer throws the integer
// conversion error, and one that is an integer is used whatever it means.
std::int16_t todayNumber(TodayField field);

// The Gregorian rule on the number given; for two-digit years that is right for 1901 to 2099.
bool IsLeapYear(std::int16_t year);

// 28 to 31. A month outside 1 to 12, which only a date text of another shape gives, counts 31 days:
// the day texts of such a month are not dates, so the first day's weekday already stops the strip
// with the date error naming the text.
std::int16_t DaysInMonth(std::int16_t year, std::int16_t month);

// The first six characters of TodayText followed by the day with at least two digits.
Text DayDateText(std::int16_t day);

inline constexpr std::int16_t kSunday = 1;
inline constexpr std::int16_t kSaturday = 7;

// 1 = Sunday to 7 = Saturday.
std::int16_t DayOfWeek(const LocalDate& date);

// The weekday of that day of the current month, by reading its DayDateText back as a date.
// Throws the date conversion error when that text is no date.
std::int16_t WeekdayOfDay(std::int16_t day);

}  // namespace rimok
