// SPDX-License-Identifier: MIT
// MATE: a plain path rather than a URI; it reloads a changed file under the same name.
#include "adapters/desktop/gio_settings.h"
#include "adapters/desktop/installers.h"
#include "adapters/desktop/picture_files.h"
#include "adapters/desktop/spanned_picture.h"

namespace rimok {

namespace {

class MateInstaller : public WallpaperInstaller {
  public:
    InstallResult installWallpaper(const std::string& path) override {
        return writeSettings("org.mate.background", {{"picture-filename", absolutePath(path)}});
    }

    // One picture spanning the monitors, each monitor's region its own picture.
    InstallResult installWallpapers(const std::vector<MonitorPicture>& pictures) override {
        return installSpanned(pictures, "org.mate.background",
                              [this](const std::string& path) { return installWallpaper(path); });
    }
};

}  // namespace

std::unique_ptr<WallpaperInstaller> mateInstaller() {
    return std::make_unique<MateInstaller>();
}

}  // namespace rimok
