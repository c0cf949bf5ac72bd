// SPDX-License-Identifier: MIT
#include "core/maker/install_wallpaper.h"

#include "core/ports/installer.h"
#include "core/state/world.h"

namespace rimok {

bool InstallAndReport(const std::string& path, const std::function<void(const std::string& reason)>& note) {
    InstallResult result;
    result.reason = "no way to install a wallpaper is set up";
    if (WallpaperInstaller* installer = TheWorld().installer) {
        result = installer->installWallpaper(path);
    }
    if (!result.applied()) {
        note(result.reason);
    }
    return result.applied();
}

}  // namespace rimok
