// SPDX-License-Identifier: MIT
#pragma once
// The colour of each day number of the strip.

#include <cstdint>

#include "core/ports/canvas.h"

namespace rimok {

// What a day is, as far as its colour goes; a later kind wins over an earlier one.
enum class DayKind { Ordinary, Saturday, Holiday, Sunday, Today };

// Reads today's day number, the day's weekday and then its holiday lists, in this order, so a failing
// conversion throws the error of the first of them that fails.
DayKind KindOfDay(std::int16_t day);

// The colour setting for a kind of day; negative values stand for system colours.
Colour ColourOf(DayKind kind);

// Sets the font colour of `canvas` for that day of the current month.
void SetDayColor(Canvas& canvas, std::int16_t day);

}  // namespace rimok
