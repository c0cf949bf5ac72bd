// SPDX-License-Identifier: MIT
// LXQt: pcmanfm-qt draws the desktop and does not reload a picture under a name it already shows, so
// it gets a copy under a new name.
#include "adapters/desktop/installers.h"
#include "adapters/desktop/pcmanfm.h"
#include "adapters/desktop/picture_files.h"

namespace rimok {

namespace {

class LxqtInstaller : public WallpaperInstaller {
  public:
    InstallResult installWallpaper(const std::string& path) override {
        const Result<std::string> copy = freshCopy(absolutePath(path));
        if (!copy) {
            return {InstallStatus::Failed, copy.reason()};
        }
        return setThroughFileManager("pcmanfm-qt", *copy);
    }
};

}  // namespace

std::unique_ptr<WallpaperInstaller> lxqtInstaller() {
    return std::make_unique<LxqtInstaller>();
}

}  // namespace rimok
