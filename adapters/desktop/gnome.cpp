// SPDX-License-Identifier: MIT
// GNOME (and Ubuntu, Unity, Pop): the shell watches the file, so the same name shows new content.
#include <cstdlib>

#include "adapters/desktop/gio_settings.h"
#include "adapters/desktop/installers.h"
#include "adapters/desktop/mutter_layout.h"
#include "adapters/desktop/picture_files.h"
#include "adapters/desktop/spanned_picture.h"
#include "base/diagnostics.h"

namespace rimok {

namespace {

constexpr const char* kSchema = "org.gnome.desktop.background";

class GnomeInstaller : public WallpaperInstaller {
  public:
    InstallResult installWallpaper(const std::string& path) override {
        const std::string uri = glibFileUri(absolutePath(path));
        if (uri.empty()) {
            return {InstallStatus::Failed, "no file URI for " + path};
        }
        // The dark style has a picture of its own; both show ours.
        return writeSettings(kSchema,
                             {{"picture-uri", uri}, {"picture-uri-dark", uri}});
    }

    // One picture spanning the monitors, each monitor's region its own picture. On Wayland the regions
    // lie where Mutter's own layout puts them.
    InstallResult installWallpapers(const std::vector<MonitorPicture>& pictures) override {
        const auto install = [this](const std::string& path) { return installWallpaper(path); };
        if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); !wayland || !*wayland) {
            return installSpanned(pictures, kSchema, install);
        }
        const Result<std::vector<MutterMonitor>> layout = mutterLayout();
        const Result<SpannedLayout> places = layout ? mutterPlaces(*layout, pictures) : Failure{layout.reason()};
        if (!places) {
            // Without Mutter's layout the strip's monitor can still show its own picture.
            NoteOnStderr(places.reason() + "; every monitor shows the strip's picture");
            return installStripAlone(pictures, install);
        }
        return installSpannedAt(pictures, *places, kSchema, install);
    }
};

}  // namespace

std::unique_ptr<WallpaperInstaller> gnomeInstaller() {
    return std::make_unique<GnomeInstaller>();
}

}  // namespace rimok
