// SPDX-License-Identifier: MIT
// MATE: a plain path rather than a URI; it reloads a changed file under the same name.
#include "adapters/desktop/gio_settings.h"
#include "adapters/desktop/installers.h"
#include "adapters/desktop/picture_files.h"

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
