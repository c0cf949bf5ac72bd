// SPDX-License-Identifier: MIT
#include "adapters/monitors/session_monitors.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

#include "adapters/monitors/mutter_primary.h"
#include "adapters/monitors/wayland_monitors.h"
#include "adapters/monitors/x11_monitors.h"

namespace rimok {

namespace {

// An unset variable and an empty one both come back as an empty view, so callers test once. The
// view points into the environment itself and holds only until that variable changes.
std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

double scaleFactorOf(std::string_view text) {
    // strtod reads up to a terminating null, which a view does not promise.
    const std::string value(text);
    char* rest = nullptr;
    // The number must fill the whole text: "1.5" gives 1.5, while "1.5x", "0", "nan" and "17" all
    // leave the scales as they are with 1.0.
    const double factor = std::strtod(value.c_str(), &rest);
    // Qt itself ignores what is no positive number; so do we.
    return rest != value.c_str() && *rest == '\0' && factor > 0 && factor <= 16 ? factor : 1.0;
}

// GNOME's sessions, Ubuntu's and Pop's among them, name GNOME in their list ("ubuntu:GNOME"). Only
// there is Mutter worth asking: on every other desktop the question would only cost a bus connection.
bool gnomeSession(std::string_view list) {
    constexpr std::string_view kGnome = "gnome";
    while (!list.empty()) {
        const auto colon = list.find(':');
        const std::string_view name = list.substr(0, colon);
        // Only the list's letters are lowered, so kGnome must stay in lower case. Whole names are
        // compared: "ubuntu:GNOME" fails on "ubuntu" and matches on its second name, but
        // "gnome-classic" does not match.
        if (std::ranges::equal(name, kGnome, [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            })) {
            return true;
        }
        list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
    }
    return false;
}

}  // namespace

Monitors monitorsOf(const SessionDisplays& displays) {
    std::optional<Monitors> found;
    if (!displays.waylandDisplay.empty()) {
        found = waylandMonitors(displays.waylandDisplay);
        // A single monitor leaves no primary to choose, so the bus is not asked.
        if (found && found->size() > 1 && gnomeSession(displays.currentDesktop)) {
            markPrimary(*found, mutterPrimaryConnectors(displays.sessionBus));
        }
    }
    // A compositor that answers with no usable output falls through to X just as one that does not
    // answer.
    if ((!found || found->empty()) && !displays.x11Display.empty()) {
        found = x11Monitors(displays.x11Display);
    }
    if (!found) {
        return {};
    }
    if (!displays.qtScaleFactor.empty()) {
        const double factor = scaleFactorOf(displays.qtScaleFactor);
        for (Monitor& monitor : *found) {
            // Applied last, whichever source answered: a scale of 1.5 with a factor of 2 becomes
            // 3.
            monitor.scale *= factor;
        }
    }
    return *found;
}

Monitors monitorsOfThisSession() {
    // SessionDisplays holds only views, so this string must outlive the call below.
    const std::string bus =
        sessionBusAddress(environment("DBUS_SESSION_BUS_ADDRESS"), environment("XDG_RUNTIME_DIR"));
    return monitorsOf({environment("WAYLAND_DISPLAY"), environment("DISPLAY"), environment("QT_SCALE_FACTOR"),
                       environment("XDG_CURRENT_DESKTOP"), bus});
}

}  // namespace rimok
