// SPDX-License-Identifier: MIT
#include "core/settings/settings.h"

#include <algorithm>
#include <variant>

#include "base/error.h"
#include "base/messages.h"
#include "core/dates/date_text.h"
#include "core/dates/fixed_holidays.h"
#include "core/settings/setting_table.h"
#include "core/settings/settings_location.h"
#include "core/state/world.h"

namespace rimok {

namespace {

// The settings file's path when it could not be held as a system text; empty when IniPath holds it.
std::string iniPathProblem;

// Never throws for a location that does not fit: IniPath stays empty and iniPathProblem keeps the
// UTF-8 location, which iniPathOnDisk reports once the path is needed.
void setIniPath() {
    const std::string location = settingsFileLocation(TheWorld());
    iniPathProblem.clear();
    Settings.IniPath = Text();
    auto bytes = toCp932(location);
    if (!bytes || bytes->size() > Text::kMaxBytes) {
        iniPathProblem = location;
        return;
    }
    Settings.IniPath = Text(*bytes);
}

}  // namespace

void InitDefaults() {
    // Survives the table walk below: MAKDATE's start value goes into its readInto field,
    // LastMakDate, not into TodayText.
    Settings.TodayText = DateToStr(TheWorld().today);
    setIniPath();
    for (const Setting& setting : kSettingTable) {
        std::visit(Overloaded{
                       [](const Int16Setting& s) { Settings.*s.field = s.start; },
                       [](const ByteSetting& s) { Settings.*s.field = s.start; },
                       [](const BoolSetting& s) { Settings.*s.field = s.start; },
                       [](const ColourSetting& s) { Settings.*s.field = s.start; },
                       [](const TextSetting& s) { Settings.*s.readInto = cp932Literal(s.start); },
                       [](const HolidayListSetting& s) { AddHoliday[s.month] = Text(); },
                   },
                   setting.form);
    }
    // After NatHoldy and TodayText, which choose the lists.
    SetFixHoliday();
}

void TakeTodayAfresh() {
    // Without a clock the world's date, TodayText and the fixed lists stay as they are.
    if (!TheWorld().clock) {
        return;
    }
    MutableWorld().today = TheWorld().clock();
    Settings.TodayText = DateToStr(TheWorld().today);
    // The national holidays are those of today's year.
    SetFixHoliday();
}

void ResetDayColors() {
    for (const Setting& setting : kSettingTable) {
        // Chosen by form, so a colour added to the table is reset here too.
        if (const auto* colour = std::get_if<ColourSetting>(&setting.form)) {
            Settings.*colour->field = colour->start;
        }
    }
}

void ApplyWindowRanges() {
    for (const Setting& setting : kSettingTable) {
        if (const auto* integer = std::get_if<Int16Setting>(&setting.form); integer && integer->window) {
            // With a top of 400, a YSpace of 450 becomes 400, while 30 or -5 stays.
            Settings.*integer->field = std::min(Settings.*integer->field, integer->window->highest);
        }
    }
}

Text StorablePath(const std::string& path) {
    if (path.find_first_of("\r\n") != std::string::npos) {
        fail(msg::kPathHasLineBreak, path);
    }
    const auto bytes = toCp932(path);
    if (!bytes) {
        fail(msg::kPathNotCp932, path);
    }
    // Counted after the conversion: 120 kanji take 360 bytes in UTF-8 but 240 in code page 932, so
    // they fit into 255.
    if (bytes->size() > Text::kMaxBytes) {
        fail(msg::kPathTooLong, path);
    }
    return Text(*bytes);
}

std::string iniPathOnDisk() {
    if (!iniPathProblem.empty()) {
        // setIniPath records the location but not the reason, so the conversion is repeated: if it
        // succeeds, only the length can have been the obstacle.
        const bool encodable = toCp932(iniPathProblem).has_value();
        fail(encodable ? msg::kPathTooLong : msg::kPathNotCp932, iniPathProblem);
    }
    return diskPath(Settings.IniPath);
}

}  // namespace rimok
