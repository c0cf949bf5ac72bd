// SPDX-License-Identifier: MIT
#include "adapters/desktop/detect.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace rimok {

namespace {

// Works out the desktop from a handful of environment variables and gives each desktop a printable
// name. environmentSnapshot is the one place that reads the process environment; detectDesktop
// sees just the map it is given. Names that a session states about itself are looked up in a token
// table first, and only if none is known do sockets and display variables decide, from the most
// specific sign to the most general. Desktop::None doubles as "not recognised" between the
// helpers, which lets the next source be tried.
struct Token {
    std::string_view name;  // lower case
    Desktop desktop;
};

// Names the desktops put in XDG_CURRENT_DESKTOP, XDG_SESSION_DESKTOP and DESKTOP_SESSION.
constexpr std::array kTokens{
    Token{"gnome", Desktop::Gnome},
    Token{"ubuntu", Desktop::Gnome},
    Token{"unity", Desktop::Gnome},
    Token{"pop", Desktop::Gnome},
    Token{"gnome-classic", Desktop::Gnome},
    Token{"gnome-flashback", Desktop::Gnome},
    Token{"x-cinnamon", Desktop::Cinnamon},
    Token{"cinnamon", Desktop::Cinnamon},
    Token{"mate", Desktop::Mate},
    Token{"budgie", Desktop::Budgie},
    Token{"budgie-desktop", Desktop::Budgie},
    Token{"xfce", Desktop::Xfce},
    Token{"xubuntu", Desktop::Xfce},
    Token{"kde", Desktop::Plasma},
    Token{"plasma", Desktop::Plasma},
    Token{"plasmawayland", Desktop::Plasma},
    Token{"plasmax11", Desktop::Plasma},
    Token{"lxqt", Desktop::Lxqt},
    Token{"lxde", Desktop::Lxde},
    Token{"lubuntu", Desktop::Lxde},
    Token{"sway", Desktop::Sway},
};

// Changes ASCII letters only and so does not depend on the locale: 'A' is 65 and becomes 97, 'a'.
// The parameter is unsigned char so that bytes above 127 are not negative.
std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return out;
}

// The whole token must match, ignoring case: "X-Cinnamon" is found as "x-cinnamon", while a longer
// name that merely contains a known one is not.
Desktop fromToken(std::string_view token) {
    const std::string name = lowered(token);
    for (const auto& known : kTokens) {
        if (known.name == name) {
            return known.desktop;
        }
    }
    return Desktop::None;
}

// An unset variable and an empty one look the same to the callers. The view points into env, which
// must outlive it.
std::string_view value(const Environment& env, std::string_view name) {
    const auto found = env.find(name);
    return found == env.end() ? std::string_view{} : std::string_view{found->second};
}

// XDG_CURRENT_DESKTOP is a colon-separated list, the narrowest first ("Budgie:GNOME").
Desktop fromList(std::string_view list) {
    // Unknown entries are skipped, not treated as the answer. "Budgie:GNOME" stops at Budgie and
    // never reaches GNOME, which would pick the wrong installer; "foo:GNOME" goes on to GNOME.
    while (!list.empty()) {
        const auto colon = list.find(':');
        const Desktop found = fromToken(list.substr(0, colon));
        if (found != Desktop::None) {
            return found;
        }
        list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
    }
    return Desktop::None;
}

// Older display managers put the session file's path in DESKTOP_SESSION.
Desktop fromSessionName(std::string_view name) {
    // "/usr/share/xsessions/xfce" is cut to "xfce"; a name without a slash is used as it is.
    const auto slash = name.rfind('/');
    if (slash != std::string_view::npos) {
        name = name.substr(slash + 1);
    }
    return fromToken(name);
}

}  // namespace

Environment environmentSnapshot() {
    static constexpr std::array kNames{"XDG_CURRENT_DESKTOP",
                                       "XDG_SESSION_DESKTOP",
                                       "DESKTOP_SESSION",
                                       "KDE_FULL_SESSION",
                                       "SWAYSOCK",
                                       "WAYLAND_DISPLAY",
                                       "DISPLAY"};
    Environment env;
    for (const char* name : kNames) {
        if (const char* v = std::getenv(name)) {
            env.emplace(name, v);
        }
    }
    return env;
}

Desktop detectDesktop(const Environment& env) {
    // The order of this list is the priority: a later variable counts only when the earlier ones
    // named no known desktop.
    for (const Desktop found :
         {fromList(value(env, "XDG_CURRENT_DESKTOP")), fromSessionName(value(env, "XDG_SESSION_DESKTOP")),
          fromSessionName(value(env, "DESKTOP_SESSION"))}) {
        if (found != Desktop::None) {
            return found;
        }
    }
    if (lowered(value(env, "KDE_FULL_SESSION")) == "true") {
        return Desktop::Plasma;
    }
    // sway names no desktop; its socket is the sign.
    if (!value(env, "SWAYSOCK").empty()) {
        return Desktop::Sway;
    }
    // This must come after the sway test, since a sway session has a Wayland display too and would
    // be taken for a generic compositor.
    if (!value(env, "WAYLAND_DISPLAY").empty()) {
        return Desktop::Wlroots;
    }
    // Wayland sessions often set DISPLAY as well, for Xwayland, so an X display means bare X11
    // only once Wayland is ruled out.
    if (!value(env, "DISPLAY").empty()) {
        return Desktop::BareX11;
    }
    return Desktop::None;
}

std::string_view desktopName(Desktop desktop) {
    switch (desktop) {
        case Desktop::None:
            return "no desktop";
        case Desktop::Gnome:
            return "GNOME";
        case Desktop::Cinnamon:
            return "Cinnamon";
        case Desktop::Mate:
            return "MATE";
        case Desktop::Budgie:
            return "Budgie";
        case Desktop::Xfce:
            return "XFCE";
        case Desktop::Plasma:
            return "Plasma";
        case Desktop::Lxqt:
            return "LXQt";
        case Desktop::Lxde:
            return "LXDE";
        case Desktop::Sway:
            return "sway";
        case Desktop::Wlroots:
            return "Wayland (swaybg)";
        case Desktop::BareX11:
            return "bare X11";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "unknown";
}

}  // namespace rimok
