// SPDX-License-Identifier: MIT
// LXQt: pcmanfm-qt draws the desktop and does not reload a picture under a name it already shows, so
// it gets a copy under a new name. With several monitors it draws one desktop window over all of them,
// and its "stretch" mode lays one picture over that window: the monitors' bounding box in one picture
// shows each monitor its own region pixel for pixel.
#include <cstdlib>

#include "adapters/desktop/installers.h"
#include "adapters/desktop/pcmanfm.h"
#include "adapters/desktop/picture_files.h"
#include "adapters/desktop/processes.h"
#include "adapters/desktop/spanned_picture.h"
#include "base/regular_file.h"

namespace rimok {

namespace {

InstallResult setCopy(const std::string& picture, const char* mode) {
    const Result<std::string> copy = freshCopy(absolutePath(picture));
    if (!copy) {
        return {InstallStatus::Failed, copy.reason()};
    }
    return setThroughFileManager("pcmanfm-qt", *copy, mode);
}

std::string environment(const char* name, const char* otherwise) {
    const char* value = std::getenv(name);
    return value && *value ? value : otherwise;
}

// Whether the running pcmanfm-qt gives each monitor a wallpaper of its own, by the settings of its
// profile: the user's file, else the system's, as pcmanfm-qt reads them.
bool runsWithPerScreenWallpaper() {
    const auto instance = desktopInstance("pcmanfm-qt");
    const std::string profile = instance ? profileOf(*instance) : "default";
    std::string folders = environment("XDG_CONFIG_HOME", (environment("HOME", "") + "/.config").c_str()) +
                          ":" + environment("XDG_CONFIG_DIRS", "/etc/xdg");
    while (!folders.empty()) {
        const std::string folder = folders.substr(0, folders.find(':'));
        folders.erase(0, std::min(folders.size(), folder.size() + 1));
        // Its settings are a few kilobytes; anything far larger is none of its.
        const auto settings = readRegularFile(folder + "/pcmanfm-qt/" + profile + "/settings.conf", 1 << 20);
        if (settings) {
            return perScreenWallpaper(*settings);
        }
    }
    return false;
}

class LxqtInstaller : public WallpaperInstaller {
  public:
    InstallResult installWallpaper(const std::string& path) override { return setCopy(path, nullptr); }

    InstallResult installWallpapers(const std::vector<MonitorPicture>& pictures) override {
        // With a wallpaper of each monitor's own, pcmanfm-qt stretches the picture it is handed onto
        // every monitor: a spanned one would be squeezed, the strip's shows as on one monitor.
        if (runsWithPerScreenWallpaper()) {
            return installStripAlone(pictures,
                                     [&](const std::string& path) { return installWallpaper(path); });
        }
        const Result<SpannedLayout> layout = devicePlaces(pictures);
        if (!layout) {
            return {InstallStatus::Failed, layout.reason()};
        }
        const Result<std::string> spanned = spannedPicture(pictures, *layout);
        if (!spanned) {
            return {InstallStatus::Failed, spanned.reason()};
        }
        return setCopy(*spanned, "stretch");
    }
};

}  // namespace

std::unique_ptr<WallpaperInstaller> lxqtInstaller() {
    return std::make_unique<LxqtInstaller>();
}

}  // namespace rimok
