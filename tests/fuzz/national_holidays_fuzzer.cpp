// SPDX-License-Identifier: MIT
// Any year, with NATHOLDY on: the national holidays of each month are ascending days of that month,
// none before the law began, the year's table and the month's answer agree, the fixed lists made from
// them mark exactly those days, and a holiday that falls on a Sunday from 1973 on is followed by a day
// off before the next working day (a substitute holiday, or a holiday anyway).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/dates/calendar.h"
#include "core/dates/fixed_holidays.h"
#include "core/dates/holidays.h"
#include "core/dates/national_holidays.h"
#include "core/ports/screen.h"
#include "core/settings/settings.h"
#include "core/state/settings_record.h"
#include "core/state/world.h"
#include "tests/fuzz/fake_canvas.h"
#include "tests/fuzz/fuzz_support.h"

namespace rimok {
namespace {

FixedScreen screen{1024, 768};

// Years near today most of the time, and now and then any year an int holds.
int yearFrom(fuzz::InputReader& input) {
    const std::uint8_t kind = input.byte();
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits = bits << 8 | input.byte();
    }
    if (kind % 4 != 0) {
        return 1940 + static_cast<int>(bits % 200);
    }
    int year = 0;
    std::memcpy(&year, &bits, sizeof year);
    return year;
}

bool contains(const std::vector<int>& days, int day) {
    return std::find(days.begin(), days.end(), day) != days.end();
}

}  // namespace
}  // namespace rimok

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rimok;
    fuzz::InputReader input(data, size);
    const int year = yearFrom(input);
    const auto table = NationalHolidaysOfYear(year);
    FUZZ_CHECK(table[0].empty());
    for (int month = 1; month <= 12; ++month) {
        const std::vector<int> days = NationalHolidays(year, month);
        FUZZ_CHECK(days == table[static_cast<std::size_t>(month)]);
        FUZZ_CHECK(year >= kFirstHolidayYear || days.empty());
        FUZZ_CHECK(year != kFirstHolidayYear || month > 7 || days.empty() ||
                   (month == 7 && days.front() >= 20));
        int previous = 0;
        for (const int day : days) {
            FUZZ_CHECK(day > previous && day <= calendar::daysInMonth(year, month));
            previous = day;
        }
    }
    FUZZ_CHECK(NationalHolidays(year, 0).empty() && NationalHolidays(year, 13).empty());

    // Substitute holidays: from 1973 a Sunday holiday is followed by a holiday on the Monday (and from
    // 2007 on the first day after it that is no holiday; then every day up to it is one).
    if (year >= 1974 && year <= std::numeric_limits<int>::max() - 1) {
        for (int month = 1; month <= 12; ++month) {
            const std::vector<int>& days = table[static_cast<std::size_t>(month)];
            for (const int day : days) {
                if (calendar::weekday(year, month, day) != 0 || day == calendar::daysInMonth(year, month)) {
                    continue;
                }
                FUZZ_CHECK(contains(days, day + 1));
            }
        }
    }

    // NATHOLDY on, the current year that year: the fixed lists mark exactly the national holidays.
    if (year >= 1900 && year <= 9999) {
        const int month = 1 + input.byte() % 12;
        World world;
        world.today = {year, month, 1};
        world.screen = &screen;
        StartUp(world);
        InitDefaults();
        Settings.NatHoldy = true;
        SetFixHoliday();
        const std::vector<int>& days = table[static_cast<std::size_t>(month)];
        for (int day = 1; day <= calendar::daysInMonth(year, month); ++day) {
            FUZZ_CHECK(IsHoliday(static_cast<std::int16_t>(day)) == contains(days, day));
        }
        fuzz::drawStripOnFakeCanvas();
    }
    return 0;
}
