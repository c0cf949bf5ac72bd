// SPDX-License-Identifier: MIT
#pragma once
// LXQt and LXDE draw the desktop with a file manager (pcmanfm-qt, pcmanfm) that takes a new picture
// through its own command line.

#include <string>

#include "core/ports/installer.h"

namespace rimok {

// `mode`, when given, is the file manager's wallpaper mode to show the picture in.
InstallResult setThroughFileManager(const char* program, const std::string& picture,
                                    const char* mode = nullptr);

}  // namespace rimok
