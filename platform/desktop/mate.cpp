// MATE: a plain path rather than a URI; it reloads a changed file under the same name.
#include "platform/desktop/gio_settings.h"
#include "platform/desktop/installers.h"
#include "platform/desktop/picture_files.h"

namespace rimok {

namespace {

class MateInstaller : public WallpaperInstaller {
  public:
    InstallResult installWallpaper(const std::string& path) override {
        return writeSettings("org.mate.background", {{"picture-filename", absolutePath(path)}});
    }
};

}  // namespace

std::unique_ptr<WallpaperInstaller> mateInstaller() {
    return std::make_unique<MateInstaller>();
}

}  // namespace rimok
