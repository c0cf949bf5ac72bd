// SPDX-License-Identifier: MIT
// GNOME (and Ubuntu, Unity, Pop): the shell watches the file, so the same name shows new content.
#include "adapters/desktop/gio_settings.h"
#include "adapters/desktop/installers.h"
#include "adapters/desktop/picture_files.h"
#include "adapters/desktop/spanned_picture.h"

namespace rimok {

namespace {

class GnomeInstaller : public WallpaperInstaller {
  public:
    InstallResult installWallpaper(const std::string& path) override {
        const std::string uri = glibFileUri(absolutePath(path));
        if (uri.empty()) {
            return {InstallStatus::Failed, "no file URI for " + path};
        }
        // The dark style has a picture of its own; both show ours.
        return writeSettings("org.gnome.desktop.background",
                             {{"picture-uri", uri}, {"picture-uri-dark", uri}});
    }

    // One picture spanning the monitors, each monitor's region its own picture.
    InstallResult installWallpapers(const std::vector<MonitorPicture>& pictures) override {
        return installSpanned(pictures, "org.gnome.desktop.background",
                              [this](const std::string& path) { return installWallpaper(path); });
    }
};

}  // namespace

std::unique_ptr<WallpaperInstaller> gnomeInstaller() {
    return std::make_unique<GnomeInstaller>();
}

}  // namespace rimok
