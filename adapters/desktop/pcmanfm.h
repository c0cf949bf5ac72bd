// SPDX-License-Identifier: MIT
#pragma once
// LXQt and LXDE draw the desktop with a file manager (pcmanfm-qt, pcmanfm) that takes a new picture
// through its own command line.

#include <string>
#include <string_view>

#include "core/ports/installer.h"

namespace rimok {

// `mode`, when given, is the file manager's wallpaper mode to show the picture in.
// Whether pcmanfm-qt's settings (a settings.conf) give each monitor a wallpaper of its own: its
// "Individual wallpaper for each monitor", PerScreenWallpaper=true in [Desktop].
bool perScreenWallpaper(std::string_view settings);

InstallResult setThroughFileManager(const char* program, const std::string& picture,
                                    const char* mode = nullptr);

}  // namespace rimok
