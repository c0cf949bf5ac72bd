#include "platform/desktop/desktop.h"

namespace rimok {

namespace {

// Placeholder until the desktops are supported.
class NoInstaller : public WallpaperInstaller {
public:
    InstallResult installWallpaper(const std::string&) override {
        return {InstallStatus::NoDesktop, "installing a wallpaper is not supported yet"};
    }
};

}  // namespace

std::unique_ptr<WallpaperInstaller> installerForThisSession() { return std::make_unique<NoInstaller>(); }

}  // namespace rimok
