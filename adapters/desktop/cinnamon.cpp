// SPDX-License-Identifier: MIT
// Cinnamon: its own schema, a file URI; it reloads a changed file under the same name.
#include "adapters/desktop/gio_settings.h"
#include "adapters/desktop/installers.h"
#include "adapters/desktop/picture_files.h"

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
};

}  // namespace

std::unique_ptr<WallpaperInstaller> cinnamonInstaller() {
    return std::make_unique<CinnamonInstaller>();
}

}  // namespace rimok
