// SPDX-License-Identifier: MIT
// Cinnamon: its own schema, a file URI; it reloads a changed file under the same name.
#include "adapters/desktop/gio_settings.h"
#include "adapters/desktop/installers.h"
#include "adapters/desktop/picture_files.h"
#include "adapters/desktop/spanned_picture.h"

namespace rimok {

namespace {

class CinnamonInstaller : public WallpaperInstaller {
  public:
    InstallResult installWallpaper(const std::string& path) override {
        const std::string uri = glibFileUri(absolutePath(path));
        if (uri.empty()) {
            return {InstallStatus::Failed, "no file URI for " + path};
        }
        return writeSettings("org.cinnamon.desktop.background", {{"picture-uri", uri}});
    }

    // One picture spanning the monitors, each monitor's region its own picture.
    InstallResult installWallpapers(const std::vector<MonitorPicture>& pictures) override {
        return installSpanned(pictures, "org.cinnamon.desktop.background",
                              [this](const std::string& path) { return installWallpaper(path); });
    }
};

}  // namespace

std::unique_ptr<WallpaperInstaller> cinnamonInstaller() {
    return std::make_unique<CinnamonInstaller>();
}

}  // namespace rimok
