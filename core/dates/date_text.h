// SPDX-License-Identifier: MIT
#pragma once
// Date texts in the system's short date form.

#include "base/text.h"
#include "core/state/world.h"

namespace rimok {

// Formats a date with the short date form and separator of TheWorld(). In the form, letters count in
// either case: one or two "y" give the year's last two digits (more give all four), "MM" and "dd" two
// digits with a leading zero, "M" and "d" no leading zero; "/" stands for the separator; anything
// else is copied. Text in double or single quotes is copied without the quotes.
Text DateToStr(const LocalDate& date);

// Reads a date written in the short date form of TheWorld(): three decimal numbers separated by the
// date separator, blanks allowed before each number and each separator, taken as year-month-day,
// day-month-year or month-day-year after the first of the letters y, m, d in the form. A year below
// 100 is one of the century of today's date (96 is 1996 while today is in 1996). Throws RimokError
// "'%s' は日付ではありません" for a text that is no such date, a date that does not exist, or a text
// with anything after the date.
LocalDate StrToDate(const Text& text);

}  // namespace rimok
