// SPDX-License-Identifier: MIT
#include "core/dates/holidays.h"

#include <string_view>

#include "base/convert.h"
#include "core/dates/months.h"
#include "core/state/settings_record.h"

namespace rimok {

bool IsHoliday(std::int16_t day) {
    bool result = false;
    const std::int16_t month = todayNumber(TodayField::Month);
    if (month < 1 || month > 12) {
        return result;
    }
    // The joined text is a system text too: what lies beyond 255 bytes is never examined, and a number
    // cut there counts with the digits that remain.
    const Text joined =
        FixHoliday[static_cast<std::size_t>(month)] + AddHoliday[static_cast<std::size_t>(month)];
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

}  // namespace rimok
