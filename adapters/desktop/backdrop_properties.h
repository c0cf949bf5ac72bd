// SPDX-License-Identifier: MIT
#pragma once
// The xfconf properties in which xfdesktop keeps a picture:
// /backdrop/screenN/monitorNAME/workspaceN/last-image.

#include <string_view>

namespace rimok {

bool isBackdropImageProperty(std::string_view name);

}  // namespace rimok
