// SPDX-License-Identifier: MIT
#pragma once
// Handing a made picture to the desktop, and saying why when the desktop does not take it.

#include <functional>
#include <string>

namespace rimok {

// Installs the picture at `path` (on disk) through the world's installer. When the desktop does not
// show it, `note` gets the installer's reason, for stderr, and the result is false; the caller decides
// when to tell the user (msg::kCannotInstall).
bool InstallAndReport(const std::string& path, const std::function<void(const std::string& reason)>& note);

}  // namespace rimok
