// SPDX-License-Identifier: MIT
#pragma once
// The pictures of a desktop of several monitors: the strip's monitor shows RIMOK00.BMP, every other
// monitor the base picture fitted to it (cover, centred), without the strip, saved as
// monitor-<connector>.bmp in $XDG_DATA_HOME/rimok/ (made 0700).

#include <optional>
#include <string>
#include <vector>

#include "core/ports/installer.h"
#include "core/values/picture_size.h"

namespace rimok {

// Makes and saves the other monitors' pictures; the strip's picture is the one saved at `stripPath`.
// In the world's order of the monitors. Empty, making nothing, on a desktop of one monitor or none.
// The pictures of monitors not attached now are removed.
// Throws RimokError as the make does.
std::vector<MonitorPicture> MakeMonitorPictures(const std::string& stripPath);

// The sizes of the monitors other than the strip's, in the world's order: those MakeMonitorPictures
// makes pictures for. Empty on a desktop of one monitor or none.
std::vector<PictureSize> OtherMonitorSizes();

// The set as the last make left it, for installing again without making anything: empty when a
// picture is missing or on a desktop of one monitor.
std::vector<MonitorPicture> ExistingMonitorPictures(const std::string& stripPath);

// Where a monitor's picture goes: its connector's name, with any character other than a letter, a
// digit, "-" or "_" made "_", so that no name leaves the folder.
std::string MonitorPicturePath(const Monitor& monitor);

// The set on a command line and back, for the program that installs what rimok-render made: per
// picture "--monitor", 1 or 0 for the strip, the connector, x, y, width, height and the path. Nothing
// for arguments that are not such a list.
std::vector<std::string> MonitorPictureArguments(const std::vector<MonitorPicture>& pictures);
std::optional<std::vector<MonitorPicture>> MonitorPicturesOf(const std::vector<std::string>& arguments);

}  // namespace rimok
