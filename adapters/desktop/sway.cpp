// SPDX-License-Identifier: MIT
// sway: one "output * bg" command over its socket. sway expands the path with wordexp, command
// substitution included, so the path is quoted for that, and a name the quoting cannot carry is
// replaced by a copy under a plain name. The background lasts only as long as the session.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "adapters/desktop/installers.h"
#include "adapters/desktop/picture_files.h"
#include "adapters/desktop/quoting.h"
#include "adapters/desktop/run_command.h"

namespace rimok {

namespace {

// An output's name as sway's parser takes it without quoting: what compositors name connectors.
bool plainOutputName(const std::string& name) {
    return !name.empty() && std::ranges::all_of(name, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
}

// The word for `path` in a bg command; a path the quoting cannot carry goes by a copy of a plain name
// when `mayCopy` (the copy's name is fixed, so only one picture of a set may take it).
Result<std::string> pictureWord(const std::string& path, bool mayCopy) {
    const std::string picture = absolutePath(path);
    // sway answers success even for a file it cannot open; this much we can tell beforehand.
    if (::access(picture.c_str(), R_OK) != 0) {
        return Failure{"cannot read " + picture + ": " + std::strerror(errno)};
    }
    if (auto word = swayPathWord(picture)) {
        return *word;
    }
    if (!mayCopy) {
        return Failure{"no safe name for " + picture + " in a sway command"};
    }
    const Result<std::string> copy = runtimeCopy(picture);
    if (!copy) {
        return copy;
    }
    if (auto word = swayPathWord(*copy)) {
        return *word;
    }
    return Failure{"no safe name for the picture in XDG_RUNTIME_DIR"};
}

InstallResult setBackground(const std::string& word, const std::string& output) {
    const CommandResult run =
        runCommand({"swaymsg", swayBackgroundCommand(word, output)}, std::chrono::seconds(10));
    if (!run.succeeded()) {
        return {InstallStatus::Failed, run.describe("swaymsg")};
    }
    return {InstallStatus::Applied, {}};
}

class SwayInstaller : public WallpaperInstaller {
  public:
    InstallResult installWallpaper(const std::string& path) override {
        const Result<std::string> word = pictureWord(path, true);
        if (!word) {
            return {InstallStatus::Failed, word.reason()};
        }
        return setBackground(*word, "*");
    }

    // Each output its own picture, the outputs named as the compositor names them.
    InstallResult installWallpapers(const std::vector<MonitorPicture>& pictures) override {
        if (!EveryMonitorNamed(pictures)) {
            // An output the compositor gave no name cannot be told apart: all show the strip's picture.
            return WallpaperInstaller::installWallpapers(pictures);
        }
        for (const MonitorPicture& picture : pictures) {
            if (!plainOutputName(picture.monitor.name)) {
                return {InstallStatus::Failed,
                        "the output name '" + picture.monitor.name + "' is not one sway takes"};
            }
            const Result<std::string> word = pictureWord(picture.path, picture.strip);
            if (!word) {
                return {InstallStatus::Failed, word.reason()};
            }
            if (const InstallResult set = setBackground(*word, picture.monitor.name); !set.applied()) {
                return set;
            }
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
