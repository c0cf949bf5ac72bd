// SPDX-License-Identifier: MIT
#pragma once
// The monitors of a Wayland compositor, from its outputs.

#include <optional>
#include <string_view>

#include "core/values/monitor.h"

namespace rimok {

// The outputs of the compositor at `display` (empty: $WAYLAND_DISPLAY): each one's current mode in
// device pixels after its rotation, its place and scale in the compositor's logical layout
// (xdg-output where the compositor has it, else wl_output's own integer scale). No output is
// primary: the protocols carry none. Nothing when no compositor answers within a few seconds.
std::optional<Monitors> waylandMonitors(std::string_view display = {});

}  // namespace rimok
