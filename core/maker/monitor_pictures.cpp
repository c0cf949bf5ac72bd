// SPDX-License-Identifier: MIT
#include "core/maker/monitor_pictures.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "base/bmp.h"
#include "base/error.h"
#include "base/folders.h"
#include "base/messages.h"
#include "core/maker/make_wallpaper.h"
#include "core/maker/strip_monitor.h"
#include "core/state/world.h"

namespace rimok {

namespace {

std::string pictureFolder() {
    return TheWorld().dataHome + "/rimok";
}

// The set with the strip's picture at `stripPath` and the others at their places.
std::vector<MonitorPicture> pictureSet(const std::string& stripPath) {
    // With no strip monitor or a single monitor the set is empty, which MakeWallpaper takes as the
    // sign to install the strip's picture alone.
    const Monitor* strip = TheStripMonitor();
    if (!strip || TheWorld().monitors.size() < 2) {
        return {};
    }
    std::vector<MonitorPicture> pictures;
    for (const Monitor& monitor : TheWorld().monitors) {
        // Monitors are told apart by address, not by name, so TheStripMonitor must point into this
        // same list for one entry to be marked.
        const bool isStrip = &monitor == strip;
        pictures.push_back({monitor, isStrip ? stripPath : MonitorPicturePath(monitor), isStrip});
    }
    return pictures;
}

// The pictures of monitors no longer attached would only fill the disk, a few MB each.
void removeOtherMonitorPictures(const std::vector<MonitorPicture>& pictures) {
    DIR* folder = ::opendir(pictureFolder().c_str());
    if (!folder) {
        return;
    }
    // Names are gathered first and removed after the folder is closed, because what readdir
    // returns is unspecified for entries removed during the walk.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with("monitor-") || !name.ends_with(".bmp")) {
            continue;
        }
        const std::string path = pictureFolder() + "/" + std::string(name);
        // Both sides are built from pictureFolder(), so comparing whole strings is enough. An
        // empty set matches nothing, and every monitor-*.bmp goes.
        if (std::ranges::none_of(pictures,
                                 [&](const MonitorPicture& picture) { return picture.path == path; })) {
            stale.push_back(path);
        }
    }
    ::closedir(folder);
    for (const std::string& path : stale) {
        // Nothing is lost when one stays: it is a copy of the base picture, made again when needed.
        ::unlink(path.c_str());
    }
}

}  // namespace

// Each byte outside letters, digits, "-" and "_" becomes "_", so a slash in the name cannot lead
// into another folder: "DP-1" gives monitor-DP-1.bmp, "A/B 2" gives monitor-A_B_2.bmp.
std::string MonitorPicturePath(const Monitor& monitor) {
    std::string name = monitor.name.empty() ? "screen" : monitor.name;
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_';
        if (!plain) {
            c = '_';
        }
    }
    return pictureFolder() + "/monitor-" + name + ".bmp";
}

// Sizes come in the order of the world's monitors, without the strip's. MakeMonitorPictures relies
// on that order to pair the fitted pictures with their paths. The strip path plays no part here,
// so it is left empty.
std::vector<PictureSize> OtherMonitorSizes() {
    std::vector<PictureSize> sizes;
    for (const MonitorPicture& picture : pictureSet({})) {
        if (!picture.strip) {
            sizes.push_back({picture.monitor.width, picture.monitor.height});
        }
    }
    return sizes;
}

std::vector<MonitorPicture> MakeMonitorPictures(const std::string& stripPath) {
    std::vector<MonitorPicture> pictures = pictureSet(stripPath);
    const std::vector<PictureSize> sizes = OtherMonitorSizes();
    if (sizes.empty()) {
        removeOtherMonitorPictures(pictures);
        return pictures;
    }
    // Called right after MakePicture, this can take the pictures left over from the strip's
    // decode; otherwise they come from the cache or a new decode. It runs before anything is
    // written, so a base picture that fails to load leaves the earlier monitor files in place.
    const std::vector<Picture> fitted = BasePictureFittedTo(sizes);
    if (!makeFolders(pictureFolder())) {
        // The flag serves as an index: 1 when the first entry is the strip's, else 0. Either way
        // it picks the first monitor that is not the strip's, and a set that gets here has at
        // least two entries.
        failBecause(
            formatMessage(msg::kCannotCreate, MonitorPicturePath(pictures[pictures.front().strip].monitor)),
            pictureFolder() + ": " + std::strerror(errno));
    }
    // The iterator moves only on entries other than the strip's. With the strip second of three
    // monitors, fitted[0] goes to the first and fitted[1] to the third.
    auto next = fitted.begin();
    for (const MonitorPicture& picture : pictures) {
        if (!picture.strip) {
            saveBmpFile(*next++, picture.path, picture.path);
        }
    }
    removeOtherMonitorPictures(pictures);
    return pictures;
}

std::vector<MonitorPicture> ExistingMonitorPictures(const std::string& stripPath) {
    std::vector<MonitorPicture> pictures = pictureSet(stripPath);
    for (const MonitorPicture& picture : pictures) {
        struct stat status {};
        // One missing file, or one that is not a regular file, empties the whole set, so callers
        // get all the pictures or none. The strip's own file is not checked.
        if (!picture.strip && (::stat(picture.path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))) {
            return {};
        }
    }
    return pictures;
}

std::vector<std::string> MonitorPictureArguments(const std::vector<MonitorPicture>& pictures) {
    std::vector<std::string> arguments;
    for (const MonitorPicture& picture : pictures) {
        const Monitor& m = picture.monitor;
        // MonitorPicturesOf reads these eight strings back by position, so a change in their
        // number or order must be made there and in kFields too.
        arguments.insert(arguments.end(), {"--monitor", picture.strip ? "1" : "0", m.name,
                                           std::to_string(m.x), std::to_string(m.y), std::to_string(m.width),
                                           std::to_string(m.height), picture.path});
    }
    return arguments;
}

namespace {

std::optional<int> integer(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "-1920" is taken, while "", "+5", "12px" and values too
    // large for an int are refused.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<std::vector<MonitorPicture>> MonitorPicturesOf(const std::vector<std::string>& arguments) {
    constexpr std::size_t kFields = 8;
    // Whole groups of eight keep every index up to i + 7 in range. No arguments at all pass as
    // well, and give an empty set rather than nullopt.
    if (arguments.size() % kFields != 0) {
        return std::nullopt;
    }
    std::vector<MonitorPicture> pictures;
    for (std::size_t i = 0; i < arguments.size(); i += kFields) {
        const auto x = integer(arguments[i + 3]), y = integer(arguments[i + 4]);
        const auto width = integer(arguments[i + 5]), height = integer(arguments[i + 6]);
        // Positions may be negative, but sizes must be above zero. One bad group refuses the whole
        // list.
        if (arguments[i] != "--monitor" || (arguments[i + 1] != "0" && arguments[i + 1] != "1") || !x || !y ||
            !width || !height || *width <= 0 || *height <= 0) {
            return std::nullopt;
        }
        MonitorPicture picture;
        picture.strip = arguments[i + 1] == "1";
        // The second and last values are not among the arguments, so they are fixed here whatever
        // the sender's monitor held.
        picture.monitor = {arguments[i + 2], false, *x, *y, *width, *height, 1.0};
        picture.path = arguments[i + 7];
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

}  // namespace rimok
