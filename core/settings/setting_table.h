// SPDX-License-Identifier: MIT
#pragma once
// Every setting of the settings file, declared once: the record's field, its key, how it is written
// and read, the value it starts with and the range the main window offers for it. The defaults, the
// settings file and the window's limits are all walked from this one table.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "core/state/settings_record.h"
#include "core/values/colour.h"
#include "core/values/font_style.h"
#include "core/values/print_position.h"

namespace rimok {

inline constexpr char kNatHoldyKey[] = "NATHOLDY";
inline constexpr char kMonitorKey[] = "MONITOR";
inline constexpr char kOutlineKey[] = "OUTLINE";

// What a scroll bar of the main window offers. A value read from the file is kept as read until the
// window first shows it.
struct WindowRange {
    std::int16_t lowest;
    std::int16_t highest;
};

// Written in decimal; read by the integer rule and cut to the low 16 bits, without a range check.
struct Int16Setting {
    std::int16_t SettingsRecord::*field;
    std::int16_t start;
    std::optional<WindowRange> window = std::nullopt;
};

// A set of font style bits: written as 0 to 255, read cut to the low 8 bits.
struct ByteSetting {
    std::uint8_t SettingsRecord::*field;
    std::uint8_t start;
};

// When a save writes a key.
enum class Written {
    Always,
    // Once the setting is on (a text: not empty) or the file already holds the key: the file of a
    // user who never makes the choice keeps exactly its keys.
    WhenOnOrInFile,
};

// Written "1" or "0"; read by the integer rule, where a text that does not convert leaves the field.
struct BoolSetting {
    bool SettingsRecord::*field;
    bool start;
    Written written = Written::Always;
};

// Written as its colour name or "$" and eight hexadecimal digits. A text that does not convert keeps
// the field and stops the reading: the keys after it that the file lacks keep their values too.
struct ColourSetting {
    Colour SettingsRecord::*field;
    Colour start;
};

// Written as its bytes. Read into `readInto`, which may be another field than the one written.
struct TextSetting {
    Text SettingsRecord::*writtenFrom;
    Text SettingsRecord::*readInto;
    std::string_view start;  // of `readInto`, in UTF-8
    Written written = Written::Always;
};

// AddHoliday[month]: written also when empty, taken only when the file holds a non-empty list.
struct HolidayListSetting {
    int month;
};

struct Setting {
    std::string_view key;
    std::variant<Int16Setting, ByteSetting, BoolSetting, ColourSetting, TextSetting, HolidayListSetting> form;
};

// In the order in which the keys are written and read; a new file lists them so.
inline constexpr auto kSettingTable = std::to_array<Setting>({
    {"PRNTPOS", Int16Setting{&SettingsRecord::PrntPos, ppRight}},
    // The vertical distance comes before the horizontal one, as files have always had it.
    {"Y_SPACE", Int16Setting{&SettingsRecord::YSpace, 50, WindowRange{0, 400}}},
    {"X_SPACE", Int16Setting{&SettingsRecord::XSpace, 20, WindowRange{0, 500}}},
    {"DAYCLAR", Int16Setting{&SettingsRecord::DayClar, 10, WindowRange{0, 30}}},
    {"FNTSIZE", Int16Setting{&SettingsRecord::FntSize, 14}},
    {"FNTNAME", TextSetting{&SettingsRecord::FntName, &SettingsRecord::FntName, "ＭＳ ゴシック"}},
    {"ORGPATH", TextSetting{&SettingsRecord::OrgPath, &SettingsRecord::OrgPath, ""}},
    // Today's date goes out and comes back as the last run's date: the unattended run's memory.
    // TodayText itself is made from the clock at start.
    {"MAKDATE", TextSetting{&SettingsRecord::TodayText, &SettingsRecord::LastMakDate, ""}},
    {"NORDAYC", ColourSetting{&SettingsRecord::NorDayC, 0x00FFFFFF}},  // clWhite
    {"SATDAYC", ColourSetting{&SettingsRecord::SatDayC, 0x00FFFF00}},  // clAqua
    {"SUNDAYC", ColourSetting{&SettingsRecord::SunDayC, 0x000000FF}},  // clRed
    {"HOLDAYC", ColourSetting{&SettingsRecord::HolDayC, 0x00FF00FF}},  // clFuchsia
    {"TDYDAYC", ColourSetting{&SettingsRecord::TdyDayC, 0x0000FFFF}},  // clYellow
    // The main window's check box always shows NoToday, so the key carries NoToday both ways.
    {"NOTODAY", BoolSetting{&SettingsRecord::NoToday, false}},
    {"FNTSTYL", ByteSetting{&SettingsRecord::FntStyl, fsBold}},
    {"HOLDY01", HolidayListSetting{1}},
    {"HOLDY02", HolidayListSetting{2}},
    {"HOLDY03", HolidayListSetting{3}},
    {"HOLDY04", HolidayListSetting{4}},
    {"HOLDY05", HolidayListSetting{5}},
    {"HOLDY06", HolidayListSetting{6}},
    {"HOLDY07", HolidayListSetting{7}},
    {"HOLDY08", HolidayListSetting{8}},
    {"HOLDY09", HolidayListSetting{9}},
    {"HOLDY10", HolidayListSetting{10}},
    {"HOLDY11", HolidayListSetting{11}},
    {"HOLDY12", HolidayListSetting{12}},
    // The fixed holiday lists are the national holidays of the current year instead of the built-in table.
    {kNatHoldyKey, BoolSetting{&SettingsRecord::NatHoldy, false, Written::WhenOnOrInFile}},
    // The connector of the monitor the strip goes on; empty: the primary.
    {kMonitorKey, TextSetting{&SettingsRecord::Monitor, &SettingsRecord::Monitor, "", Written::WhenOnOrInFile}},
    // The day numbers are drawn with a ring around them.
    {kOutlineKey, BoolSetting{&SettingsRecord::Outline, false, Written::WhenOnOrInFile}},
});

// The range of a field that a scroll bar of the main window shows; a field without one does not build.
consteval WindowRange WindowRangeOf(std::int16_t SettingsRecord::*field) {
    for (const Setting& setting : kSettingTable) {
        if (const auto* integer = std::get_if<Int16Setting>(&setting.form);
            integer && integer->field == field && integer->window) {
            return *integer->window;
        }
    }
    throw "the field has no window range";
}

// One visitor out of several lambdas, for walking the table's forms.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace rimok
