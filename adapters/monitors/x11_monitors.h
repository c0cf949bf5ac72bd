// SPDX-License-Identifier: MIT
#pragma once
// The monitors of an X server, from its RandR monitors.

#include <optional>
#include <string_view>

#include "core/values/monitor.h"

namespace rimok {

// The monitors of the X display `display` (empty: $DISPLAY), in device pixels, each at the scale
// Xft.dpi / 96 that the desktop asks programs to draw at. A server without RandR 1.5 reports its
// one screen, as primary. Nothing when no server answers.
std::optional<Monitors> x11Monitors(std::string_view display = {});

// The Xft.dpi of a resource database (the root window's RESOURCE_MANAGER), or 0 when it sets none
// that a program could use.
double xftDpiOf(std::string_view resources);

}  // namespace rimok
