// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <vector>

#include "base/text.h"
#include "core/state/settings_record.h"

namespace rimok {

// The built-in holidays of each month, the same every year (index 1 is January). Every non-empty list
// ends with one blank, so that the month's added list, read straight after it, starts a new number.
inline constexpr std::array<const char*, 13> kFixedHolidays = {
    "",        // unused
    "1 15 ",   // January
    "11 ",     // February
    "20 ",     // March
    "29 ",     // April
    "3 4 5 ",  // May
    "",        // June
    "",        // July
    "",        // August
    "15 23 ",  // September
    "10 ",     // October
    "3 23 ",   // November
    "23 ",     // December
};

// The fixed lists of every month as the national holidays of `year` make them (index 1 is January).
MonthLists NationalHolidayLists(int year);

// Fills FixHoliday[1..12]: with Settings.NatHoldy the national holidays of the current year, else the
// built-in table above. Runs at start and again whenever NatHoldy changes.
void SetFixHoliday();

// The full year of TodayText, read back as a date so that a two-digit year means the century of
// today's date; the clock's year when the text does not read as a date.
int CurrentYear();

// Days in the form of a fixed list: each number followed by one blank ("21 22 23 "); empty for none.
Text HolidayListText(const std::vector<int>& days);

}  // namespace rimok
