// SPDX-License-Identifier: MIT
#include "adapters/desktop/spanned_picture.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "adapters/desktop/gio_settings.h"
#include "base/bmp.h"
#include "base/error.h"

namespace rimok {

namespace {

// A monitor's region larger than this is no real desktop, and no picture RIMOK would make.
constexpr long long kMaxSpannedPixels = 1LL << 28;

}  // namespace

Result<std::string> spannedPicture(const std::vector<MonitorPicture>& pictures) {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    std::string folder;
    for (const MonitorPicture& picture : pictures) {
        const Monitor& m = picture.monitor;
        left = std::min(left, m.x);
        top = std::min(top, m.y);
        right = std::max(right, m.x + m.width);
        bottom = std::max(bottom, m.y + m.height);
        if (!picture.strip && folder.empty()) {
            folder = picture.path.substr(0, picture.path.rfind('/') + 1);
        }
    }
    if (folder.empty() || right <= left || bottom <= top ||
        static_cast<long long>(right - left) * (bottom - top) > kMaxSpannedPixels) {
        return Failure{"no picture can span these monitors"};
    }
    Picture spanned;
    spanned.width = right - left;
    spanned.height = bottom - top;
    spanned.pixels.assign(static_cast<std::size_t>(spanned.width) * spanned.height, 0xFF000000u);
    try {
        for (const MonitorPicture& picture : pictures) {
            const Picture own = loadBmpFile(picture.path, picture.path);
            const Monitor& m = picture.monitor;
            if (own.width != m.width || own.height != m.height) {
                return Failure{picture.path + " is not the size of monitor " + m.name};
            }
            for (int y = 0; y < own.height; ++y) {
                std::copy_n(
                    &own.pixels[static_cast<std::size_t>(y) * own.width], own.width,
                    &spanned.pixels[static_cast<std::size_t>(m.y - top + y) * spanned.width + (m.x - left)]);
            }
        }
        const std::string path = folder + "monitors-spanned.bmp";
        saveBmpFile(spanned, path, path);
        return path;
    } catch (const RimokError& error) {
        // An installer answers with its result: the error's message is the reason.
        return Failure{error.what() + (error.reason().empty() ? std::string() : ": " + error.reason())};
    }
}

InstallResult installSpanned(const std::vector<MonitorPicture>& pictures, const std::string& schema,
                             const std::function<InstallResult(const std::string& path)>& install) {
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) {
        const auto strip = std::ranges::find_if(pictures, &MonitorPicture::strip);
        return strip == pictures.end() ? InstallResult{InstallStatus::Failed, "no picture with the day strip"}
                                       : install(strip->path);
    }
    const Result<std::string> spanned = spannedPicture(pictures);
    if (!spanned) {
        return {InstallStatus::Failed, spanned.reason()};
    }
    if (const InstallResult options = writeSettings(schema, {{"picture-options", "spanned"}});
        !options.applied()) {
        return options;
    }
    return install(*spanned);
}

}  // namespace rimok
