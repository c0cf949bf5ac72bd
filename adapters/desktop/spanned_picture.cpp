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

// A spanned picture larger than this is no real desktop, and no picture RIMOK would make.
constexpr long long kMaxSpannedPixels = 1LL << 28;

// Each place's pixel takes the picture's pixel under its centre: enlarged by a whole factor, every
// pixel is repeated that many times each way, and nothing is blended.
void placeInto(Picture& spanned, const Picture& own, const SpannedPlace& place) {
    for (int y = 0; y < place.height; ++y) {
        // Working in half pixels keeps the centre exact in whole numbers, and 2LL keeps the
        // product from overflowing int. With own.height 2 and place.height 4, y = 0..3 gives rows
        // 0, 0, 1, 1. The largest y still lands below own.height, so the row index stays in range.
        const int fromY = static_cast<int>((2LL * y + 1) * own.height / (2LL * place.height));
        const std::uint32_t* from = &own.pixels[static_cast<std::size_t>(fromY) * own.width];
        std::uint32_t* to = &spanned.pixels[static_cast<std::size_t>(place.y + y) * spanned.width + place.x];
        // At equal widths the formula below yields x itself, so the row can be copied whole.
        if (place.width == own.width) {
            std::copy_n(from, own.width, to);
            continue;
        }
        for (int x = 0; x < place.width; ++x) {
            to[x] = from[(2LL * x + 1) * own.width / (2LL * place.width)];
        }
    }
}

}  // namespace

// Places are pushed in the order of `pictures`, because spannedPicture pairs the two lists by
// index. Monitors at x = -1920 (width 1920) and x = 0 (width 2560) give a layout 4480 wide, with
// places at x = 0 and x = 1920.
Result<SpannedLayout> devicePlaces(const std::vector<MonitorPicture>& pictures) {
    // The box starts inside out, so an empty list leaves right below left and is refused before
    // any subtraction, which would overflow on these start values.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const MonitorPicture& picture : pictures) {
        const Monitor& m = picture.monitor;
        left = std::min(left, m.x);
        top = std::min(top, m.y);
        right = std::max(right, m.x + m.width);
        bottom = std::max(bottom, m.y + m.height);
    }
    if (right <= left || bottom <= top) {
        return Failure{"no picture can span these monitors"};
    }
    SpannedLayout layout{right - left, bottom - top, {}};
    for (const MonitorPicture& picture : pictures) {
        const Monitor& m = picture.monitor;
        layout.places.push_back({m.x - left, m.y - top, m.width, m.height});
    }
    return layout;
}

Result<std::string> spannedPicture(const std::vector<MonitorPicture>& pictures, const SpannedLayout& layout) {
    std::string folder;
    for (const MonitorPicture& picture : pictures) {
        // The first picture without the strip decides the folder, trailing slash included. A path
        // with no slash makes npos + 1 wrap to 0 and leaves the folder empty, so the search goes
        // on.
        if (!picture.strip && folder.empty()) {
            folder = picture.path.substr(0, picture.path.rfind('/') + 1);
        }
    }
    // placeInto does no bounds checks and divides by the place's size, so it relies on this test.
    // Comparing against layout.width - p.x avoids the overflow that p.x + p.width could cause.
    const bool inside = layout.places.size() == pictures.size() &&
                        std::ranges::all_of(layout.places, [&](const SpannedPlace& p) {
                            return p.x >= 0 && p.y >= 0 && p.width > 0 && p.height > 0 &&
                                   p.width <= layout.width - p.x && p.height <= layout.height - p.y;
                        });
    // The area is computed in long long and checked before the pixels are allocated; 16384 x 16384
    // is exactly the limit and still passes.
    if (folder.empty() || !inside || static_cast<long long>(layout.width) * layout.height > kMaxSpannedPixels) {
        return Failure{"no picture can span these monitors"};
    }
    Picture spanned;
    spanned.width = layout.width;
    spanned.height = layout.height;
    spanned.pixels.assign(static_cast<std::size_t>(spanned.width) * spanned.height, 0xFF000000u);
    try {
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const MonitorPicture& picture = pictures[i];
            const Picture own = loadBmpFile(picture.path, picture.path);
            const Monitor& m = picture.monitor;
            // The picture is held to its monitor's size, not to its place's, since the place may
            // be larger.
            if (own.width != m.width || own.height != m.height) {
                return Failure{picture.path + " is not the size of monitor " + m.name};
            }
            placeInto(spanned, own, layout.places[i]);
        }
        const std::string path = folder + "monitors-spanned.bmp";
        saveBmpFile(spanned, path, path);
        return path;
    } catch (const RimokError& error) {
        // An installer answers with its result: the error's message is the reason.
        return Failure{error.what() + (error.reason().empty() ? std::string() : ": " + error.reason())};
    }
}

// The `strip` member serves as the predicate, so the first picture flagged with it is installed.
InstallResult installStripAlone(const std::vector<MonitorPicture>& pictures,
                                const std::function<InstallResult(const std::string& path)>& install) {
    const auto strip = std::ranges::find_if(pictures, &MonitorPicture::strip);
    return strip == pictures.end() ? InstallResult{InstallStatus::Failed, "no picture with the day strip"}
                                   : install(strip->path);
}

// The picture is built first, so a failure there leaves the settings untouched; `install` runs
// only once picture-options has been applied.
InstallResult installSpannedAt(const std::vector<MonitorPicture>& pictures, const SpannedLayout& layout,
                               const std::string& schema,
                               const std::function<InstallResult(const std::string& path)>& install) {
    const Result<std::string> spanned = spannedPicture(pictures, layout);
    if (!spanned) {
        return {InstallStatus::Failed, spanned.reason()};
    }
    if (const InstallResult options = writeSettings(schema, {{"picture-options", "spanned"}});
        !options.applied()) {
        return options;
    }
    return install(*spanned);
}

InstallResult installSpanned(const std::vector<MonitorPicture>& pictures, const std::string& schema,
                             const std::function<InstallResult(const std::string& path)>& install) {
    // A variable that is set but empty counts as no Wayland session.
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) {
        return installStripAlone(pictures, install);
    }
    const Result<SpannedLayout> layout = devicePlaces(pictures);
    if (!layout) {
        return {InstallStatus::Failed, layout.reason()};
    }
    return installSpannedAt(pictures, *layout, schema, install);
}

}  // namespace rimok
