// SPDX-License-Identifier: MIT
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
#include "core/settings/setting_table.h"
#include "core/settings/settings.h"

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

// Whether the file at IniPath holds `key` in the section; false when it cannot be read.
bool keyInFile(std::string_view key) {
    try {
        const std::string_view names[] = {key};
        return readProfileKeys(iniPathOnDisk(), kSection, names)[0].has_value();
    } catch (const RimokError&) {
        // Nothing is lost: a file whose keys cannot be read cannot be rewritten either, and the save
        // that asks reports that.
        return false;
    }
}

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

// Reads one key's value into its field; false when a colour does not convert.
bool readKey(const Setting& setting, const Text& value) {
    return std::visit(Overloaded{
                          // The fields take the low bits of the 32-bit value, without a range check.
                          [&](const Int16Setting& s) {
                              Settings.*s.field = static_cast<std::int16_t>(ReadInteger(value, 0));
                              return true;
                          },
                          [&](const ByteSetting& s) {
                              Settings.*s.field = static_cast<std::uint8_t>(ReadInteger(value, 0));
                              return true;
                          },
                          [&](const BoolSetting& s) {
                              Settings.*s.field = ReadBool(value, Settings.*s.field);
                              return true;
                          },
                          [&](const ColourSetting& s) {
                              const auto colour = StringToColor(value);
                              if (colour) {
                                  Settings.*s.field = *colour;
                              }
                              return colour.has_value();
                          },
                          [&](const TextSetting& s) {
                              Settings.*s.readInto = value;
                              return true;
                          },
                          [&](const HolidayListSetting& s) {
                              if (!value.empty()) {
                                  AddHoliday[s.month] = value;
                              }
                              return true;
                          },
                      },
                      setting.form);
}

std::string writtenForm(const Setting& setting) {
    return std::visit(Overloaded{
                          [](const Int16Setting& s) { return IntToStr(Settings.*s.field).bytes(); },
                          [](const ByteSetting& s) { return IntToStr(Settings.*s.field).bytes(); },
                          [](const BoolSetting& s) { return std::string(Settings.*s.field ? "1" : "0"); },
                          [](const ColourSetting& s) { return ColorToString(Settings.*s.field).bytes(); },
                          [](const TextSetting& s) { return (Settings.*s.writtenFrom).bytes(); },
                          [](const HolidayListSetting& s) { return AddHoliday[s.month].bytes(); },
                      },
                      setting.form);
}

}  // namespace

void LoadSettings() {
    try {
        std::vector<std::string_view> names;
        for (const Setting& setting : kSettingTable) {
            names.push_back(setting.key);
        }
        const auto values = readProfileKeys(iniPathOnDisk(), kSection, names);
        // Each field is assigned as soon as its key is converted, in the table's order. A colour that
        // does not convert once ended the reading there; the keys after it are still read, so that the
        // added holiday lists survive the next save, but those the file lacks keep their values rather
        // than take the fallbacks, as that stop left them.
        bool colourFailed = false;
        for (std::size_t i = 0; i < kSettingTable.size(); ++i) {
            if (colourFailed && !values[i]) {
                continue;
            }
            if (!readKey(kSettingTable[i], Text(values[i].value_or("")))) {
                colourFailed = true;
            }
        }
        // NatHoldy, read, chooses the fixed lists.
        SetFixHoliday();
    } catch (const std::exception&) {
        // Reading the settings never reports: what was read stays, the rest keeps its start-up value.
    }
}

std::vector<ProfileEntry> SettingsAsWritten() {
    std::vector<ProfileEntry> entries;
    for (const Setting& setting : kSettingTable) {
        const auto* boolean = std::get_if<BoolSetting>(&setting.form);
        const auto* text = std::get_if<TextSetting>(&setting.form);
        const bool whenSet = (boolean && boolean->written == Written::WhenOnOrInFile) ||
                             (text && text->written == Written::WhenOnOrInFile);
        const bool set = boolean ? Settings.*boolean->field : text && !(Settings.*text->writtenFrom).empty();
        if (whenSet && !set && !keyInFile(setting.key)) {
            continue;
        }
        entries.push_back({std::string(setting.key), writtenForm(setting)});
    }
    return entries;
}

void SaveSettings() {
    const std::string path = iniPathOnDisk();
    // One rewrite for all keys: a failure leaves the old file whole rather than half updated.
    std::string why;
    if (!writeProfileKeys(path, kSection, SettingsAsWritten(), &why)) {
        failBecause(formatMessage(msg::kCannotWriteIni, path), why);
    }
}

bool IniFileExists() {
    std::string path;
    try {
        path = iniPathOnDisk();
    } catch (const RimokError&) {
        // A path too long to hold is no file to read; the settings keep their start-up values, and
        // the save that would write there reports the path.
        return false;
    }
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Text StoredMakDate() {
    try {
        const std::string_view names[] = {"MAKDATE"};
        return Text(readProfileKeys(iniPathOnDisk(), kSection, names)[0].value_or(std::string()));
    } catch (const RimokError&) {
        return Text();
    }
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
