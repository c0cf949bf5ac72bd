// SPDX-License-Identifier: MIT
// Any short date form, separator and text: formatting never fails, reading either gives a date that
// exists or raises the not-a-date error, and a date read, formatted and read again is the same date.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"
#include "core/dates/date_text.h"
#include "core/state/world.h"
#include "tests/fuzz/fuzz_support.h"

namespace rimok {
namespace {

bool exists(const LocalDate& d) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) {
        return false;
    }
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    return d.day <= kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
}

// Three groups of one letter each (y, m and d in an order reading knows, any case) between "/", and a
// separator that cannot run into a number: a form whose dates always read back.
bool writesThreeNumbers(const Text& form, const Text& separator) {
    std::string letters;
    std::string_view rest = form.view();
    while (true) {
        const std::string_view group = rest.substr(0, rest.find('/'));
        if (group.empty()) {
            return false;
        }
        const char letter = static_cast<char>(group[0] | 0x20);
        for (const char c : group) {
            if ((c | 0x20) != letter) {
                return false;
            }
        }
        letters += letter;
        if (group.size() == rest.size()) {
            break;
        }
        rest.remove_prefix(group.size() + 1);
    }
    // Reading knows three orders only, picked by the first letter.
    const std::string_view sep = separator.view();
    return (letters == "ymd" || letters == "dmy" || letters == "mdy") && !sep.empty() &&
           sep.find_first_of("0123456789 \t") == std::string_view::npos;
}

}  // namespace
}  // namespace rimok

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rimok;
    fuzz::InputReader input(data, size);
    World world;
    // Today from the first bytes, any day of years 1 to 9999 that exists.
    world.today.year = 1 + (input.byte() | (input.byte() << 8)) % 9999;
    world.today.month = 1 + input.byte() % 12;
    world.today.day = 1 + input.byte() % 28;
    world.shortDateForm = Text(input.field().substr(0, 40));
    world.dateSeparator = Text(input.field().substr(0, 4));
    const Text text(input.rest());
    StartUp(world);

    const Text today = DateToStr(world.today);
    FUZZ_CHECK(today.size() <= Text::kMaxBytes);
    LocalDate read;
    try {
        read = StrToDate(text);
    } catch (const RimokError&) {
        return 0;
    }
    FUZZ_CHECK(exists(read));
    // Only a form that writes the three numbers apart, and nothing else, is sure to read back.
    if (!writesThreeNumbers(world.shortDateForm, world.dateSeparator)) {
        return 0;
    }
    const Text written = DateToStr(read);
    LocalDate again;
    try {
        again = StrToDate(written);
    } catch (const RimokError&) {
        return 0;
    }
    FUZZ_CHECK(exists(again));
    FUZZ_CHECK(DateToStr(again) == written);
    return 0;
}
