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

// The session bus's address: `variable` (DBUS_SESSION_BUS_ADDRESS) when it is set, else the bus
// socket in the user's runtime folder `runtimeDir`, where systemd's user sessions keep it and GIO
// and libdbus look for it too: used only when the folder is ours and closed to others and the
// socket ours, as a bus another user planted would answer for Mutter. Empty when there is none.
std::string sessionBusAddress(std::string_view variable, std::string_view runtimeDir);

// Marks the outputs named in `primary` as primary, and only those: a Mutter that is not this
// session's compositor names none of them, and the strip then goes where it would without Mutter.
void markPrimary(Monitors& monitors, const std::vector<std::string>& primary);

}  // namespace rimok
