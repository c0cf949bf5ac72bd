// SPDX-License-Identifier: MIT
#pragma once
// Installing a picture as the desktop wallpaper. One implementation per desktop lives in
// adapters/desktop; the maker only sees this interface.

#include <algorithm>
#include <string>
#include <vector>

#include "core/values/monitor.h"

namespace rimok {

enum class InstallStatus {
    Applied,      // the desktop shows the picture
    NoDesktop,    // no desktop session to install into (no display, no session bus)
    Unsupported,  // a desktop we cannot set the wallpaper of
    Failed,       // it was tried and did not work; see reason
};

struct InstallResult {
    InstallStatus status = InstallStatus::Failed;
    std::string reason;  // for stderr; empty when Applied

    bool applied() const { return status == InstallStatus::Applied; }
};

// One monitor's picture on a desktop of several monitors: exactly the monitor's size.
struct MonitorPicture {
    Monitor monitor;
    std::string path;    // on disk (UTF-8)
    bool strip = false;  // the picture with the day strip (RIMOK00.BMP)
};

// Whether the display server named every monitor, so that a desktop can tell them apart.
inline bool EveryMonitorNamed(const std::vector<MonitorPicture>& pictures) {
    return std::ranges::none_of(pictures, [](const MonitorPicture& p) { return p.monitor.name.empty(); });
}

class WallpaperInstaller {
  public:
    virtual ~WallpaperInstaller() = default;
    // `path` is the picture's path on disk (UTF-8). The file name never changes between runs, so an
    // implementation makes the desktop show the new content.
    virtual InstallResult installWallpaper(const std::string& path) = 0;
    // Several monitors, each its own picture, one of them the strip's. A desktop that can show a
    // picture per monitor overrides this; the others show the strip's picture as on one monitor.
    virtual InstallResult installWallpapers(const std::vector<MonitorPicture>& pictures) {
        const auto strip = std::ranges::find_if(pictures, &MonitorPicture::strip);
        if (strip == pictures.end()) {
            return {InstallStatus::Failed, "no picture with the day strip among the monitors' pictures"};
        }
        return installWallpaper(strip->path);
    }
    // False for desktops that forget the wallpaper when the session ends (a bare X server, sway):
    // the unattended run at login then installs the existing picture again.
    virtual bool keepsWallpaperAcrossLogins() const { return true; }
};

}  // namespace rimok
