// SPDX-License-Identifier: MIT
#include "core/dates/holidays.h"

#include <string_view>

#include "base/convert.h"
#include "core/dates/months.h"
#include "core/state/settings_record.h"

namespace rimok {

namespace {

bool isHolidayIn(const Text& fixed, const Text& added, std::int16_t day) {
    bool result = false;
    // The joined text is a system text too: what lies beyond 255 bytes is never examined, and a number
    // cut there counts with the digits that remain.
    const Text joined = fixed + added;
    std::string_view work = joined.view();
    while (!work.empty() && !result) {
        std::string_view piece = work;
        if (const auto blank = work.find(' '); blank != std::string_view::npos) {
            piece = work.substr(0, blank);
            work.remove_prefix(blank + 1);
        } else {
            work = {};
        }
        // Compared on 32 bits: a piece of the day plus 65536 is another number.
        result = StrToInt(Text(piece)) == static_cast<std::int32_t>(day);
    }
    return result;
}

}  // namespace

bool IsHoliday(std::int16_t day) {
    const std::int16_t month = todayNumber(TodayField::Month);
    if (month < 1 || month > 12) {
        return false;
    }
    return isHolidayIn(FixHoliday[static_cast<std::size_t>(month)], AddHoliday[static_cast<std::size_t>(month)],
                       day);
}

void CheckAddedHolidayList(int month, const Text& added) {
    if (month < 1 || month > 12) {
        return;
    }
    // A leap year: the 29th of February is asked for in some year.
    constexpr std::int16_t kLeapYear = 0;
    const std::int16_t days = DaysInMonth(kLeapYear, static_cast<std::int16_t>(month));
    for (std::int16_t day = 1; day <= days; ++day) {
        isHolidayIn(FixHoliday[static_cast<std::size_t>(month)], added, day);
    }
}

}  // namespace rimok
