// SPDX-License-Identifier: MIT
#include "adapters/desktop/mutter_layout.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "adapters/desktop/gio_bus.h"

namespace rimok {

namespace {

// Asks Mutter for its display state and works out where each monitor's picture lies in one picture
// spanning them all. mutterLayout makes the bus call and hands the reply to mutterLayoutOf, which
// parses it without touching the bus; mutterPlaces then matches that layout with the pictures. Two
// units run through the code: width and height are device pixels, while x, y, layoutWidth and
// layoutHeight are in the units of Mutter's layout. Anything that does not fit ends in a failure,
// not a guess.
constexpr const char* kStateType = "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})";

// Mutter's layout modes: logical pixels (each monitor's size divided by its scale) or device pixels.
constexpr std::uint32_t kLayoutLogical = 1;
constexpr std::uint32_t kLayoutPhysical = 2;

struct Size {
    int width = 0;
    int height = 0;
};

struct IterFree {
    void operator()(GVariantIter* iter) const { g_variant_iter_free(iter); }
};
using Iter = std::unique_ptr<GVariantIter, IterFree>;

// A property that is absent or not a boolean counts as false.
bool flagged(GVariant* properties, const char* name) {
    gboolean value = FALSE;
    return g_variant_lookup(properties, name, "b", &value) && value;
}

// Each connector's current mode.
std::map<std::string, Size> currentModes(GVariantIter* monitors) {
    std::map<std::string, Size> modes;
    const char* connector = nullptr;
    GVariantIter* modeList = nullptr;
    // The "&s" string is borrowed from the variant's data and must not be freed, but the mode list
    // is a new iterator on each pass, which own frees. The null arguments skip fields.
    while (g_variant_iter_next(monitors, "((&ssss)a(siiddada{sv})@a{sv})", &connector, nullptr, nullptr, nullptr,
                               &modeList, nullptr)) {
        const Iter own(modeList);
        int width = 0, height = 0;
        GVariant* properties = nullptr;
        while (g_variant_iter_next(modeList, "(&siiddad@a{sv})", nullptr, &width, &height, nullptr, nullptr,
                                   nullptr, &properties)) {
            const VariantPtr keep(properties);
            // A connector without a current mode gets no entry, and mutterLayoutOf fails if the
            // layout uses it.
            if (flagged(properties, "is-current")) {
                modes[connector] = {width, height};
            }
        }
    }
    return modes;
}

}  // namespace

std::optional<std::vector<MutterMonitor>> mutterLayoutOf(GVariant* state) {
    // The type is checked before unpacking because g_variant_get requires a format that matches
    // the value.
    if (!state || !g_variant_is_of_type(state, G_VARIANT_TYPE(kStateType))) {
        return std::nullopt;
    }
    GVariantIter* monitorList = nullptr;
    GVariantIter* logicalList = nullptr;
    GVariant* properties = nullptr;
    g_variant_get(state, "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})@a{sv})", nullptr, &monitorList,
                  &logicalList, &properties);
    // g_variant_get hands out both iterators and the properties as owned references, so they are
    // wrapped before the first return that could leak them.
    const Iter ownMonitors(monitorList), ownLogical(logicalList);
    const VariantPtr ownProperties(properties);
    std::uint32_t mode = kLayoutPhysical;
    // The lookup leaves mode alone when the property is missing, so the layout then counts as
    // physical.
    g_variant_lookup(properties, "layout-mode", "u", &mode);
    if (mode != kLayoutLogical && mode != kLayoutPhysical) {
        return std::nullopt;
    }
    const std::map<std::string, Size> modes = currentModes(monitorList);

    std::vector<MutterMonitor> layout;
    int x = 0, y = 0;
    double scale = 1;
    std::uint32_t transform = 0;
    GVariantIter* connectors = nullptr;
    // One entry here is a place in the layout, and it may hold several connectors: mirrored
    // monitors share position, scale and transform, and each becomes its own MutterMonitor.
    while (g_variant_iter_next(logicalList, "(iiduba(ssss)@a{sv})", &x, &y, &scale, &transform, nullptr,
                               &connectors, nullptr)) {
        const Iter own(connectors);
        const char* connector = nullptr;
        while (g_variant_iter_next(connectors, "(&ssss)", &connector, nullptr, nullptr, nullptr)) {
            const auto found = modes.find(connector);
            // Written as !(scale > 0) so that NaN is refused too; scale is a divisor below.
            if (found == modes.end() || found->second.width <= 0 || found->second.height <= 0 || !(scale > 0)) {
                return std::nullopt;
            }
            MutterMonitor monitor;
            monitor.connector = connector;
            monitor.x = x;
            monitor.y = y;
            // The odd transforms turn the monitor a quarter (flipped or not).
            const bool quarterTurn = transform % 2 == 1;
            // Modes give the size before rotation: 1920x1080 with transform 1 becomes 1080x1920.
            monitor.width = quarterTurn ? found->second.height : found->second.width;
            monitor.height = quarterTurn ? found->second.width : found->second.height;
            // A 3840x2160 monitor at scale 2 takes 1920x1080 units in logical mode, but 3840x2160
            // in physical mode.
            const double perLayoutPixel = mode == kLayoutLogical ? scale : 1.0;
            monitor.layoutWidth = static_cast<int>(std::lround(monitor.width / perLayoutPixel));
            monitor.layoutHeight = static_cast<int>(std::lround(monitor.height / perLayoutPixel));
            layout.push_back(std::move(monitor));
        }
    }
    return layout;
}

Result<std::vector<MutterMonitor>> mutterLayout() {
    const BusReply reply =
        callSessionBus("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                       "org.gnome.Mutter.DisplayConfig", "GetCurrentState", nullptr, kStateType, StartService::No);
    if (reply.outcome != BusReply::Outcome::Replied) {
        return Failure{reply.error};
    }
    std::optional<std::vector<MutterMonitor>> layout = mutterLayoutOf(reply.value.get());
    if (!layout) {
        return Failure{"Mutter's display configuration is not one RIMOK knows"};
    }
    return std::move(*layout);
}

// Scales the layout by one common ratio, the highest number of device pixels per layout unit among
// the monitors. Take 3840x2160 at scale 2 at 0,0 beside 1920x1080 at scale 1 at 1920,0, in logical
// mode: the ratio is 2, the layout of 3840x1080 units becomes a picture of 7680x2160, and the
// second monitor's region is 3840x2160 at 3840,0.
Result<SpannedLayout> mutterPlaces(const std::vector<MutterMonitor>& layout,
                                   const std::vector<MonitorPicture>& pictures) {
    // These pointers lead into layout, which is not changed while they are used.
    std::vector<const MutterMonitor*> placed;
    double ratio = 0;
    for (const MonitorPicture& picture : pictures) {
        const auto found = std::ranges::find(layout, picture.monitor.name, &MutterMonitor::connector);
        // A different size means the picture was made for another mode or rotation than the one
        // Mutter uses now.
        if (found == layout.end() || found->width != picture.monitor.width ||
            found->height != picture.monitor.height || found->layoutWidth <= 0 || found->layoutHeight <= 0) {
            return Failure{"monitor " + picture.monitor.name + " is not one Mutter lays out as made"};
        }
        placed.push_back(&*found);
        // The largest ratio keeps every pixel of the densest monitor; a smaller one would shrink
        // its picture.
        ratio = std::max(ratio, static_cast<double>(found->width) / found->layoutWidth);
    }
    // Mutter's layout starts at 0,0, and a spanned picture's corner is there. A monitor that mirrors
    // another shares its place, and so its picture.
    int right = 0, bottom = 0;
    for (const MutterMonitor& monitor : layout) {
        // Places are compared, not connectors, so a mirroring monitor passes if the one it mirrors
        // has a picture.
        const bool shown = std::ranges::any_of(
            placed, [&](const MutterMonitor* p) { return p->x == monitor.x && p->y == monitor.y; });
        if (monitor.x < 0 || monitor.y < 0 || !shown) {
            return Failure{"Mutter lays out monitor " + monitor.connector + ", which has no picture"};
        }
        // With the left and top edges at 0, the furthest right and bottom edges are the size of
        // the whole layout.
        right = std::max(right, monitor.x + monitor.layoutWidth);
        bottom = std::max(bottom, monitor.y + monitor.layoutHeight);
    }
    const auto pixels = [ratio](int layoutPixels) { return static_cast<int>(std::lround(layoutPixels * ratio)); };
    SpannedLayout spanned{pixels(right), pixels(bottom), {}};
    // Places follow the order of pictures, so the same index means the same monitor in both.
    for (const MutterMonitor* monitor : placed) {
        spanned.places.push_back(
            {pixels(monitor->x), pixels(monitor->y), pixels(monitor->layoutWidth), pixels(monitor->layoutHeight)});
    }
    return spanned;
}

}  // namespace rimok
