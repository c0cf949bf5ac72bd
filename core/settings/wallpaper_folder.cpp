// SPDX-License-Identifier: MIT
#include "core/settings/wallpaper_folder.h"

#include <unistd.h>

#include <cerrno>

#include "base/diagnostics.h"
#include "base/folders.h"
#include "base/text.h"
#include "core/state/world.h"

namespace rimok {

namespace {

std::string diskFolder(std::string_view baseFolder) {
    return baseFolder.empty() ? std::string(".") : toUtf8(Text(std::string(baseFolder)));
}

// Only a refusal to write counts: a folder that is not there is reported by the save, naming it.
bool refusesWriting(const std::string& folder) {
    return ::access(folder.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
}

}  // namespace

std::optional<std::string> MovedWallpaperFolder(std::string_view baseFolder) {
    const std::string& dataHome = TheWorld().dataHome;
    if (dataHome.empty() || !refusesWriting(diskFolder(baseFolder))) {
        return std::nullopt;
    }
    std::string folder = dataHome + "/rimok/";
    if (!toCp932(folder)) {
        return std::nullopt;
    }
    return folder;
}

std::string WallpaperFolder(std::string_view baseFolder) {
    const std::optional<std::string> moved = MovedWallpaperFolder(baseFolder);
    if (!moved) {
        return std::string(baseFolder);
    }
    // Ours alone, as the desktops' copies beside it are, and so is each folder made on the way
    // (~/.local, say). A folder that cannot be made is named by the save's own error.
    makeFolders(*moved);
    static bool said = false;
    if (!said) {
        said = true;
        NoteOnStderr(diskFolder(baseFolder) + " cannot be written; RIMOK00.BMP goes to " + *moved + " instead");
    }
    return *toCp932(*moved);
}

}  // namespace rimok
