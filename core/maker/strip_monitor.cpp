// SPDX-License-Identifier: MIT
#include "core/maker/strip_monitor.h"

#include "core/state/settings_record.h"
#include "core/state/world.h"

namespace rimok {

const Monitor* TheStripMonitor() {
    return StripMonitor(TheWorld().monitors, toUtf8(Settings.Monitor));
}

int StripMonitorScreen::width() const {
    // Each getter looks the monitor up by itself, so width and height agree only while
    // Settings.Monitor and the monitor list stay unchanged between calls.
    const Monitor* monitor = TheStripMonitor();
    return monitor ? monitor->width : 0;
}

int StripMonitorScreen::height() const {
    const Monitor* monitor = TheStripMonitor();
    return monitor ? monitor->height : 0;
}

int StripMonitorScreen::pixelsPerInch() const {
    const Monitor* monitor = TheStripMonitor();
    // Without a monitor, 96 makes the strip keep the settings' distances unscaled.
    return monitor ? PixelsPerInchOf(*monitor) : 96;
}

}  // namespace rimok
