// SPDX-License-Identifier: MIT
#pragma once
// The monitors of the session this process runs in.

#include <string_view>

#include "core/values/monitor.h"

namespace rimok {

struct SessionDisplays {
    std::string_view waylandDisplay;  // WAYLAND_DISPLAY
    std::string_view x11Display;      // DISPLAY
    std::string_view qtScaleFactor;   // QT_SCALE_FACTOR
    std::string_view currentDesktop;  // XDG_CURRENT_DESKTOP
    std::string_view sessionBus;      // its address (sessionBusAddress)
};

// From the Wayland compositor whenever there is one, even for a program that draws through
// XWayland (which knows only logical pixels there), else from the X server. On GNOME's Wayland the
// primary is Mutter's, from its display configuration on the session bus. QT_SCALE_FACTOR, the
// user's wish that Qt programs be drawn larger, multiplies every monitor's scale, as it does Qt's
// own. Empty without a display server.
Monitors monitorsOf(const SessionDisplays& displays);

// The same from this process's environment.
Monitors monitorsOfThisSession();

}  // namespace rimok
