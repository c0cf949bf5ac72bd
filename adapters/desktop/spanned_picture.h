// SPDX-License-Identifier: MIT
#pragma once
// One picture over all monitors, for the desktops that span a picture across them (GNOME's, Cinnamon's
// and MATE's picture-options 'spanned').

#include <functional>
#include <string>
#include <vector>

#include "adapters/desktop/result.h"
#include "core/ports/installer.h"

namespace rimok {

// The monitors' bounding box as one picture, each monitor's region its own picture, black where no
// monitor shows; saved as monitors-spanned.bmp beside the other monitors' pictures. Its path. Places
// and sizes in device pixels, as an X server gives them.
Result<std::string> spannedPicture(const std::vector<MonitorPicture>& pictures);

// What a desktop of that family does with several monitors: the spanned picture through `install`,
// then picture-options 'spanned' in `schema`. In a Wayland session, whose places are logical pixels
// that a spanned picture cannot match at every scale, the strip's picture alone, as on one monitor.
InstallResult installSpanned(const std::vector<MonitorPicture>& pictures, const std::string& schema,
                             const std::function<InstallResult(const std::string& path)>& install);

}  // namespace rimok
