#include "core/settings/settings_file.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "base/convert.h"
#include "base/error.h"
#include "base/messages.h"
#include "base/profile_file.h"
#include "core/dates/fixed_holidays.h"
#include "core/settings/main_form_controls.h"
#include "core/settings/settings.h"
#include "core/state/world.h"

namespace rimok {

namespace {

constexpr char kSection[] = "RIMOK";

struct ColourName {
    const char* name;
    Colour value;
};

// The class library's colour identifiers. The negative values are the system colours, -1 minus the
// system colour's index; a file may hold them although the program itself only ever picks RGB colours.
constexpr std::array<ColourName, 37> kColourNames = {{
    {"clBlack", 0x00000000},   {"clMaroon", 0x00000080},  {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},   {"clNavy", 0x00800000},    {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},    {"clGray", 0x00808080},    {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},     {"clLime", 0x0000FF00},    {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},    {"clFuchsia", 0x00FF00FF}, {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF},   {"clScrollBar", -1},       {"clBackground", -2},
    {"clActiveCaption", -3},   {"clInactiveCaption", -4}, {"clMenu", -5},
    {"clWindow", -6},          {"clWindowFrame", -7},     {"clMenuText", -8},
    {"clWindowText", -9},      {"clCaptionText", -10},    {"clActiveBorder", -11},
    {"clInactiveBorder", -12}, {"clAppWorkSpace", -13},   {"clHighlight", -14},
    {"clHighlightText", -15},  {"clBtnFace", -16},        {"clBtnShadow", -17},
    {"clGrayText", -18},       {"clBtnText", -19},        {"clInactiveCaptionText", -20},
    {"clBtnHighlight", -21},
}};

// Colour numbers the class library accepted: the system colours and the RGB values with the two palette
// flag bits of the high byte.
constexpr Colour kLowestColour = -21;
constexpr Colour kHighestColour = 0x02FFFFFF;

// NOTODAY is carried by the main window's check box both ways; the box itself is reached through the
// world when the key is read or written.
struct TodayCheckBox {};

using Field = std::variant<std::int16_t*, std::uint8_t*, Colour*, Text*, TodayCheckBox>;

struct Key {
    std::string name;
    Field writtenFrom;
    Field readInto;
    // An added holiday list is taken only when the file holds a non-empty one.
    bool onlyWhenNotEmpty = false;
};

// The keys in the order in which they are written and read; a new file lists them so.
const std::vector<Key>& keyTable() {
    static const std::vector<Key> table = [] {
        std::vector<Key> keys = {
            {"PRNTPOS", &Settings.PrntPos, &Settings.PrntPos},
            // The vertical distance comes before the horizontal one, as files have always had it.
            {"Y_SPACE", &Settings.YSpace, &Settings.YSpace},
            {"X_SPACE", &Settings.XSpace, &Settings.XSpace},
            {"DAYCLAR", &Settings.DayClar, &Settings.DayClar},
            {"FNTSIZE", &Settings.FntSize, &Settings.FntSize},
            {"FNTNAME", &Settings.FntName, &Settings.FntName},
            {"ORGPATH", &Settings.OrgPath, &Settings.OrgPath},
            // Today's date goes out and comes back as the last run's date: the unattended run's memory.
            {"MAKDATE", &Settings.TodayText, &Settings.LastMakDate},
            {"NORDAYC", &Settings.NorDayC, &Settings.NorDayC},
            {"SATDAYC", &Settings.SatDayC, &Settings.SatDayC},
            {"SUNDAYC", &Settings.SunDayC, &Settings.SunDayC},
            {"HOLDAYC", &Settings.HolDayC, &Settings.HolDayC},
            {"TDYDAYC", &Settings.TdyDayC, &Settings.TdyDayC},
            {"NOTODAY", TodayCheckBox{}, TodayCheckBox{}},
            {"FNTSTYL", &Settings.FntStyl, &Settings.FntStyl},
        };
        for (int month = 1; month <= 12; ++month) {
            char name[8];
            std::snprintf(name, sizeof name, "HOLDY%2.2d", month);
            keys.push_back({name, &AddHoliday[month], &AddHoliday[month], true});
        }
        return keys;
    }();
    return table;
}

bool natHoldyInFile() {
    try {
        const std::string_view names[] = {kNatHoldyKey};
        return readProfileKeys(iniPathOnDisk(), kSection, names)[0].has_value();
    } catch (const RimokError&) {
        return false;
    }
}

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// The integer rule of the profile class: a leading "0x" means hexadecimal as "$" does; a text that does
// not convert, the empty one included, gives the fallback.
std::int32_t ReadInteger(const Text& value, std::int32_t fallback) {
    std::string text = value.bytes();
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.replace(0, 2, "$");
    }
    return tryStrToInt(text).value_or(fallback);
}

bool ReadBool(const Text& value, bool fallback) {
    return ReadInteger(value, fallback ? 1 : 0) != 0;
}

void readKey(const Key& key, const Text& value) {
    std::visit(Overloaded{
                   // The fields take the low bits of the 32-bit value, without a range check.
                   [&](std::int16_t* field) { *field = static_cast<std::int16_t>(ReadInteger(value, 0)); },
                   [&](std::uint8_t* field) { *field = static_cast<std::uint8_t>(ReadInteger(value, 0)); },
                   [&](Colour* field) {
                       // A colour that does not convert keeps the field's value; the keys after it are
                       // still read, so that the added holiday lists are not lost at the next save.
                       if (const auto colour = StringToColor(value)) {
                           *field = *colour;
                       }
                   },
                   [&](Text* field) {
                       if (!key.onlyWhenNotEmpty || !value.empty()) {
                           *field = value;
                       }
                   },
                   [&](TodayCheckBox) {
                       const bool checked = ReadBool(value, Settings.NoToday);
                       if (MainFormControls* controls = TheWorld().controls) {
                           // The box's click handler carries a change on into NoToday.
                           controls->setTodayCheckBoxChecked(checked);
                       } else {
                           Settings.NoToday = checked;
                       }
                   },
               },
               key.readInto);
}

std::string writtenForm(const Field& field) {
    return std::visit(
        Overloaded{
            [](std::int16_t* value) { return IntToStr(*value).bytes(); },
            [](std::uint8_t* value) { return IntToStr(*value).bytes(); },
            [](Colour* value) { return ColorToString(*value).bytes(); },
            [](Text* value) { return value->bytes(); },
            [](TodayCheckBox) {
                const MainFormControls* controls = TheWorld().controls;
                return std::string((controls ? controls->todayCheckBoxChecked() : Settings.NoToday) ? "1"
                                                                                                    : "0");
            },
        },
        field);
}

}  // namespace

void LoadSettings() {
    try {
        const auto& keys = keyTable();
        std::vector<std::string_view> names;
        for (const auto& key : keys) {
            names.push_back(key.name);
        }
        names.push_back(kNatHoldyKey);
        const auto values = readProfileKeys(iniPathOnDisk(), kSection, names);
        // Each field is assigned as soon as its key is converted, in the table's order.
        for (std::size_t i = 0; i < keys.size(); ++i) {
            readKey(keys[i], Text(values[i].value_or("")));
        }
        // Missing or not a number: the choice is off.
        Settings.NatHoldy = ReadBool(Text(values.back().value_or("")), false);
        SetFixHoliday();
    } catch (const std::exception&) {
        // Reading the settings never reports: what was read stays, the rest keeps its start-up value.
    }
}

std::vector<ProfileEntry> SettingsAsWritten() {
    std::vector<ProfileEntry> entries;
    for (const auto& key : keyTable()) {
        entries.push_back({key.name, writtenForm(key.writtenFrom)});
    }
    if (Settings.NatHoldy || natHoldyInFile()) {
        entries.push_back({kNatHoldyKey, Settings.NatHoldy ? "1" : "0"});
    }
    return entries;
}

void SaveSettings() {
    const std::string path = iniPathOnDisk();
    // One rewrite for all keys: a failure leaves the old file whole rather than half updated.
    if (!writeProfileKeys(path, kSection, SettingsAsWritten())) {
        fail(msg::kCannotWriteIni, path);
    }
}

bool IniFileExists() {
    std::string path;
    try {
        path = iniPathOnDisk();
    } catch (const RimokError&) {
        return false;
    }
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Text ColorToString(Colour colour) {
    for (const auto& entry : kColourNames) {
        if (entry.value == colour) {
            return Text(entry.name);
        }
    }
    char text[16];
    std::snprintf(text, sizeof text, "$%.8X", static_cast<unsigned>(static_cast<std::uint32_t>(colour)));
    return Text(text);
}

std::optional<Colour> StringToColor(const Text& text) {
    for (const auto& entry : kColourNames) {
        if (equalsIgnoringAsciiCase(text.view(), entry.name)) {
            return entry.value;
        }
    }
    // Unlike an integer key, a colour has no "0x" form.
    const auto value = tryStrToInt(text.view());
    if (!value || *value < kLowestColour || *value > kHighestColour) {
        return std::nullopt;
    }
    return *value;
}

}  // namespace rimok
