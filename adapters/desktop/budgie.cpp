// SPDX-License-Identifier: MIT
// Budgie reads GNOME's key but keeps showing the old picture when only the file changes, so it is
// given a copy under a name it has never shown. It has no dark-style picture.
#include "adapters/desktop/gio_settings.h"
#include "adapters/desktop/installers.h"
#include "adapters/desktop/picture_files.h"
#include "adapters/desktop/spanned_picture.h"

namespace rimok {

namespace {

class BudgieInstaller : public WallpaperInstaller {
  public:
    InstallResult installWallpaper(const std::string& path) override {
        const Result<std::string> copy = freshCopy(absolutePath(path));
        if (!copy) {
            return {InstallStatus::Failed, copy.reason()};
        }
        const std::string uri = glibFileUri(*copy);
        if (uri.empty()) {
            return {InstallStatus::Failed, "no file URI for " + *copy};
        }
        return writeSettings("org.gnome.desktop.background", {{"picture-uri", uri}});
    }

    // One picture spanning the monitors, each monitor's region its own picture.
    InstallResult installWallpapers(const std::vector<MonitorPicture>& pictures) override {
        return installSpanned(pictures, "org.gnome.desktop.background",
                              [this](const std::string& path) { return installWallpaper(path); });
    }
};

}  // namespace

std::unique_ptr<WallpaperInstaller> budgieInstaller() {
    return std::make_unique<BudgieInstaller>();
}

}  // namespace rimok
