// SPDX-License-Identifier: MIT
#pragma once
// Today's wallpaper for the runs that wait on no one: the headless daily run, and a running copy that
// another copy asks for it.

#include <string>

namespace rimok {

// Takes today afresh and makes today's wallpaper when it is due: when the settings file does not
// record today's date text as MAKDATE, or today's picture is no longer there. No window and no box: a
// failure goes to stderr. Returns an empty text when today's wallpaper is there, made now or earlier
// today, else the reason for the user.
std::string MakeTodaysWallpaperIfDue();

}  // namespace rimok
