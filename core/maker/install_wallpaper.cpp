// SPDX-License-Identifier: MIT
#include "core/maker/install_wallpaper.h"

#include "core/ports/installer.h"
#include "core/state/world.h"

namespace rimok {

namespace {

// Runs one install through the world's installer and passes the reason to `note` when the result
// is not applied. Both public overloads wrap their installer call in a lambda and leave the rest
// to this helper.
bool installAndReport(const std::function<InstallResult(WallpaperInstaller&)>& install,
                      const std::function<void(const std::string& reason)>& note) {
    InstallResult result;
    // Stands only when there is no installer; otherwise the assignment below replaces the whole
    // result, reason included.
    result.reason = "no way to install a wallpaper is set up";
    if (WallpaperInstaller* installer = TheWorld().installer) {
        result = install(*installer);
    }
    if (!result.applied()) {
        note(result.reason);
    }
    return result.applied();
}

}  // namespace

bool InstallAndReport(const std::string& path, const std::function<void(const std::string& reason)>& note) {
    // Capturing `path` by reference works because the lambda is called before this returns.
    return installAndReport([&](WallpaperInstaller& installer) { return installer.installWallpaper(path); }, note);
}

bool InstallAndReport(const std::vector<MonitorPicture>& pictures,
                      const std::function<void(const std::string& reason)>& note) {
    return installAndReport([&](WallpaperInstaller& installer) { return installer.installWallpapers(pictures); },
                            note);
}

}  // namespace rimok
