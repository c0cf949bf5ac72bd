// SPDX-License-Identifier: MIT
#pragma once
// Whether a day of the current month is a holiday, by its fixed and added lists.

#include <cstdint>

#include "base/text.h"

namespace rimok {

// Examines FixHoliday[month] followed by AddHoliday[month] (the month of TodayText), cut at 255 bytes,
// piece by piece between single blanks, from the left, and stops at the first piece whose integer
// value is the day. A piece reached before a match that is no integer (an empty one from two blanks
// in a row, say) throws the integer conversion error. A month outside 1 to 12 has no lists.
bool IsHoliday(std::int16_t day);

// Throws the error a make of `month` would throw with `added` as its added list and the fixed list the
// month has now, in a year of any length: every day of the month is examined as IsHoliday examines
// it. Lets the holiday dialog refuse a list before it is stored.
void CheckAddedHolidayList(int month, const Text& added);

}  // namespace rimok
