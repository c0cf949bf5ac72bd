// SPDX-License-Identifier: MIT
#pragma once
// Handing a made picture to the desktop, and saying why when the desktop does not take it.

#include <functional>
#include <string>
#include <vector>

#include "core/ports/installer.h"

namespace rimok {

// Installs the picture at `path` (on disk) through the world's installer. When the desktop does not
// show it, `note` gets the installer's reason, for stderr, and the result is false; the caller decides
// when to tell the user (msg::kCannotInstall).
bool InstallAndReport(const std::string& path, const std::function<void(const std::string& reason)>& note);

// The same for a desktop of several monitors, each with its picture.
bool InstallAndReport(const std::vector<MonitorPicture>& pictures,
                      const std::function<void(const std::string& reason)>& note);

}  // namespace rimok
