// SPDX-License-Identifier: MIT
#pragma once
// The program's one settings record and the holiday lists beside it: global, as every routine reads
// and writes the fields directly.

#include <array>
#include <cstdint>

#include "base/text.h"
#include "core/values/colour.h"
#include "core/values/font_style.h"
#include "core/values/print_position.h"

namespace rimok {

struct SettingsRecord {
    Text IniPath;      // full path of the settings file
    Text OrgPath;      // full path of the base picture; empty: none chosen yet
    Text TodayText;    // today's date text, made once at start
    Text LastMakDate;  // MAKDATE as found in the settings file at start
    std::int16_t PrntPos = 0;
    std::int16_t XSpace = 0;
    std::int16_t YSpace = 0;
    std::int16_t DayClar = 0;
    bool NoToday = false;
    Text FntName;
    std::int16_t FntSize = 0;
    std::uint8_t FntStyl = 0;
    Colour NorDayC = 0;
    Colour SatDayC = 0;
    Colour SunDayC = 0;
    Colour HolDayC = 0;
    Colour TdyDayC = 0;
    // true: the fixed holiday lists are the national holidays of the current year, not the built-in table.
    bool NatHoldy = false;
    // The connector's name of the monitor the strip goes on ("DP-1"); empty: the primary monitor.
    Text Monitor;
    // true: every day number is drawn with a ring of black or white around it, so that it stays
    // readable on any picture.
    bool Outline = false;
};

extern SettingsRecord Settings;

// One list per month, index 1 is January; index 0 is unused.
using MonthLists = std::array<Text, 13>;
extern MonthLists FixHoliday;
extern MonthLists AddHoliday;

}  // namespace rimok
