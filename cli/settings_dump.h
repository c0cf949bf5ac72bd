// SPDX-License-Identifier: MIT
#pragma once
// --print-settings: the settings record as the program holds it, one KEY=value line per field;
// --print-holidays: the national holidays of the current year, one line per month.

#include <ostream>

namespace rimok {

// The 27 keys of the settings file in its order and written forms, NATHOLDY and OUTLINE (0 or 1,
// whether or not a save would write them), then INIPATH, TODAY and LASTMAKDATE; every value in UTF-8.
void printSettings(std::ostream& out);

// "month=M days=D D D" for M from 1 to 12: the fixed lists that the choice of the national holidays
// gives in the year of today's date ("days=" alone for a month without any).
void printHolidays(std::ostream& out);

}  // namespace rimok
