// SPDX-License-Identifier: MIT
// Any holiday lists and any day: the answer is a holiday or not, or the integer conversion error for
// a piece that is no number; the same lists give the same answers, and the strip is drawn with them.

#include <cstdint>
#include <optional>

#include "base/error.h"
#include "core/dates/holidays.h"
#include "core/ports/screen.h"
#include "core/settings/settings.h"
#include "core/state/settings_record.h"
#include "core/state/world.h"
#include "tests/fuzz/fake_canvas.h"
#include "tests/fuzz/fuzz_support.h"

namespace rimok {
namespace {

FixedScreen screen{1024, 768};

std::optional<bool> holiday(std::int16_t day) {
    try {
        return IsHoliday(day);
    } catch (const RimokError&) {
        return std::nullopt;
    }
}

}  // namespace
}  // namespace rimok

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rimok;
    fuzz::InputReader input(data, size);
    World world;
    world.today = {1996, 1 + input.byte() % 12, 1 + input.byte() % 28};
    world.screen = &screen;
    StartUp(world);
    InitDefaults();
    const int month = world.today.month;
    // The month's own lists from the input, longer than a list may be so that the cut is met.
    FixHoliday[month] = Text(input.field().substr(0, 300));
    AddHoliday[month] = Text(input.field().substr(0, 300));
    const auto day = static_cast<std::int16_t>(input.byte() | (input.byte() << 8));

    const auto answer = holiday(day);
    FUZZ_CHECK(holiday(day) == answer);
    for (std::int16_t d = 1; d <= 31; ++d) {
        holiday(d);
    }
    fuzz::drawStripOnFakeCanvas();
    return 0;
}
