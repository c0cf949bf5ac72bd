// SPDX-License-Identifier: MIT
#pragma once
// GNOME's primary monitor on Wayland, which only its compositor (Mutter) knows: the Wayland
// protocols carry no primary.

#include <string>
#include <string_view>
#include <vector>

#include "core/values/monitor.h"

namespace rimok {

// The connectors of the monitors in Mutter's primary logical monitor (more than one when they
// mirror each other), from its display configuration on the session bus at `busAddress`. Empty
// when the bus has no Mutter, or it does not answer within a few seconds.
std::vector<std::string> mutterPrimaryConnectors(std::string_view busAddress);

// Marks the outputs named in `primary` as primary, and only those: a Mutter that is not this
// session's compositor names none of them, and the strip then goes where it would without Mutter.
void markPrimary(Monitors& monitors, const std::vector<std::string>& primary);

}  // namespace rimok
