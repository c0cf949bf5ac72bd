// SPDX-License-Identifier: MIT
#include "adapters/monitors/session_monitors.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "adapters/monitors/wayland_monitors.h"
#include "adapters/monitors/x11_monitors.h"

namespace rimok {

namespace {

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

double scaleFactorOf(std::string_view text) {
    const std::string value(text);
    char* rest = nullptr;
    const double factor = std::strtod(value.c_str(), &rest);
    // Qt itself ignores what is no positive number; so do we.
    return rest != value.c_str() && *rest == '\0' && factor > 0 && factor <= 16 ? factor : 1.0;
}

}  // namespace

Monitors monitorsOf(const SessionDisplays& displays) {
    std::optional<Monitors> found;
    if (!displays.waylandDisplay.empty()) {
        found = waylandMonitors(displays.waylandDisplay);
    }
    if ((!found || found->empty()) && !displays.x11Display.empty()) {
        found = x11Monitors(displays.x11Display);
    }
    if (!found) {
        return {};
    }
    if (!displays.qtScaleFactor.empty()) {
        const double factor = scaleFactorOf(displays.qtScaleFactor);
        for (Monitor& monitor : *found) {
            monitor.scale *= factor;
        }
    }
    return *found;
}

Monitors monitorsOfThisSession() {
    return monitorsOf(
        {environment("WAYLAND_DISPLAY"), environment("DISPLAY"), environment("QT_SCALE_FACTOR")});
}

}  // namespace rimok
