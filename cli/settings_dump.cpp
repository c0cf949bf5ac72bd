// SPDX-License-Identifier: MIT
#include "cli/settings_dump.h"

#include <string>

#include "core/dates/fixed_holidays.h"
#include "core/settings/settings.h"
#include "core/settings/settings_file.h"

namespace rimok {

void printSettings(std::ostream& out) {
    const auto line = [&out](const char* key, const std::string& value) {
        out << key << '=' << toUtf8(value) << '\n';
    };
    // MAKDATE among them is what a save would write: today, not the date read.
    for (const auto& entry : SettingsAsWritten()) {
        if (entry.key != kNatHoldyKey && entry.key != kOutlineKey) {
            line(entry.key.c_str(), entry.value);
        }
    }
    // The switches a save leaves out while off and not in the file: printed all the same.
    line(kNatHoldyKey, Settings.NatHoldy ? "1" : "0");
    line(kOutlineKey, Settings.Outline ? "1" : "0");
    line("INIPATH", Settings.IniPath.bytes());
    line("TODAY", Settings.TodayText.bytes());
    line("LASTMAKDATE", Settings.LastMakDate.bytes());
}

void printHolidays(std::ostream& out) {
    const MonthLists lists = NationalHolidayLists(CurrentYear());
    for (int m = 1; m <= 12; ++m) {
        std::string days = lists[m].bytes();
        if (!days.empty()) {
            days.pop_back();  // the closing blank that only joins the added list
        }
        out << "month=" << m << " days=" << days << '\n';
    }
}

}  // namespace rimok
