// SPDX-License-Identifier: MIT
#pragma once
// One installer per desktop, each in its own file.

#include <memory>

#include "core/ports/installer.h"

namespace rimok {

// Each factory returns a new installer that the caller owns and sees only as a WallpaperInstaller,
// so installerFor can choose between desktops without knowing their classes; a new desktop needs a
// factory here and a case there.
std::unique_ptr<WallpaperInstaller> gnomeInstaller();
std::unique_ptr<WallpaperInstaller> cinnamonInstaller();
std::unique_ptr<WallpaperInstaller> mateInstaller();
std::unique_ptr<WallpaperInstaller> budgieInstaller();
std::unique_ptr<WallpaperInstaller> xfceInstaller();
std::unique_ptr<WallpaperInstaller> plasmaInstaller();
std::unique_ptr<WallpaperInstaller> lxqtInstaller();
std::unique_ptr<WallpaperInstaller> lxdeInstaller();
std::unique_ptr<WallpaperInstaller> swayInstaller();
std::unique_ptr<WallpaperInstaller> swaybgInstaller();
std::unique_ptr<WallpaperInstaller> rootPixmapInstaller();

}  // namespace rimok
