// SPDX-License-Identifier: MIT
#pragma once
// The xfconf properties in which xfdesktop keeps a picture:
// /backdrop/screenN/monitorNAME/workspaceN/last-image.

#include <string_view>

namespace rimok {

bool isBackdropImageProperty(std::string_view name);

// The monitor part of such a property without its "monitor": the connector's name ("DP-1",
// "Virtual1") for xfdesktop 4.14 and later, a number for older ones.
std::string_view backdropMonitor(std::string_view name);

}  // namespace rimok
