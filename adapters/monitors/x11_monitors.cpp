// SPDX-License-Identifier: MIT
#include "adapters/monitors/x11_monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace rimok {

namespace {

// The dpi that counts as scale 1: an Xft.dpi of 144 gives 144 / 96 = 1.5.
constexpr double kBaseDpi = 96.0;

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    // A carriage return is cut at the end only, where a line ending in "\r\n" leaves one.
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// RandR 1.5 is the first to know monitors; an older server would answer GetMonitors with an error
// that Xlib's default handler ends the process for.
bool hasRandrMonitors(Display* display) {
    int event = 0, error = 0, major = 0, minor = 0;
    // The order matters: the version is asked only of a server that has the extension. 1.4 fails,
    // 1.5 and 2.0 pass.
    return XRRQueryExtension(display, &event, &error) && XRRQueryVersion(display, &major, &minor) &&
           (major > 1 || (major == 1 && minor >= 5));
}

}  // namespace

// Goes through the resources line by line until one is named exactly Xft.dpi; "Xft.dpi:\t144"
// gives 144. 0 means no usable value, which x11Monitors turns into scale 1.
double xftDpiOf(std::string_view resources) {
    while (!resources.empty()) {
        const auto end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        // Moved on before the line is looked at, so the `continue` below cannot loop on the same
        // line.
        resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != "Xft.dpi") {
            continue;
        }
        const std::string value(trimmed(line.substr(colon + 1)));
        char* rest = nullptr;
        const double dpi = std::strtod(value.c_str(), &rest);
        // A value no screen has is a typing error, not a wish for a wallpaper of huge numbers.
        if (rest != value.c_str() && *rest == '\0' && dpi >= 24 && dpi <= 960) {
            return dpi;
        }
        // The first Xft.dpi line decides: when its value is unusable, later ones are not tried.
        return 0;
    }
    return 0;
}

std::optional<Monitors> x11Monitors(std::string_view display) {
    const std::string name(display);
    std::unique_ptr<Display, DisplayCloser> connection(XOpenDisplay(name.empty() ? nullptr : name.c_str()));
    if (!connection) {
        return std::nullopt;
    }
    Display* d = connection.get();
    // Null when the server has no resources set; the string belongs to the connection and is not
    // freed here.
    const char* resources = XResourceManagerString(d);
    const double dpi = resources ? xftDpiOf(resources) : 0;
    // The resources carry one dpi for the whole display, so every monitor gets the same scale.
    const double scale = dpi > 0 ? dpi / kBaseDpi : 1.0;

    Monitors monitors;
    if (hasRandrMonitors(d)) {
        int count = 0;
        // True asks for active monitors only. The result may be null, which the loop and the
        // release below both check.
        XRRMonitorInfo* found = XRRGetMonitors(d, DefaultRootWindow(d), True, &count);
        for (int i = 0; found && i < count; ++i) {
            Monitor monitor;
            // Xlib allocates the name, so it is copied and then freed; without one the monitor
            // stays unnamed.
            if (char* atom = XGetAtomName(d, found[i].name)) {
                monitor.name = atom;
                XFree(atom);
            }
            monitor.primary = found[i].primary != 0;
            monitor.x = found[i].x;
            monitor.y = found[i].y;
            monitor.width = found[i].width;
            monitor.height = found[i].height;
            monitor.scale = scale;
            monitors.push_back(std::move(monitor));
        }
        if (found) {
            XRRFreeMonitors(found);
        }
    }
    // Without RandR 1.5, or when it lists nothing, the whole screen counts as one unnamed primary
    // monitor at 0, 0. An X server that accepts the connection therefore never yields an empty
    // list.
    if (monitors.empty()) {
        const int screen = DefaultScreen(d);
        monitors.push_back({"", true, 0, 0, DisplayWidth(d, screen), DisplayHeight(d, screen), scale});
    }
    return monitors;
}

}  // namespace rimok
