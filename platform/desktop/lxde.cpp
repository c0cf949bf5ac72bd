// LXDE: pcmanfm draws the desktop and reloads a changed file under the same name.
#include "platform/desktop/installers.h"
#include "platform/desktop/pcmanfm.h"
#include "platform/desktop/picture_files.h"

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
