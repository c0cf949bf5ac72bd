// SPDX-License-Identifier: MIT
// sway: one "output * bg" command over its socket. sway expands the path with wordexp, command
// substitution included, so the path is quoted for that, and a name the quoting cannot carry is
// replaced by a copy under a plain name. The background lasts only as long as the session.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "adapters/desktop/installers.h"
#include "adapters/desktop/picture_files.h"
#include "adapters/desktop/quoting.h"
#include "adapters/desktop/run_command.h"

namespace rimok {

namespace {

class SwayInstaller : public WallpaperInstaller {
  public:
    InstallResult installWallpaper(const std::string& path) override {
        const std::string picture = absolutePath(path);
        // sway answers success even for a file it cannot open; this much we can tell beforehand.
        if (::access(picture.c_str(), R_OK) != 0) {
            return {InstallStatus::Failed, "cannot read " + picture + ": " + std::strerror(errno)};
        }
        auto word = swayPathWord(picture);
        if (!word) {
            const Result<std::string> copy = runtimeCopy(picture);
            if (!copy) {
                return {InstallStatus::Failed, copy.reason()};
            }
            word = swayPathWord(*copy);
            if (!word) {
                return {InstallStatus::Failed, "no safe name for the picture in XDG_RUNTIME_DIR"};
            }
        }
        const CommandResult run =
            runCommand({"swaymsg", swayBackgroundCommand(*word)}, std::chrono::seconds(10));
        if (!run.succeeded()) {
            return {InstallStatus::Failed, run.describe("swaymsg")};
        }
        return {InstallStatus::Applied, {}};
    }

    bool keepsWallpaperAcrossLogins() const override { return false; }
};

}  // namespace

std::unique_ptr<WallpaperInstaller> swayInstaller() {
    return std::make_unique<SwayInstaller>();
}

}  // namespace rimok
