// SPDX-License-Identifier: MIT
// KDE Plasma: the shell runs a script that sets the picture of every desktop, with several monitors
// each screen's desktop the picture of its monitor. Plasma does not reload a picture whose name it
// already shows, so it gets copies under new names; a name reaches the script only as an escaped
// string literal.
#include "adapters/desktop/gio_bus.h"
#include "adapters/desktop/installers.h"
#include "adapters/desktop/picture_files.h"
#include "adapters/desktop/quoting.h"

#include <algorithm>

namespace rimok {

namespace {

InstallResult runScript(const std::string& script) {
    BusReply reply =
        callSessionBus("org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell", "evaluateScript",
                       g_variant_new("(s)", script.c_str()), nullptr, StartService::No);
    switch (reply.outcome) {
        case BusReply::Outcome::Replied:
            return {InstallStatus::Applied, {}};
        case BusReply::Outcome::NoBus:
            return {InstallStatus::NoDesktop, reply.error};
        case BusReply::Outcome::Error:
            break;
    }
    return {InstallStatus::Failed, reply.error};
}

class PlasmaInstaller : public WallpaperInstaller {
  public:
    InstallResult installWallpaper(const std::string& path) override {
        const Result<std::string> copy = freshCopy(absolutePath(path));
        if (!copy) {
            return {InstallStatus::Failed, copy.reason()};
        }
        return runScript(plasmaWallpaperScript(*copy));
    }

    InstallResult installWallpapers(const std::vector<MonitorPicture>& pictures) override {
        const auto strip = std::ranges::find_if(pictures, &MonitorPicture::strip);
        if (strip == pictures.end()) {
            return {InstallStatus::Failed, "no picture with the day strip among the monitors' pictures"};
        }
        std::vector<std::string> paths;
        for (const MonitorPicture& picture : pictures) {
            paths.push_back(absolutePath(picture.path));
        }
        const Result<std::vector<std::string>> copies = freshCopies(paths);
        if (!copies) {
            return {InstallStatus::Failed, copies.reason()};
        }
        std::vector<PlacedPicture> placed;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            placed.push_back({pictures[i].monitor.x, pictures[i].monitor.y, copies.value()[i]});
        }
        return runScript(plasmaWallpaperScript(copies.value()[strip - pictures.begin()], placed));
    }
};

}  // namespace

std::unique_ptr<WallpaperInstaller> plasmaInstaller() {
    return std::make_unique<PlasmaInstaller>();
}

}  // namespace rimok
