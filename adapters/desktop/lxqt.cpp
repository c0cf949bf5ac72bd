// SPDX-License-Identifier: MIT
// LXQt: pcmanfm-qt draws the desktop and does not reload a picture under a name it already shows, so
// it gets a copy under a new name. With several monitors it draws one desktop window over all of them,
// and its "stretch" mode lays one picture over that window: the monitors' bounding box in one picture
// shows each monitor its own region pixel for pixel.
#include "adapters/desktop/installers.h"
#include "adapters/desktop/pcmanfm.h"
#include "adapters/desktop/picture_files.h"
#include "adapters/desktop/spanned_picture.h"

namespace rimok {

namespace {

InstallResult setCopy(const std::string& picture, const char* mode) {
    const Result<std::string> copy = freshCopy(absolutePath(picture));
    if (!copy) {
        return {InstallStatus::Failed, copy.reason()};
    }
    return setThroughFileManager("pcmanfm-qt", *copy, mode);
}

class LxqtInstaller : public WallpaperInstaller {
  public:
    InstallResult installWallpaper(const std::string& path) override { return setCopy(path, nullptr); }

    InstallResult installWallpapers(const std::vector<MonitorPicture>& pictures) override {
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
