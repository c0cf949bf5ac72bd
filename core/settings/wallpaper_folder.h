// SPDX-License-Identifier: MIT
#pragma once
// Where RIMOK00.BMP goes: beside the base picture, unless its user cannot write there.

#include <optional>
#include <string>
#include <string_view>

namespace rimok {

// The folder (UTF-8, ending in "/") that RIMOK00.BMP goes to instead of `baseFolder` (the folder part
// of the base picture's path, code page 932, empty for the current folder): $XDG_DATA_HOME/rimok/ when
// the user cannot write in `baseFolder` (a system wallpaper folder, a read-only mount). Nothing when the
// folder can be written, is not there (the save then names the path beside the picture), or the data
// folder cannot be named in code page 932.
std::optional<std::string> MovedWallpaperFolder(std::string_view baseFolder);

// The folder (code page 932) that RIMOK00.BMP goes to: `baseFolder`, or the moved one, which is then
// made (0700) when missing and said once a run on stderr.
std::string WallpaperFolder(std::string_view baseFolder);

}  // namespace rimok
