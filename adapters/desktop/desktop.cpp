// SPDX-License-Identifier: MIT
#include "adapters/desktop/desktop.h"

#include "adapters/desktop/installers.h"

namespace rimok {

namespace {

// Maps a Desktop value to the installer that serves it, and finds that value for the current
// process from a fresh environment snapshot. Without a desktop the caller still gets an object,
// whose installWallpaper answers NoDesktop, so it need not test for null.
class NoInstaller : public WallpaperInstaller {
  public:
    InstallResult installWallpaper(const std::string&) override {
        return {InstallStatus::NoDesktop, "no desktop session (no display and no known desktop)"};
    }
};

}  // namespace

std::unique_ptr<WallpaperInstaller> installerFor(Desktop desktop) {
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when Desktop grows; None leaves the switch for the fallback below.
    switch (desktop) {
        case Desktop::Gnome:
            return gnomeInstaller();
        case Desktop::Cinnamon:
            return cinnamonInstaller();
        case Desktop::Mate:
            return mateInstaller();
        case Desktop::Budgie:
            return budgieInstaller();
        case Desktop::Xfce:
            return xfceInstaller();
        case Desktop::Plasma:
            return plasmaInstaller();
        case Desktop::Lxqt:
            return lxqtInstaller();
        case Desktop::Lxde:
            return lxdeInstaller();
        case Desktop::Sway:
            return swayInstaller();
        case Desktop::Wlroots:
            return swaybgInstaller();
        case Desktop::BareX11:
            return rootPixmapInstaller();
        case Desktop::None:
            break;
    }
    return std::make_unique<NoInstaller>();
}

std::unique_ptr<WallpaperInstaller> installerForThisSession() {
    return installerFor(detectDesktop(environmentSnapshot()));
}

}  // namespace rimok
