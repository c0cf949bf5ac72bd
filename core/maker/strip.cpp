// SPDX-License-Identifier: MIT
#include "core/maker/strip.h"

#include <cstdint>
#include <optional>

#include "base/convert.h"
#include "core/dates/months.h"
#include "core/maker/day_colours.h"
#include "core/maker/outline.h"
#include "core/settings/settings.h"

namespace rimok {

namespace {

// The low 16 bits as a signed value. Sums and products of 16-bit values are formed in int, which
// cannot overflow for them, and wrapped after each step.
std::int16_t wrap(int value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

std::int16_t textWidth(Canvas& canvas, const Text& text) {
    return wrap(canvas.textWidth(text));
}
std::int16_t textHeight(Canvas& canvas, const Text& text) {
    return wrap(canvas.textHeight(text));
}

// A distance or spacing of the settings on a monitor of `pixelsPerInch`: value x ppi / 96, rounded
// half away from zero as font sizes are, so 96 leaves every value as it is.
std::int16_t scaled(std::int16_t value, int pixelsPerInch) {
    const long long product = static_cast<long long>(value) * pixelsPerInch;
    const long long rounded = (product < 0 ? product - 48 : product + 48) / 96;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(rounded)));
}

std::int16_t daysOfThisMonth() {
    const std::int16_t year = todayNumber(TodayField::Year);
    const std::int16_t month = todayNumber(TodayField::Month);
    return DaysInMonth(year, month);
}

}  // namespace

void DrawVertical(Canvas& canvas, PictureSize screen, int pixelsPerInch) {
    const std::int16_t halfWidth = textWidth(canvas, "29") / 2;
    const std::int16_t halfHeight = textHeight(canvas, "9") / 2;
    const std::int16_t xSpace = scaled(Settings.XSpace, pixelsPerInch);
    // A hand-edited PrntPos can pick this routine by its low byte and still be neither edge; then
    // there is no column to place, and none is drawn.
    std::optional<std::int16_t> column;
    if (Settings.PrntPos == ppLeft) {
        column = xSpace;
    } else if (Settings.PrntPos == ppRight) {
        column = wrap(wrap(screen.width - halfWidth) - xSpace);
    }
    if (!column) {
        return;
    }
    const std::int16_t x = *column;
    const std::int16_t top = scaled(Settings.YSpace, pixelsPerInch);
    const std::int16_t step = wrap(halfHeight + scaled(Settings.DayClar, pixelsPerInch));
    const std::int16_t days = daysOfThisMonth();
    for (std::int16_t day = 1; day <= days; ++day) {
        SetDayColor(canvas, day);
        const std::int16_t y = wrap(wrap((day - 1) * step) + top);
        // Two-digit numbers start half a "29" further left, so the column is aligned on the right.
        canvas.textOut(day <= 9 ? x : wrap(x - halfWidth), y, IntToStr(day));
    }
}

void DrawHorizontal(Canvas& canvas, PictureSize screen, int pixelsPerInch) {
    std::int16_t x = scaled(Settings.XSpace, pixelsPerInch);
    const std::int16_t ySpace = scaled(Settings.YSpace, pixelsPerInch);
    const std::int16_t spacing = scaled(Settings.DayClar, pixelsPerInch);
    std::optional<std::int16_t> row;
    if (Settings.PrntPos == ppTop) {
        row = ySpace;
    } else if (Settings.PrntPos == ppBottom) {
        row = wrap(wrap(screen.height - textHeight(canvas, "9")) - ySpace);
    }
    if (!row) {
        return;
    }
    const std::int16_t y = *row;
    const std::int16_t days = daysOfThisMonth();
    for (std::int16_t day = 1; day <= days; ++day) {
        SetDayColor(canvas, day);
        const Text number = IntToStr(day);
        canvas.textOut(x, y, number);
        x = wrap(wrap(x + textWidth(canvas, number)) + spacing);
    }
}

namespace {

void drawStripOnce(Canvas& canvas, PictureSize screen, int pixelsPerInch) {
    const int low = Settings.PrntPos & 0xFF;
    if (low == ppLeft || low == ppRight) {
        DrawVertical(canvas, screen, pixelsPerInch);
    }
    if (low == ppTop || low == ppBottom) {
        DrawHorizontal(canvas, screen, pixelsPerInch);
    }
}

}  // namespace

void DrawStrip(Canvas& canvas, PictureSize screen, int pixelsPerInch) {
    // Every ring first, then every number over them: numbers closer than a ring's width keep their
    // strokes whole.
    if (Settings.Outline) {
        RingPass rings(canvas);
        drawStripOnce(rings, screen, pixelsPerInch);
    }
    drawStripOnce(canvas, screen, pixelsPerInch);
}

}  // namespace rimok
