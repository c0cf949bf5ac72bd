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

// A monitor's place in a spanned picture, in that picture's pixels.
struct SpannedPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A spanned picture's size and, for each monitor's picture in order, its place there.
struct SpannedLayout {
    int width = 0;
    int height = 0;
    std::vector<SpannedPlace> places;
};

// The monitors' bounding box in device pixels, as an X server lays them out: each monitor's place is
// its own region, of its picture's size.
Result<SpannedLayout> devicePlaces(const std::vector<MonitorPicture>& pictures);

// The picture of `layout`, each monitor's picture in its place (enlarged to it, pixel by pixel, when
// the place is larger), black where no monitor shows; saved as monitors-spanned.bmp beside the other
// monitors' pictures. Its path.
Result<std::string> spannedPicture(const std::vector<MonitorPicture>& pictures, const SpannedLayout& layout);

// What a desktop of that family does with several monitors: the spanned picture through `install`,
// then picture-options 'spanned' in `schema`. In a Wayland session, whose places are logical pixels
// that only the compositor knows, the strip's picture alone, as on one monitor.
InstallResult installSpanned(const std::vector<MonitorPicture>& pictures, const std::string& schema,
                             const std::function<InstallResult(const std::string& path)>& install);

// The same with the places given.
InstallResult installSpannedAt(const std::vector<MonitorPicture>& pictures, const SpannedLayout& layout,
                               const std::string& schema,
                               const std::function<InstallResult(const std::string& path)>& install);

// The strip's picture alone, for a desktop that cannot show each monitor its own.
InstallResult installStripAlone(const std::vector<MonitorPicture>& pictures,
                                const std::function<InstallResult(const std::string& path)>& install);

}  // namespace rimok
