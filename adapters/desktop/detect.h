// SPDX-License-Identifier: MIT
#pragma once
// Which desktop this session runs, from a snapshot of the environment. A pure function, so that every
// rule can be tested without the desktop itself.

#include <map>
#include <string>
#include <string_view>

namespace rimok {

enum class Desktop {
    None,   // no session to install into
    Gnome,  // also Ubuntu, Unity, Pop
    Cinnamon,
    Mate,
    Budgie,
    Xfce,
    Plasma,
    Lxqt,
    Lxde,
    Sway,
    Wlroots,  // another Wayland compositor: a background client of our own
    BareX11,  // an X server without a desktop: the root window's pixmap
};

using Environment = std::map<std::string, std::string, std::less<>>;

// The variables of this process that detection reads.
Environment environmentSnapshot();

Desktop detectDesktop(const Environment& env);

// For messages and the test driver: "GNOME", "XFCE", "bare X11" ...
std::string_view desktopName(Desktop desktop);

}  // namespace rimok
