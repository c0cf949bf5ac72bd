// SPDX-License-Identifier: MIT
#pragma once
// The monitors of the desktop, as the display server itself reports them.

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace rimok {

struct Monitor {
    // The connector ("DP-1", "HDMI-A-1"): what a user names a monitor by, stable across restarts.
    std::string name;
    // The display server's own primary. Wayland's protocols carry none: there only GNOME's, read from
    // Mutter, is true.
    bool primary = false;
    // The top-left corner in the desktop's layout: device pixels on X11, the compositor's logical
    // pixels on Wayland.
    int x = 0;
    int y = 0;
    // The mode's size in device pixels (after the output's rotation): what the wallpaper must cover
    // pixel for pixel.
    int width = 0;
    int height = 0;
    // Device pixels per logical pixel: 2 on a monitor at 200 %, 1.5 at 150 %.
    double scale = 1.0;
};

using Monitors = std::vector<Monitor>;

// Pixels per inch for font sizes on a monitor: the 96 of a usual display, times its scale.
inline int PixelsPerInchOf(const Monitor& monitor) {
    return static_cast<int>(std::lround(96 * monitor.scale));
}

// The monitor the day strip goes on: the one named `wanted` when it is there, else the primary, else
// the one whose corner is at 0,0 (Wayland), else the first. Null only for an empty list.
inline const Monitor* StripMonitor(const Monitors& monitors, std::string_view wanted = {}) {
    const Monitor* atOrigin = nullptr;
    const Monitor* primary = nullptr;
    for (const Monitor& monitor : monitors) {
        if (!wanted.empty() && monitor.name == wanted) {
            return &monitor;
        }
        if (monitor.primary && !primary) {
            primary = &monitor;
        }
        if (monitor.x == 0 && monitor.y == 0 && !atOrigin) {
            atOrigin = &monitor;
        }
    }
    if (primary) {
        return primary;
    }
    if (atOrigin) {
        return atOrigin;
    }
    return monitors.empty() ? nullptr : &monitors.front();
}

}  // namespace rimok
