#pragma once
// The program's one settings record and the holiday lists beside it: global, as every routine reads
// and writes the fields directly.

#include <array>
#include <cstdint>
#include <string>

#include "platform/text.h"
#include "wallpaper/canvas.h"

namespace rimok {

enum PrintPosition : std::int16_t { ppLeft = 0, ppRight = 1, ppTop = 2, ppBottom = 3 };

struct SettingsRecord {
    Text IniPath;      // full path of the settings file
    Text OrgPath;      // full path of the base picture; empty: none chosen yet
    Text TodayText;    // today's date text, made once at start
    Text LastMakDate;  // MAKDATE as found in the settings file at start
    std::int16_t PrntPos = 0;
    std::int16_t XSpace = 0;
    std::int16_t YSpace = 0;
    std::int16_t DayClar = 0;
    bool NoToday = false;
    Text FntName;
    std::int16_t FntSize = 0;
    std::uint8_t FntStyl = 0;
    Colour NorDayC = 0;
    Colour SatDayC = 0;
    Colour SunDayC = 0;
    Colour HolDayC = 0;
    Colour TdyDayC = 0;
};

extern SettingsRecord Settings;

// One list per month, index 1 is January; index 0 is unused.
using MonthLists = std::array<Text, 13>;
extern MonthLists FixHoliday;
extern MonthLists AddHoliday;

// The ranges the main window's scroll bars offer for the distances and the spacing (from 0); values
// read from the settings file are taken as they are until the window shows them.
inline constexpr std::int16_t kMaxXSpace = 500;
inline constexpr std::int16_t kMaxYSpace = 400;
inline constexpr std::int16_t kMaxDayClar = 30;

inline constexpr char kIniFileName[] = "RIMOK.INI";
inline constexpr char kWallpaperFileName[] = "RIMOK00.BMP";

// Gives every field and both holiday lists their start-up value.
void InitDefaults();
// The five day colours back to their defaults, nothing else.
void ResetDayColors();

// The settings file's path on disk (UTF-8). Throws the path-too-long or not-writable-in-code-page-932
// error, naming the path, when the path could not be held in IniPath.
std::string iniPathOnDisk();

// A path on disk (UTF-8) as the settings can hold it and the settings file can carry it back. Throws
// the path error naming it when it cannot be written in code page 932, needs more than 255 bytes or
// holds a line break.
Text StorablePath(const std::string& path);

// A stored path as a path on disk.
inline std::string diskPath(const Text& path) {
    return toUtf8(path);
}

}  // namespace rimok
