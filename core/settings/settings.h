// SPDX-License-Identifier: MIT
#pragma once
// The settings record's start-up values and where the settings file and the pictures live on disk.

#include <string>

#include "base/text.h"
#include "core/state/settings_record.h"

namespace rimok {

inline constexpr char kIniFileName[] = "RIMOK.INI";
inline constexpr char kWallpaperFileName[] = "RIMOK00.BMP";

// Gives every field and both holiday lists their start-up value.
void InitDefaults();
// Today from the world's clock, when it has one: its date, TodayText and the fixed lists of its year.
// Taken at every make and whenever the window comes back on another date, so that a copy left running
// over midnight makes and shows the new day's month.
void TakeTodayAfresh();
// The five day colours back to their defaults, nothing else.
void ResetDayColors();
// Lowers a distance or the spacing above the main window's range to the range's top, as its scroll
// bars do when they first show the value. A value below the range stays: the bar, standing at the
// range's bottom, does not move for it.
void ApplyWindowRanges();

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
