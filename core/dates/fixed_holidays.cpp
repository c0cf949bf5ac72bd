// SPDX-License-Identifier: MIT
#include "core/dates/fixed_holidays.h"

#include <string>

#include "base/error.h"
#include "core/dates/date_text.h"
#include "core/dates/national_holidays.h"
#include "core/state/settings_record.h"
#include "core/state/world.h"

namespace rimok {

int CurrentYear() {
    try {
        return StrToDate(Settings.TodayText).year;
    } catch (const RimokError&) {
        // A date form whose texts do not read back as dates: the clock's year is today's all the
        // same, so nothing is lost and the holidays are still this year's.
        return TheWorld().today.year;
    }
}

Text HolidayListText(const std::vector<int>& days) {
    std::string list;
    for (int day : days) {
        list += std::to_string(day) + ' ';
    }
    return Text(list);
}

MonthLists NationalHolidayLists(int year) {
    const auto months = NationalHolidaysOfYear(year);
    MonthLists lists;
    for (int m = 1; m <= 12; ++m) {
        lists[m] = HolidayListText(months[m]);
    }
    return lists;
}

void SetFixHoliday() {
    if (Settings.NatHoldy) {
        FixHoliday = NationalHolidayLists(CurrentYear());
        return;
    }
    for (int m = 1; m <= 12; ++m) {
        FixHoliday[m] = Text(kFixedHolidays[m]);
    }
}

}  // namespace rimok
