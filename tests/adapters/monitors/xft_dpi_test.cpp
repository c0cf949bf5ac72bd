// SPDX-License-Identifier: MIT
// The desktop's scale on X11: Xft.dpi out of the root window's resource database.
#include <gtest/gtest.h>

#include "adapters/monitors/x11_monitors.h"

namespace rimok {
namespace {

TEST(XftDpi, ReadFromTheResourceDatabase) {
    const struct {
        const char* resources;
        double dpi;
    } cases[] = {
        {"Xft.dpi:\t144\n", 144},
        // What xrdb writes for a desktop: among other resources, the last line without its newline.
        {"Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t120", 120},
        {"Xft.dpi: 96.5\r\n", 96.5},
        {"  Xft.dpi :  192  \n", 192},
        // Not ours: the screen's own dpi, a prefix, a resource of another program.
        {"*dpi:\t144\n", 0},
        {"XXft.dpi:\t144\n", 0},
        {"Xft.dpiX:\t144\n", 0},
        {"", 0},
        // Typing errors and sizes no screen has leave the scale at 1.
        {"Xft.dpi:\t144x\n", 0},
        {"Xft.dpi:\n", 0},
        {"Xft.dpi:\tlarge\n", 0},
        {"Xft.dpi:\t0\n", 0},
        {"Xft.dpi:\t-96\n", 0},
        {"Xft.dpi:\t100000\n", 0},
        {"Xft.dpi:\tnan\n", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xftDpiOf(c.resources), c.dpi) << c.resources;
    }
}

}  // namespace
}  // namespace rimok
