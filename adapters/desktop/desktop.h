// SPDX-License-Identifier: MIT
#pragma once
// Choosing how to install the wallpaper in this session, from the environment.

#include <memory>

#include "adapters/desktop/detect.h"
#include "core/ports/installer.h"

namespace rimok {

// The installer for the desktop this process runs in (XDG_CURRENT_DESKTOP and friends, then the
// display type). Never null: without a desktop it answers NoDesktop.
std::unique_ptr<WallpaperInstaller> installerForThisSession();

std::unique_ptr<WallpaperInstaller> installerFor(Desktop desktop);

}  // namespace rimok
