// SPDX-License-Identifier: MIT
// KDE Plasma: the shell runs a script that sets the picture of every desktop. Plasma does not reload a
// picture whose name it already shows, so it gets a copy under a new name; the name reaches the script
// only as an escaped string literal.
#include "adapters/desktop/gio_bus.h"
#include "adapters/desktop/installers.h"
#include "adapters/desktop/picture_files.h"
#include "adapters/desktop/quoting.h"

namespace rimok {

namespace {

class PlasmaInstaller : public WallpaperInstaller {
  public:
    InstallResult installWallpaper(const std::string& path) override {
        const Result<std::string> copy = freshCopy(absolutePath(path));
        if (!copy) {
            return {InstallStatus::Failed, copy.reason()};
        }
        const std::string script = plasmaWallpaperScript(*copy);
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
};

}  // namespace

std::unique_ptr<WallpaperInstaller> plasmaInstaller() {
    return std::make_unique<PlasmaInstaller>();
}

}  // namespace rimok
