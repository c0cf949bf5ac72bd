#pragma once

#include <array>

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

}  // namespace rimok
