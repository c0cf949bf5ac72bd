// SPDX-License-Identifier: MIT
// LXDE: pcmanfm draws the desktop and reloads a changed file under the same name.
#include "adapters/desktop/installers.h"
#include "adapters/desktop/pcmanfm.h"
#include "adapters/desktop/picture_files.h"

namespace rimok {

namespace {

class LxdeInstaller : public WallpaperInstaller {
  public:
    InstallResult installWallpaper(const std::string& path) override {
        return setThroughFileManager("pcmanfm", absolutePath(path));
    }
};

}  // namespace

std::unique_ptr<WallpaperInstaller> lxdeInstaller() {
    return std::make_unique<LxdeInstaller>();
}

}  // namespace rimok
