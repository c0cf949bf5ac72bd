// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "adapters/desktop/desktop.h"
#include "adapters/desktop/detect.h"

namespace rimok {
namespace {

// Checks how a set of environment variables becomes one Desktop value, and what the installer
// chosen for such a value answers. Each row of kCases pairs an Environment with the desktop
// expected from it, and the suite at the end of the table runs DetectTest once per row, so a new
// case needs only a new row. The environment is handed over as a value, so the rows do not depend
// on the session the tests run in. The InstallerFor tests start from the Desktop value instead.
// PrintTo makes a failing row show its name.
struct DetectCase {
    const char* name;
    Environment env;
    Desktop expected;
    friend void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.name; }
};

class DetectTest : public testing::TestWithParam<DetectCase> {};

TEST_P(DetectTest, PicksTheDesktop) {
    EXPECT_EQ(detectDesktop(GetParam().env), GetParam().expected);
}

// Several rows set more than one variable to fix which one wins. A known desktop name beats
// KDE_FULL_SESSION and SWAYSOCK, SWAYSOCK beats WAYLAND_DISPLAY, and that beats DISPLAY. A name
// that is not known does not end the search: "GNOMEISH" with DISPLAY set still gives BareX11.
const DetectCase kCases[] = {
    {"Empty", {}, Desktop::None},
    {"Gnome", {{"XDG_CURRENT_DESKTOP", "GNOME"}}, Desktop::Gnome},
    {"UbuntuFirst", {{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}}, Desktop::Gnome},
    {"Unity", {{"XDG_CURRENT_DESKTOP", "Unity"}}, Desktop::Gnome},
    {"Pop", {{"XDG_CURRENT_DESKTOP", "pop:GNOME"}}, Desktop::Gnome},
    {"GnomeClassic", {{"XDG_CURRENT_DESKTOP", "GNOME-Classic:GNOME"}}, Desktop::Gnome},
    {"Cinnamon", {{"XDG_CURRENT_DESKTOP", "X-Cinnamon"}}, Desktop::Cinnamon},
    {"Mate", {{"XDG_CURRENT_DESKTOP", "MATE"}}, Desktop::Mate},
    // Budgie lists GNOME after itself; the first known token decides.
    {"BudgieBeforeGnome", {{"XDG_CURRENT_DESKTOP", "Budgie:GNOME"}}, Desktop::Budgie},
    {"Xfce", {{"XDG_CURRENT_DESKTOP", "XFCE"}}, Desktop::Xfce},
    {"Kde", {{"XDG_CURRENT_DESKTOP", "KDE"}}, Desktop::Plasma},
    {"Lxqt", {{"XDG_CURRENT_DESKTOP", "LXQt"}}, Desktop::Lxqt},
    {"Lxde", {{"XDG_CURRENT_DESKTOP", "LXDE"}}, Desktop::Lxde},
    {"CaseInsensitive", {{"XDG_CURRENT_DESKTOP", "xfce"}}, Desktop::Xfce},
    {"UnknownTokenSkipped", {{"XDG_CURRENT_DESKTOP", "Hyprland:KDE"}}, Desktop::Plasma},
    {"EmptyTokensSkipped", {{"XDG_CURRENT_DESKTOP", "::MATE:"}}, Desktop::Mate},
    {"PartialTokenIsNotAMatch", {{"XDG_CURRENT_DESKTOP", "GNOMEISH"}, {"DISPLAY", ":0"}}, Desktop::BareX11},
    {"CurrentBeforeSession",
     {{"XDG_CURRENT_DESKTOP", "MATE"}, {"XDG_SESSION_DESKTOP", "gnome"}, {"DESKTOP_SESSION", "xfce"}},
     Desktop::Mate},
    {"SessionDesktop", {{"XDG_SESSION_DESKTOP", "plasmawayland"}}, Desktop::Plasma},
    {"SessionBeforeDesktopSession",
     {{"XDG_SESSION_DESKTOP", "lxqt"}, {"DESKTOP_SESSION", "xfce"}},
     Desktop::Lxqt},
    {"DesktopSession", {{"DESKTOP_SESSION", "cinnamon"}}, Desktop::Cinnamon},
    {"DesktopSessionAsPath", {{"DESKTOP_SESSION", "/usr/share/xsessions/mate"}}, Desktop::Mate},
    {"KdeFullSession", {{"KDE_FULL_SESSION", "true"}, {"DISPLAY", ":0"}}, Desktop::Plasma},
    {"KdeFullSessionFalse", {{"KDE_FULL_SESSION", "false"}, {"DISPLAY", ":0"}}, Desktop::BareX11},
    {"DesktopNameBeforeKdeFlag",
     {{"XDG_CURRENT_DESKTOP", "LXQt"}, {"KDE_FULL_SESSION", "true"}},
     Desktop::Lxqt},
    {"SwaySocket",
     {{"SWAYSOCK", "/run/user/1000/sway-ipc.sock"}, {"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":0"}},
     Desktop::Sway},
    {"KnownDesktopBeforeSwaySocket", {{"XDG_CURRENT_DESKTOP", "GNOME"}, {"SWAYSOCK", "/s"}}, Desktop::Gnome},
    {"UnknownWayland",
     {{"XDG_CURRENT_DESKTOP", "Hyprland"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":1"}},
     Desktop::Wlroots},
    {"BareX11", {{"DISPLAY", ":0"}}, Desktop::BareX11},
    {"EmptyVariablesAreUnset",
     {{"XDG_CURRENT_DESKTOP", ""}, {"SWAYSOCK", ""}, {"WAYLAND_DISPLAY", ""}, {"DISPLAY", ""}},
     Desktop::None},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Environments, DetectTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Both lists are written by hand, so a desktop added to the enum is tested here only once it is
// put in one of them. None is in neither; the next test covers it.
TEST(InstallerFor, SessionsThatForgetTheWallpaperSaySo) {
    for (const Desktop d : {Desktop::Sway, Desktop::Wlroots, Desktop::BareX11}) {
        EXPECT_FALSE(installerFor(d)->keepsWallpaperAcrossLogins()) << desktopName(d);
    }
    for (const Desktop d : {Desktop::Gnome, Desktop::Cinnamon, Desktop::Mate, Desktop::Budgie, Desktop::Xfce,
                            Desktop::Plasma, Desktop::Lxqt, Desktop::Lxde}) {
        EXPECT_TRUE(installerFor(d)->keepsWallpaperAcrossLogins()) << desktopName(d);
    }
}

// Even without a desktop there is an installer to call, and it answers with a status of its own,
// which callers can tell from Failed.
TEST(InstallerFor, NoDesktopAnswersNoDesktop) {
    EXPECT_EQ(installerFor(Desktop::None)->installWallpaper("/tmp/RIMOK00.BMP").status,
              InstallStatus::NoDesktop);
}

}  // namespace
}  // namespace rimok
