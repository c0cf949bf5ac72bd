// SPDX-License-Identifier: MIT
#include "core/maker/day_colours.h"

#include "core/dates/holidays.h"
#include "core/dates/months.h"
#include "core/settings/settings.h"

namespace rimok {

DayKind KindOfDay(std::int16_t day) {
    const std::int16_t today = todayNumber(TodayField::Day);
    DayKind kind = DayKind::Ordinary;
    // Asked once: the weekday decides both Saturday and Sunday.
    const std::int16_t weekday = WeekdayOfDay(day);
    if (weekday == kSaturday) {
        kind = DayKind::Saturday;
    }
    if (IsHoliday(day)) {
        kind = DayKind::Holiday;
    }
    // A holiday on a Sunday is a Sunday; it moves to no other day.
    if (weekday == kSunday) {
        kind = DayKind::Sunday;
    }
    if (!Settings.NoToday && day == today) {
        kind = DayKind::Today;
    }
    return kind;
}

Colour ColourOf(DayKind kind) {
    switch (kind) {
        case DayKind::Ordinary:
            return Settings.NorDayC;
        case DayKind::Saturday:
            return Settings.SatDayC;
        case DayKind::Holiday:
            return Settings.HolDayC;
        case DayKind::Sunday:
            return Settings.SunDayC;
        case DayKind::Today:
            return Settings.TdyDayC;
    }
    return Settings.NorDayC;
}

// System colours (negative values) go to the canvas as they are; it knows their current values.
void SetDayColor(Canvas& canvas, std::int16_t day) {
    canvas.setFontColor(ColourOf(KindOfDay(day)));
}

}  // namespace rimok
